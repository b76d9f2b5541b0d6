// pcximport's reader: a ZSoft PCX file named by the source record, drawn
// into a memory metafile with StretchDIBits, 24-bit images reduced to 235
// colours for screens of 8 bits or fewer.
#pragma once

#include <stdint.h>

#include "gdi/gdi.h"
#include "raster/framework/raster_framework.h"
#include "raster/framework/raster_resources.h"

inline constexpr uint32_t kPcxHeaderSize = 128;
inline constexpr uint32_t kPcxReadBufferSize = 16384;
inline constexpr uint32_t kPcxTailPaletteSize = 769;  // marker 12 and 256 entries
inline constexpr uint8_t kPcxTailMarker = 12;
inline constexpr int kReducedColours = 235;
inline constexpr uint32_t kColourBins = 32768;  // 5 bits each of red, green, blue

// The filter context of pcximport, in zeroed global memory.
struct PcxContext {
  FilterContextHeader common;
  uint8_t header[kPcxHeaderSize];  // the file's header, planes rewritten from 2 to 1
  uint8_t tailPalette[kPcxTailPaletteSize];
  uint8_t readBuffer[kPcxReadBufferSize];
  uint16_t readPos;
  uint16_t bytesLeft;
  HFILE file;
  BITMAPINFO* info;      // locked; the colour table has biClrUsed entries
  uint8_t* inverseMap;   // bin -> palette index, while reducing
  int32_t reduce;        // 24-bit image on a screen of 8 bits or fewer
  uint32_t bandLineBytes;
  uint32_t dibLineBytes;
  int32_t totalBits;     // planes x bits per plane
  // From the header, as the steps use them.
  int32_t version;
  int32_t bitsPerPlane;
  int32_t planes;         // after the 2-plane rewrite
  int32_t bytesPerLine;
  int32_t width;
  int32_t headerHeight;   // yMax - yMin + 1, before any doubling
  int32_t resolution;
};

// The whole run; 0 or a RASTER_ERR_* code.
int16_t ImportPcx(FilterContextHeader* context);

// Its steps, each on the context.
int16_t ReadPcxHeader(PcxContext* context);
// Reduction needs room: its buffers are owned by the caller's block.
int16_t BuildPcxPalette(PcxContext* context, GlobalBlock* inverseMap);
int16_t BuildPcxMetafile(PcxContext* context, HMETAFILE* metafile);

// One encoded scan line (planes x bytesPerLine bytes) into destination.
void DecodePcxLine(PcxContext* context, uint8_t* destination);
// Rewinds the decoder to the first scan line; false when the seek fails.
bool RewindPcxData(PcxContext* context);

// 1-bit planes of a decoded line into a 4-bit DIB line.
int16_t PackPlanesToNibbles(const PcxContext* context, const uint8_t* planar, uint8_t* destination,
                            uint32_t byteCount);
// One byte of each of four planes (bit 7 first) into four bytes of two
// pixels each, the first pixel in the high nibble.
void InterleavePlaneBytes(const uint8_t planeBytes[4], uint8_t* destination);

// The 24-bit reduction.
int16_t BuildReducedPalette(PcxContext* context, RGBQUAD* colours, GlobalBlock* inverseMap);
int ColourDistance(uint16_t first, uint16_t second);
int NearestPaletteEntry(const uint16_t* entries, uint16_t bin);
void ApplyColourMap(const PcxContext* context, uint8_t* band, int32_t lines);
void MapLineToPalette(const PcxContext* context, const uint8_t* source, uint8_t* destination);

inline uint16_t ColourBin(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}
