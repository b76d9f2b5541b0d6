// The Windows metafile's own constants and object records, as both the
// metafile reader and the metafile writer know them.
#pragma once

#include <stdint.h>

// The placeable header: 22 bytes in front of the standard header, which
// starts with its key.
inline constexpr uint32_t WMF_PLACEABLE_KEY = 0x9AC6CDD7u;
inline constexpr int32_t WMF_PLACEABLE_SIZE = 22;
// The standard header.
inline constexpr int32_t WMF_HEADER_SIZE = 18;
// A font record's face name field.
inline constexpr int32_t WMF_FACE_SIZE = 32;

// Brush styles.
enum : int32_t {
  BRUSH_SOLID = 0,
  BRUSH_NULL = 1,
  BRUSH_HATCHED = 2,
  BRUSH_PATTERN = 3,
  BRUSH_DIB_PATTERN = 5,
};

// A DIB's colour usage: its colour table holds colours (not palette indices).
inline constexpr uint32_t DIB_RGB_COLOURS = 0;

// A pen as its create record gives it (the width a point: width, height).
struct WmfPen {
  int32_t style;
  int32_t width;
  int32_t height;
  uint32_t color;
};

// A LOGFONT as the font record stores it. The face name is always
// NUL-terminated within its 32 bytes.
struct WmfLogFont {
  int32_t height;
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  char faceName[WMF_FACE_SIZE];
};
