// Import: the host's text file, read 4000 bytes at a time, cut into cells
// at TAB and rows at CR, each cell handed to the host.
#include <string.h>

#include "tabtext/host_calls.h"
#include "tabtext/run_state.h"
#include "tabtext/table_runs.h"
#include "tabtext/text_file.h"

namespace {

constexpr int16_t kBufferSize = TAB_EXPORT_BUFFER_SIZE;

// Sets the fields of a cell delivery at the current position.
void PrepareDelivery(TabularBlock* block) {
  block->selector = TAB_SEL_CELL;
  block->subSelector = 0;
  block->error = 0;
  block->data = BlockAddress(gRun.cell);
  block->row = static_cast<uint16_t>(gRun.row);
  block->column = static_cast<uint16_t>(gRun.column);
}

// Adds buffer[from, to) to the pending cell. The cell buffer keeps only its
// first 255 bytes, whatever the input; the length counts them all.
void AppendToCell(int from, int to) {
  if (to <= from) return;
  const uint32_t count = static_cast<uint32_t>(to - from);
  if (gRun.cellLength < static_cast<uint32_t>(TAB_CELL_MAX_LENGTH)) {
    uint32_t kept = TAB_CELL_MAX_LENGTH - gRun.cellLength;
    if (kept > count) kept = count;
    memcpy(gRun.cell + gRun.cellLength, gRun.buffer + from, kept);
  }
  gRun.cellLength = count > UINT32_MAX - gRun.cellLength ? UINT32_MAX : gRun.cellLength + count;
}

// The next 4000 bytes; a NUL after the last byte of a short read marks the
// end of the data. false when the read fails.
bool Refill(int16_t file) {
  uint32_t count = kBufferSize;
  if (TextFileRead(file, gRun.buffer, &count) == FILE_ERR_IO) return false;
  if (count < static_cast<uint32_t>(kBufferSize)) gRun.buffer[count] = 0;
  gRun.readPos = 0;
  gRun.scanPos = 0;
  return true;
}

// The ended cell's length, error and progress.
void EndCell(TabularBlock* block) {
  const uint32_t full = gRun.cellLength;
  block->length = full > static_cast<uint32_t>(TAB_CELL_MAX_LENGTH) ? TAB_CELL_MAX_LENGTH : static_cast<int32_t>(full);
  block->error = full > static_cast<uint32_t>(TAB_CELL_MAX_LENGTH) ? TAB_ERR_CELL_TOO_LONG : 0;
  gRun.counter += full + 1;
}

// A cell past the 16-bit row or column would land on an earlier one.
bool OutOfRange() {
  return gRun.row > kTabLastIndex || gRun.column > kTabLastIndex;
}

// One cell from the read buffer into the delivery fields: 0 with a cell to
// deliver, else TAB_END_OF_DATA or TAB_READ_ERROR.
int16_t ParseCell(TabularBlock* block) {
  PrepareDelivery(block);
  gRun.cellLength = 0;
  for (;;) {
    if (gRun.scanPos >= kBufferSize) {
      AppendToCell(gRun.readPos, kBufferSize);
      if (!Refill(block->fileHandle)) return TAB_READ_ERROR;
      continue;
    }
    uint8_t& byte = gRun.buffer[gRun.scanPos];
    // Only the byte right after a CR sees the flag.
    const bool afterCr = gRun.afterCr;
    gRun.afterCr = false;
    switch (byte) {
      case '\t':
      case '\r':
      case '\0': {
        AppendToCell(gRun.readPos, gRun.scanPos);
        EndCell(block);
        if (byte == '\0') {
          // The NUL stays where it is, so the next parse meets it again.
          gRun.readPos = gRun.scanPos;
          if (gRun.cellLength == 0) return TAB_END_OF_DATA;
          return OutOfRange() ? TAB_READ_ERROR : 0;
        }
        if (OutOfRange()) return TAB_READ_ERROR;
        ++gRun.scanPos;
        gRun.readPos = gRun.scanPos;
        if (byte == '\r') {
          gRun.afterCr = true;
          ++gRun.row;
          return 0;
        }
        // A new column is declared before the cell that ends here is delivered.
        if (block->columnMode != 0 && gRun.column + 1 >= gRun.columnCount && gRun.column + 1 <= kTabLastIndex) {
          DeclareColumn(block);
          const int32_t length = block->length;
          const int16_t error = block->error;
          PrepareDelivery(block);
          block->length = length;
          block->error = error;
        }
        ++gRun.column;
        return 0;
      }
      case '\n':
        // CR LF is one row end; a lone LF is a space inside the cell.
        if (afterCr)
          gRun.readPos = static_cast<int16_t>(gRun.scanPos + 1);
        else
          byte = ' ';
        break;
      case '\v':
        byte = '\r';  // a line break inside the cell
        break;
      default:
        break;
    }
    ++gRun.scanPos;
  }
}

}  // namespace

int16_t ImportTable(TabularBlock* block) {
  gRun.rowCount = gRun.columnCount = 0;
  gRun.counter = 0;
  gRun.row = gRun.column = gRun.lastReportedRow = 0;
  gRun.afterCr = false;
  gRun.cellLength = 0;
  block->error = 0;
  // The first parse finds the buffer used up and reads the file.
  gRun.readPos = gRun.scanPos = kBufferSize;
  TextFileSize(block->fileHandle, &gRun.total);

  int16_t answer = SendStatus(block);
  if (answer < TAB_HOST_STOP_BELOW) return answer;
  if (block->columnMode != 0) DeclareColumn(block);

  int16_t endCode = 0;
  for (;;) {
    const int16_t parsed = ParseCell(block);
    if (parsed != 0) {
      endCode = parsed;
      break;
    }
    CallHost(block, TAB_SEL_CELL, 0);
    if (gRun.row > gRun.lastReportedRow) {
      gRun.lastReportedRow = gRun.row;
      answer = ReportProgress(block);
      gRun.column = 0;
      if (answer < TAB_HOST_STOP_BELOW) {
        endCode = answer;
        break;
      }
    }
  }
  const int16_t last = ReportProgress(block);
  if (endCode == 0) endCode = last;
  return FinishRun(block, endCode);
}
