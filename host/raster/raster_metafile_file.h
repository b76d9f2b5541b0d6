// The metafile a raster filter hands back, as a file: its bytes behind a
// placeable header that carries the picture's frame and resolution, so that
// any metafile reader sizes it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "gdi/gdi.h"

struct PlaceableFrame {
  int16_t left, top, right, bottom;
  uint16_t unitsPerInch;
};

inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
inline constexpr size_t kPlaceableHeaderSize = 22;

// The 22-byte placeable header (key, frame, units per inch, checksum) that
// goes in front of the metafile's bytes.
std::vector<uint8_t> PlaceableHeader(const PlaceableFrame& frame);

// Writes the placeable header and the metafile's `length` bytes to `path`
// through a temporary file beside it, renamed over it once whole. 0, or the
// errno of the failure (the path is then as it was).
int WriteMetafileFile(const char* path, const PlaceableFrame& frame, HMETAFILE metafile, UINT length);

// The name of a raster import's host result code ("64 GFX_ERR_MEMORY").
const char* RasterResultName(int code);
