// Export: the host's table asked for cell by cell and written as text, a
// TAB between the cells of a row and CR LF between rows.
#include <string.h>

#include "common/byteorder.h"
#include "tabtext/host_calls.h"
#include "tabtext/run_state.h"
#include "tabtext/table_runs.h"
#include "tabtext/text_file.h"

namespace {

// Once a write has failed nothing more is written; the first failure's code
// stays in the block.
void WriteBytes(TabularBlock* block, const void* bytes, uint32_t count) {
  if (gRun.writeFailed || count == 0) return;
  const int16_t result = TextFileWrite(block->fileHandle, bytes, &count);
  if (result != 0) {
    gRun.writeFailed = true;
    block->error = result;
  }
}

// A CR or TAB inside a cell would end it when the file is read back.
void SanitiseCell(uint8_t* cell, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (cell[i] == '\r')
      cell[i] = '\v';
    else if (cell[i] == '\t')
      cell[i] = ' ';
  }
}

void WriteModuleString(TabularBlock* block, UINT id) {
  char text[TAB_CELL_BUFFER_SIZE];
  const int length = LoadModuleString(id, text, sizeof text);
  WriteBytes(block, text, static_cast<uint32_t>(length));
}

// The cell's bytes as its kind says.
void WriteCell(TabularBlock* block, int16_t kind, uint32_t length) {
  switch (kind) {
    case CELL_KIND_BOOLEAN:
      WriteModuleString(block, GetLE16(gRun.buffer) != 0 ? IDS_TRUE_TEXT : IDS_FALSE_TEXT);
      break;
    case CELL_KIND_PREFIXED:
      if (length >= 2) WriteBytes(block, gRun.buffer + 2, length - 2);
      break;
    case 0:
    case 1:
    case 2:
    case 5:
    case 6:
      WriteBytes(block, gRun.buffer, length);
      break;
    default:
      break;  // a kind the host does not define writes nothing
  }
}

// The host's answer length, kept inside the buffer.
uint32_t CellLength(const TabularBlock* block) {
  if (block->length <= 0) return 0;
  return block->length > TAB_EXPORT_BUFFER_SIZE ? TAB_EXPORT_BUFFER_SIZE : static_cast<uint32_t>(block->length);
}

}  // namespace

int16_t ExportTable(TabularBlock* block) {
  gRun.counter = 0;
  gRun.row = gRun.column = 0;
  block->error = 0;
  memset(block->exportReserved, 0, sizeof block->exportReserved);

  CallHost(block, TAB_SEL_TABLE, TAB_SIZE_QUERY);
  gRun.rowCount = block->row;
  gRun.columnCount = block->column;
  gRun.total = static_cast<uint32_t>(gRun.rowCount) * gRun.columnCount;

  int16_t answer = SendStatus(block);
  if (answer < TAB_HOST_STOP_BELOW) return answer;

  bool stopped = false;
  for (uint32_t row = 0; row < gRun.rowCount && !stopped; ++row) {
    for (uint32_t column = 0; column < gRun.columnCount; ++column) {
      gRun.row = row;
      gRun.column = column;
      block->cellFlag = 0;
      block->data = BlockAddress(gRun.buffer);
      block->length = TAB_EXPORT_BUFFER_SIZE;
      block->row = static_cast<uint16_t>(row);
      block->column = static_cast<uint16_t>(column);
      if (CallHost(block, TAB_SEL_CELL, 0) == TAB_HOST_OK && block->length != 0) {
        const uint32_t length = CellLength(block);
        SanitiseCell(gRun.buffer, length);
        WriteCell(block, block->subSelector, length);
      }
      if (column + 1 < gRun.columnCount) WriteBytes(block, "\t", 1);
      ++gRun.counter;
      answer = ReportProgress(block);
      if (answer < TAB_HOST_STOP_BELOW || gRun.writeFailed) {
        stopped = true;
        break;
      }
    }
    if (!stopped && row + 1 < gRun.rowCount) {
      WriteBytes(block, "\r\n", 2);
      stopped = gRun.writeFailed;
    }
  }
  return FinishRun(block, answer);
}
