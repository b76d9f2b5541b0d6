// The host's parameter block and callback of the tabular text exchange
// (texttrans). The host owns the block and hands its address to Import or
// Export, which hand it back to every callback. Little-endian and packed:
// every offset is part of the contract with the host, and bytes not named
// here are the host's, neither read nor written. Addresses are 32-bit.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

struct TabularBlock {
  uint8_t hostOwned0;
  uint8_t columnMode;       // in (import): non-zero asks for a declaration of every new column
  uint8_t hostOwned2[74];
  int16_t fileHandle;       // in: the open text file (read on import, written on export)
  uint8_t hostOwned78[18];
  // in: length byte, then up to 255 characters; the translator appends its
  // version text in place.
  uint8_t statusName[256];
  uint8_t hostOwned352[4];
  int16_t selector;         // TAB_SEL_*, set before each callback
  int16_t subSelector;      // set before each callback; the host's cell kind after a cell request
  int32_t length;           // import: the cell's length; export: buffer size out, cell length back
  uint32_t data;            // address of the request's data
  uint8_t cellFlag;         // export: cleared before every cell request
  uint8_t hostOwned369;
  uint16_t row;             // the cell's row; the row count after the size query and the finish
  uint16_t column;          // the cell's column; the column count after the size query and the finish
  int16_t error;            // import: TAB_ERR_CELL_TOO_LONG or 0; export: FILE_ERR_* of the first failed write
  uint8_t exportReserved[10];  // zeroed at the start of an export
};

#pragma pack(pop)

static_assert(offsetof(TabularBlock, columnMode) == 1);
static_assert(offsetof(TabularBlock, fileHandle) == 76);
static_assert(offsetof(TabularBlock, statusName) == 96);
static_assert(offsetof(TabularBlock, selector) == 356);
static_assert(offsetof(TabularBlock, subSelector) == 358);
static_assert(offsetof(TabularBlock, length) == 360);
static_assert(offsetof(TabularBlock, data) == 364);
static_assert(offsetof(TabularBlock, cellFlag) == 368);
static_assert(offsetof(TabularBlock, row) == 370);
static_assert(offsetof(TabularBlock, column) == 372);
static_assert(offsetof(TabularBlock, error) == 374);
static_assert(offsetof(TabularBlock, exportReserved) == 376);
static_assert(sizeof(TabularBlock) == 386);

// The host's callback: cdecl, the block's address in. An answer below
// TAB_HOST_STOP_BELOW asks the translator to stop where the run reads it.
typedef int16_t(__attribute__((cdecl)) * TabularCallback)(TabularBlock* block);

// Import and Export of texttrans: cdecl, the end code out.
typedef int16_t(__attribute__((cdecl)) * TabularEntryProc)(TabularBlock* block, TabularCallback callback);

// selector / subSelector of the requests.
enum : int16_t {
  TAB_SEL_CELL = 1,    // sub 0: a cell delivered (import) or requested (export)
  TAB_SEL_STATUS = 3,  // sub TAB_STATUS_*
  TAB_SEL_TABLE = 5,   // sub TAB_SIZE_QUERY
  TAB_SEL_COLUMN = 6,  // sub TAB_COLUMN_DECLARE
};
enum : int16_t {
  TAB_STATUS_TEXT = 0,        // data: statusName
  TAB_STATUS_TOTAL = 1,       // data: u32 progress total
  TAB_STATUS_COUNT = 2,       // data: u32 progress counter
  TAB_STATUS_END_NORMAL = 3,  // finish with end code 4
  TAB_STATUS_END_OTHER = 4,   // finish with any other end code
};
enum : int16_t {
  TAB_SIZE_QUERY = 1,       // export: the host answers in row and column
  TAB_COLUMN_DECLARE = 8,   // import: column holds the new column's number; data: u32 0
};

// Host answers: below 3 stops the run; 4 answers a cell request with a filled buffer.
enum : int16_t {
  TAB_HOST_STOP_BELOW = 3,
  TAB_HOST_OK = 4,
};

// End codes of the import's cell parser.
enum : int16_t {
  TAB_READ_ERROR = 1,
  TAB_END_OF_DATA = 3,
};

// error on import.
enum : int16_t { TAB_ERR_CELL_TOO_LONG = 6 };

// The file wrappers' results, and error on export.
enum : int16_t {
  FILE_ERR_IO = -36,
  FILE_ERR_SHORT = -39,
};

// Export cell kinds, the host's subSelector answer to a cell request.
enum : int16_t {
  CELL_KIND_BOOLEAN = 3,   // first 16-bit word: non-zero "VRAI", zero "FAUX"
  CELL_KIND_PREFIXED = 4,  // the first 2 bytes are skipped
  CELL_KIND_LAST = 6,      // kinds 0 to 6 are the host's; others write nothing
};

// Sizes the host may rely on.
inline constexpr int32_t TAB_EXPORT_BUFFER_SIZE = 4000;  // the read buffer and the export cell buffer
inline constexpr int32_t TAB_CELL_BUFFER_SIZE = 256;     // the import cell buffer
inline constexpr int32_t TAB_CELL_MAX_LENGTH = 255;      // longest cell delivered on import
