// The one import framework of pcximport and bmpimport: the host's Import
// turned into a run of the filter's reader, with the per-call filter context,
// the progress protocol and the map from the filters' codes to the host's.
#pragma once

#include <stdint.h>

#include "gdi/gdi.h"
#include "hostif/graphics_blocks.h"
#include "hostif/raster_blocks.h"
#include "kernel/kernel.h"

// The source as the reader sees it; on Import's stack.
struct SourceFileRecord {
  char path[124];  // the block's sourcePath, NUL-terminated
};

// What a run hands back; on Import's stack, zero before the run, so a
// failed run leaves a null metafile and a zero frame.
struct PictureResult {
  HMETAFILE metafile;
  int32_t left, top, right, bottom;  // picture frame in pixels
  int16_t unitsPerInch;
};

// The fields the framework keeps in every filter context. Each reader's
// context (PcxContext, BmpContext) begins with it.
struct FilterContextHeader {
  ImportProgressRecord* progressRecord;  // stored by Import
  ProgressProc progressProc;             // stored by Import; null: no progress calls
  SourceFileRecord* source;              // stored by FilterRun
  PictureResult* picture;                // stored by FilterRun
  HDC referenceDC;                       // stored by FilterRun; nothing reads it
};

// Where the two deliverables' copies of the framework differ.
struct RasterFilter {
  const char* formatName;   // ImportProgressRecord's formatName
  const char* noticeText;   // ImportProgressRecord's noticeText
  DWORD contextBytes;       // size of the reader's context
  bool callsPrefs;          // bmpimport calls FilterPrefs after FilterInit
  int16_t nullContextCode;  // FilterRun's code for a null context handle
  int16_t (*readImage)(FilterContextHeader* context);  // ImportPcx or ImportBmp
};

// The host's Import: runs the whole protocol over the block.
int32_t ImportRaster(GraphicsImportBlock* block, const RasterFilter& filter);

// The framework entries, as Import calls them. FilterInit returns 2 when
// the context is ready (allocated when *context is 0), 0 when it is not.
int16_t FilterInit(const RasterFilter& filter, int32_t version, int32_t reserved, HGLOBAL* context,
                   int32_t reserved2);
int16_t FilterPrefs(uint32_t prefsHookArg, uint32_t hostRef, HGLOBAL context, int32_t reserved);
int32_t FilterRun(const RasterFilter& filter, HDC referenceDC, SourceFileRecord* source, PictureResult* picture,
                  HGLOBAL context);

// The host's code for an internal one. Codes the map does not name are
// failures all the same: they give GFX_ERR_FILE, never success.
int16_t MapFilterResult(int16_t code);

// Sends a step to the host's callback and returns its answer (0 when the
// host gave no callback).
int16_t CallProgress(FilterContextHeader* context, int16_t step);

// Bytes of one DIB line; 0 when it does not fit 32 bits.
uint32_t DibStride(uint32_t bitCount, int32_t width);

// The screen's dots per inch, as both readers find it when the file gives
// none: (100, 100) in MM_LOENGLISH on the screen's context, converted to
// device units.
int16_t ScreenUnitsPerInch();
