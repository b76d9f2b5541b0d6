// Decoding of the run-length encodings of DIBs (RLE8 and RLE4) into plain
// rows. The output always has the image's full height: rows and pixels the
// encoding skips are 0, so a reader of the result never runs out of data.
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/stream.h"
#include "picture/wmf_reader/wmf_bitmaps.h"

namespace {

bool NextByte(RleInput* in, uint8_t* byte) {
  if (in->next == in->have) {
    if (in->remaining == 0) return false;
    uint32_t want = in->remaining < sizeof in->buffer ? in->remaining : sizeof in->buffer;
    int32_t got = StreamRead(in->buffer, 1, static_cast<int32_t>(want), in->stream);
    if (got <= 0) {
      in->failed = true;
      in->remaining = 0;
      return false;
    }
    in->remaining -= static_cast<uint32_t>(got);
    in->have = static_cast<uint32_t>(got);
    in->next = 0;
  }
  *byte = in->buffer[in->next++];
  return true;
}

struct RowState {
  uint8_t* row;
  uint32_t stride;
  int32_t width;
  bool rle4;
  int32_t column;
  int32_t rowIndex;
  int32_t height;
  RleRowSink sink;
  void* context;
};

void SetPixel(RowState* r, uint8_t value) {
  if (r->column >= 0 && r->column < r->width) {
    if (r->rle4) {
      uint8_t* at = r->row + r->column / 2;
      if (r->column % 2 == 0)
        *at = static_cast<uint8_t>((*at & 0x0F) | (value << 4));
      else
        *at = static_cast<uint8_t>((*at & 0xF0) | (value & 0x0F));
    } else {
      r->row[r->column] = value;
    }
  }
  // Pixels past the row's end are dropped.
  ++r->column;
}

int16_t FlushRow(RowState* r) {
  if (r->rowIndex >= r->height) return 0;
  int16_t result = r->sink(r->context, r->row, r->stride);
  memset(r->row, 0, r->stride);
  ++r->rowIndex;
  return result;
}

}  // namespace

int16_t DecodeRleImage(RleInput* input, bool rle4, int32_t width, int32_t height, uint32_t stride,
                       RleRowSink sink, void* context) {
  uint8_t* row = static_cast<uint8_t*>(RtCalloc(1, stride + 1));
  if (row == nullptr) return ReportError(ERR_NO_MEMORY);
  RowState r{row, stride, width, rle4, 0, 0, height, sink, context};
  int16_t result = 0;
  uint8_t count, value;

  while (result == 0 && r.rowIndex < height) {
    if (!NextByte(input, &count)) break;  // the data ended: the rest stays 0
    if (!NextByte(input, &value)) {
      result = ERR_READ;
      break;
    }
    // Past the row's end every pixel is dropped: no need to count further.
    if (r.column > width) r.column = width;
    if (count > 0) {  // an encoded run
      for (uint32_t i = 0; i < count && r.column < width; ++i)
        SetPixel(&r, rle4 ? static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    if (value == 0) {  // end of line
      result = FlushRow(&r);
      r.column = 0;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta: move right and down
      uint8_t dx, dy;
      if (!NextByte(input, &dx) || !NextByte(input, &dy)) {
        result = ERR_READ;
        break;
      }
      for (uint32_t i = 0; i < dy && result == 0 && r.rowIndex < height; ++i) result = FlushRow(&r);
      r.column += dx;
    } else {  // an absolute run of `value` pixels, padded to a 16-bit boundary
      uint32_t bytes = rle4 ? (value + 1u) / 2 : value;
      uint32_t padded = (bytes + 1) & ~1u;
      for (uint32_t i = 0; i < padded; ++i) {
        uint8_t b;
        if (!NextByte(input, &b)) {
          result = ERR_READ;
          break;
        }
        if (i >= bytes || r.column >= width) continue;
        if (rle4) {
          SetPixel(&r, static_cast<uint8_t>(b >> 4));
          if (2 * i + 1 < value) SetPixel(&r, static_cast<uint8_t>(b & 0x0F));
        } else {
          SetPixel(&r, b);
        }
      }
    }
  }
  // The row in progress and every row not reached yet.
  while (result == 0 && r.rowIndex < height) result = FlushRow(&r);
  RtFree(row);
  return result;
}
