// What the raster import filters (pcximport, bmpimport) add to the one-call
// graphics import: the progress record and callback the host sees, the
// filters' internal result codes and the host codes they map to.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

// Built on the stack of Import and valid only during the call; the host
// finds its address in the block's progressRecord.
struct ImportProgressRecord {
  uint32_t hostRef;          // the block's hostRef
  uint16_t reserved;         // always 0
  const char* sourcePath;    // the block's own sourcePath field, not a copy
  const char* formatName;    // the filter's format text
  const char* noticeText;    // the filter's notice line
};

#pragma pack(pop)

static_assert(offsetof(ImportProgressRecord, hostRef) == 0);
static_assert(offsetof(ImportProgressRecord, reserved) == 4);
static_assert(offsetof(ImportProgressRecord, sourcePath) == 6);
static_assert(offsetof(ImportProgressRecord, formatName) == 10);
static_assert(offsetof(ImportProgressRecord, noticeText) == 14);
static_assert(sizeof(ImportProgressRecord) == 18);

// Step 0 before a run, 1 to 100 during it (a non-zero answer asks the filter
// to stop), 101 after it.
typedef int16_t(__attribute__((stdcall)) * ProgressProc)(ImportProgressRecord* record, int16_t step);

enum ProgressStep : int16_t {
  PROGRESS_BEFORE_RUN = 0,
  PROGRESS_AFTER_RUN = 101,
};

// The filters' internal codes (0 is success).
enum RasterResult : int16_t {
  RASTER_OK = 0,
  RASTER_ERR_FORMAT = 5301,     // does not open, or is not a valid file of the format
  RASTER_ERR_READ = 5309,       // reading or seeking the header or tail palette failed
  RASTER_ERR_CANCELLED = 5310,  // the progress callback asked to stop
  RASTER_ERR_NO_MEMORY = 5311,  // a memory block or the metafile was not created
  RASTER_ERR_DRAW = 5313,       // drawing into the metafile, or closing it, failed
  RASTER_ERR_LOCK = 5315,       // a memory block did not lock
};

// The host's result codes of a raster import.
enum GraphicsImportCode : int16_t {
  GFX_OK = 0,
  GFX_ERR_INIT = 2,        // the filter could not start
  GFX_ERR_FILE = 38,
  GFX_ERR_MEMORY = 64,
  GFX_ERR_CANCELLED = 32767,
};
