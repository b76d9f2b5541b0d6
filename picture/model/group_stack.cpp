/*
 * Tracks nested groups in fixed arrays and works out both scales once, at the push, so a later
 * change to a group's frame or stretch does not reach its entry.
 */
#include "picture/model/group_stack.h"

#include "hostif/converter_codes.h"
#include "picture/model/symbol.h"

GroupStack gComp = {{}, -1};
GroupStack gPath = {{}, -1};

float GroupScale(int32_t low, int32_t high, int16_t stretch) {
  if (stretch == 0) return 1.0f;
  int16_t width = static_cast<int16_t>(high - low);
  int16_t extent = static_cast<int16_t>(stretch + width);
  if (extent == 0) return 1.0f;
  // A frame from 100 to 300 with stretch 200 gives 200 / 400 = 0.5.
  return static_cast<float>(width) / static_cast<float>(extent);
}

void ResetGroupStack(GroupStack* stack) { stack->top = -1; }

int16_t PushGroup(GroupStack* stack, Symbol* group) {
  // Refused rather than written past the end: nesting this deep is not a
  // picture either reader makes.
  if (stack->top >= GROUP_STACK_SIZE - 1) return ERR_BAD_FORMAT;
  GroupStackEntry& entry = stack->entries[stack->top + 1];
  entry.marker = 0;
  // Only the pointer is kept, so the group must outlive its entry.
  entry.symbol = group;
  entry.xScale = GroupScale(group->frame.left, group->frame.right, group->stretchX);
  entry.yScale = GroupScale(group->frame.top, group->frame.bottom, group->stretchY);
  stack->top = static_cast<int16_t>(stack->top + 1);
  return ERR_OK;
}

void PopGroup(GroupStack* stack) {
  // Entries are not cleared; the next push overwrites them.
  if (stack->top >= 0) stack->top = static_cast<int16_t>(stack->top - 1);
}

Symbol* GroupStackTop(const GroupStack* stack) {
  return stack->top >= 0 ? stack->entries[stack->top].symbol : nullptr;
}
