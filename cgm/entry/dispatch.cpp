// The selector table: what each request does to the block and which step
// runs.
#include <stdint.h>

#include "cgm/entry/steps.h"

namespace {

// The codes a query answers 0 for: the whole list, as hosts have always
// been answered.
bool QueryAnswersYes(int16_t code) {
  switch (code) {
    case 0: case 1: case 2: case 3: case 4: case 500: case 501: case 1000: case 1001: case 3001:
      return true;
    default:
      return false;
  }
}

void AnswerSelectorQuery(DrawingExportBlock* block) {
  block->reply = QueryAnswersYes(static_cast<int16_t>(block->objectClass)) ? 0 : 9;
}

}  // namespace

int32_t DispatchSelector(DrawingExportBlock* block) {
  const int32_t address = static_cast<int32_t>(reinterpret_cast<uintptr_t>(block));
  switch (block->selector) {
    case DRAW_SEL_VERSION:
      block->reply = 2;
      return address;
    case 2: case 3: case 4: case 500: case 3000:
      block->selector = 0;
      return address;
    case DRAW_SEL_QUERY:
      block->selector = 0;
      AnswerSelectorQuery(block);
      return address;
    case DRAW_SEL_BEGIN:
      block->selector = 0;
      return BeginExport(block);
    case DRAW_SEL_OBJECT:
      block->selector = 0;
      return ExportObject(block);
    case DRAW_SEL_END:
      block->selector = 0;
      return EndExport(block);
    default:
      block->selector = 1;
      return address;
  }
}
