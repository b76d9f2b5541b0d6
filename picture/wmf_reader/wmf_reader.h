// The Windows metafile reader: turns a metafile (with or without the
// placeable header) into the picture's symbol list, and leaves the picture's
// window, frame and pen divisor for the PICT writer and the transforms.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "picture/model/wmf_format.h"

struct Stream;
struct Symbol;

// A rectangle of the reader's state, i32 sides.
struct WmfRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct WmfPoint {
  int32_t x;
  int32_t y;
};

// The placeable header as read from the file (22 bytes on the wire). `key`
// is WMF_PLACEABLE_KEY when the file had one, 0 otherwise.
struct WmfPlaceableHeader {
  uint32_t key;
  uint16_t handle;
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  uint16_t unitsPerInch;  // 0 when the file has no placeable header
  uint32_t reserved;
  uint16_t checksum;
};

// What a read leaves for the PICT writer and the transforms (valid after
// ReadWmf until the next read starts). gOrientation lives in transform.h.
extern WmfRect pictureFrame;               // normalised after a successful read
extern WmfPlaceableHeader placeableHeader; // copy of the file's placeable header
extern WmfPoint windowOrg;                 // the picture's window origin
extern WmfPoint windowExt;                 // the picture's window extent
extern int16_t penDivisor;                 // divisor of pen sizes, at least 1

// Reads the whole metafile from `source` (positioned at its first byte) and
// stores the head of the symbol list in *head, also after a failure: the
// caller frees it with FreeSymbolList. Returns 0 or a converter result code
// (or the answer of a progress hook that cancelled the read).
int16_t ReadWmf(Stream* source, Symbol** head);

// 1 when the first bytes (of which `count` were read) start a metafile.
int CheckWmfSignature(const uint8_t* bytes, size_t count);
