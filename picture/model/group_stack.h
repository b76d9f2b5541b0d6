// The stacks of enclosing groups a writer is inside, with their scales.
// gComp holds Composite groups, gPath the path groups (Closed_path,
// Open_path, Clip_path, TILED_PATH). Each writer resets both before it
// walks a list; its group handlers push, the walk pops after the members.
// The transform routines read the entries from `top` down to 0.
#pragma once

#include <stdint.h>

struct Symbol;

constexpr int GROUP_STACK_SIZE = 15;

struct GroupStackEntry {
  uint16_t marker;  // always 0
  Symbol* symbol;   // the group
  float xScale;
  float yScale;
};

struct GroupStack {
  GroupStackEntry entries[GROUP_STACK_SIZE];
  int16_t top;  // index of the top entry, -1 when empty
};

extern GroupStack gComp;
extern GroupStack gPath;

// The scale of one axis of a group whose frame runs from low to high:
// w / (w + stretch) with w = high - low, both taken as 16-bit values;
// 1.0 when stretch is 0 or w + stretch is 0.
float GroupScale(int32_t low, int32_t high, int16_t stretch);

// Empties the stack (top := -1).
void ResetGroupStack(GroupStack* stack);

// Pushes the group with xScale from its frame's left/right and stretchX and
// yScale from top/bottom and stretchY. A push onto a full stack (15 entries)
// changes nothing and returns ERR_BAD_FORMAT; otherwise 0.
int16_t PushGroup(GroupStack* stack, Symbol* group);

// Pops the top entry; an empty stack stays empty.
void PopGroup(GroupStack* stack);

// The group on top, or 0 when the stack is empty.
Symbol* GroupStackTop(const GroupStack* stack);
