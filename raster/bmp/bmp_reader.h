// bmpimport's reader: a Windows bitmap file (BMP, DIB, RLE) drawn into a
// memory metafile with StretchDIBits, its pixel data as it lies in the file.
#pragma once

#include <stdint.h>

#include "gdi/gdi.h"
#include "raster/framework/raster_framework.h"

inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpChunkBytes = 16384;
inline constexpr uint32_t kBmpMaxBandBytes = 1572864;  // 1.5 MB

// The filter context of bmpimport, in zeroed global memory.
struct BmpContext {
  FilterContextHeader common;
  BITMAPINFO* info;   // locked; the colour table has biClrUsed entries
  uint32_t bfOffBits;
  uint32_t dataSize;  // file size minus bfOffBits
  HFILE file;
};

// The whole run; 0 or a RASTER_ERR_* code.
int16_t ImportBmp(FilterContextHeader* context);

// Its steps, each on the context.
int16_t LoadBmpHeaders(BmpContext* context);
int16_t ReadBmpColourTable(BmpContext* context);
int16_t BuildBmpMetafile(BmpContext* context, HMETAFILE* metafile);

// Reads count bytes in pieces of at most 16 KB: the bytes read, stopping at
// the first short piece, or -1 when a read fails.
int32_t ReadInChunks(HFILE file, uint8_t* buffer, uint32_t count);

