/*
 * Fills in the shared block and passes it to the host through one callback, for import and export
 * alike. A run opens with SendStatus, calls ReportProgress as it advances and closes with
 * FinishRun; an opening answer below the stop limit ends the run without the finish. Positions and
 * counts live in gRun, and the block gets 16-bit copies.
 */
#include "tabtext/host_calls.h"

#include <string.h>

#include "module/module.h"
#include "tabtext/run_state.h"

namespace {

// The largest value the block's 16-bit counts hold; a count that would pass
// it stays there (the import stops before a cell would go past it).
uint16_t CountFor(uint32_t index) { return index >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(index + 1); }

void StorePosition(TabularBlock* block, uint32_t row, uint32_t column) {
  block->row = static_cast<uint16_t>(row);
  block->column = static_cast<uint16_t>(column);
}

}  // namespace

// The block carries 32 bits, so an address survives whole only where pointers are that wide.
uint32_t BlockAddress(const void* data) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)); }

int LoadModuleString(UINT id, char* buffer, int size) { return LoadStringA(gInstance, id, buffer, size); }

int16_t CallHost(TabularBlock* block, int16_t selector, int16_t subSelector) {
  block->selector = selector;
  block->subSelector = subSelector;
  return gRun.callback(block);
}

int16_t SendStatus(TabularBlock* block) {
  char version[TAB_CELL_BUFFER_SIZE];
  const int versionLength = LoadModuleString(IDS_VERSION_TEXT, version, sizeof version);
  // The name never passes 255 characters; the text is cut to fit.
  const int nameLength = block->statusName[0];
  // A 250-character name leaves room for 5 characters of version text, a 255-character one for
  // none.
  int appended = TAB_CELL_MAX_LENGTH - nameLength;
  if (appended > versionLength) appended = versionLength;
  memcpy(block->statusName + 1 + nameLength, version, static_cast<size_t>(appended));
  block->statusName[0] = static_cast<uint8_t>(nameLength + appended);

  block->data = BlockAddress(block->statusName);
  StorePosition(block, 0, 0);
  const int16_t answer = CallHost(block, TAB_SEL_STATUS, TAB_STATUS_TEXT);
  if (answer < TAB_HOST_STOP_BELOW) return answer;
  block->data = BlockAddress(&gRun.total);
  return CallHost(block, TAB_SEL_STATUS, TAB_STATUS_TOTAL);
}

// Counts only grow: row index 4 raises a rowCount of 3 to 5. The block's data is left on the
// counter, so callers set it again before the next cell.
int16_t ReportProgress(TabularBlock* block) {
  if (gRun.rowCount < CountFor(gRun.row)) gRun.rowCount = CountFor(gRun.row);
  if (gRun.columnCount < CountFor(gRun.column)) gRun.columnCount = CountFor(gRun.column);
  block->data = BlockAddress(&gRun.counter);
  return CallHost(block, TAB_SEL_STATUS, TAB_STATUS_COUNT);
}

void DeclareColumn(TabularBlock* block) {
  // With 3 columns declared, the new one has index 3.
  block->column = gRun.columnCount;
  gRun.declaredZero = 0;  // the host may have written to it last time
  block->data = BlockAddress(&gRun.declaredZero);
  CallHost(block, TAB_SEL_COLUMN, TAB_COLUMN_DECLARE);
  block->column = static_cast<uint16_t>(gRun.column);
  ++gRun.columnCount;
}

int16_t FinishRun(TabularBlock* block, int16_t endCode) {
  // Settled before the call, because the code picks which finish the host gets.
  if (gRun.writeFailed) endCode = block->error;
  CallHost(block, TAB_SEL_STATUS, endCode == TAB_HOST_OK ? TAB_STATUS_END_NORMAL : TAB_STATUS_END_OTHER);
  // Stored after the call, so the counts don't replace the last position until the host has had
  // the finish.
  gRun.row = gRun.rowCount;
  gRun.column = gRun.columnCount;
  StorePosition(block, gRun.row, gRun.column);
  return endCode;
}
