// The state of one table run. A loaded translator runs one table at a
// time, so the run lives in module globals, reset at its start.
#pragma once

#include <stdint.h>

#include "hostif/tabular_blocks.h"
#include "kernel/kernel.h"

struct TabRun {
  TabularCallback callback = nullptr;
  // The read buffer on import, the cell buffer handed to the host on export.
  uint8_t buffer[TAB_EXPORT_BUFFER_SIZE];
  // The cell delivered on import: its first TAB_CELL_MAX_LENGTH bytes.
  uint8_t cell[TAB_CELL_BUFFER_SIZE];
  uint32_t cellLength = 0;  // full length so far, bytes of earlier buffers included
  int16_t readPos = 0;     // start of the pending cell in buffer
  int16_t scanPos = 0;     // next byte of buffer to look at
  bool afterCr = false;
  // The current cell. Wider than the block's 16-bit fields so that a row or
  // column past their range is seen instead of wrapping.
  uint32_t row = 0;
  uint32_t column = 0;
  uint32_t lastReportedRow = 0;
  uint16_t rowCount = 0;
  uint16_t columnCount = 0;
  uint32_t counter = 0;  // progress
  uint32_t total = 0;
  uint32_t declaredZero = 0;  // the data of a column declaration
  bool writeFailed = false;
  bool running = false;  // the host must not start a run from inside a callback
};

extern TabRun gRun;
// Set by DllMain; the string resources are loaded through it.
extern HINSTANCE gInstance;

// The highest row or column a cell may have: the block counts them in 16 bits.
constexpr uint32_t kTabLastIndex = 0xFFFE;

// String resources.
enum : UINT {
  IDS_VERSION_TEXT = 2,  // appended to the status name
  IDS_TRUE_TEXT = 32,    // a non-zero boolean cell
  IDS_FALSE_TEXT = 33,   // a zero boolean cell
};
