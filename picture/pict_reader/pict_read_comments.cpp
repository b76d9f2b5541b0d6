// Picture comments: the kinds that rotate text or bracket drawing the
// picture carries twice, and Comment symbols when the caller keeps them.
#include <string.h>

#include <memory>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"

namespace {

bool KeepComments() {
  const FilterOptions* options = gOptions;
  return options != nullptr &&
         ((options->flags & OPT_KEEP_COMMENTS) != 0 || options->commentHook != 0);
}

// A Comment symbol that takes over `data` (count bytes).
int16_t AddComment(uint8_t* data, uint32_t count) {
  const int16_t created = NewPictSymbol();
  if (created != 0) {
    RtFree(data);
    return created;
  }
  Symbol* s = gPictReader.list.tail;
  s->type = SYM_COMMENT;
  s->extraData = data;
  s->penColor = count;
  return 0;
}

}  // namespace

int16_t OpShortComment() {
  PictReaderState& r = gPictReader;
  uint16_t kind;
  if (PictReadWord(&kind) != 0) return ERR_READ;
  switch (kind) {
    case 151:  // end of a rotated-text block
      r.textAngle = 0;
      r.textCenter = {0, 0};
      r.textCenterFlag = false;
      r.textPlaced = false;
      break;
    case 152:
      if (r.textAngle != 0) r.textCenterFlag = true;
      break;
    case 153: r.textCenterFlag = false; break;
    case 163: r.lineBracket = false; break;
    case 201: r.rotateBracket = false; break;
    case 217: r.skipBracket = false; break;
    default: break;
  }
  if (!KeepComments()) return 0;
  uint8_t* data = static_cast<uint8_t*>(RtMalloc(2));
  if (data == nullptr) return ReportError(ERR_NO_MEMORY);
  PutLE16(data, kind);
  return AddComment(data, 2);
}

int16_t OpLongComment() {
  PictReaderState& r = gPictReader;
  uint16_t kind, size;
  if (PictReadWord(&kind) != 0 || PictReadWord(&size) != 0) return ERR_READ;
  // The pad byte of an odd size is read but is no part of the comment.
  const uint32_t padded = static_cast<uint32_t>(PictPadded(size));
  if (padded > PictBytesLeft()) {
    PictSkip(PictBytesLeft());
    return ERR_READ;
  }
  std::unique_ptr<uint8_t, BlockDeleter> data(static_cast<uint8_t*>(RtMalloc(padded + 1)));
  if (!data) return ReportError(ERR_NO_MEMORY);
  if (PictRead(data.get(), static_cast<int32_t>(padded)) != 0) return ERR_READ;

  // Bytes that a short comment lacks count as 0.
  uint8_t d[8] = {};
  memcpy(d, data.get(), size < sizeof d ? size : sizeof d);
  switch (kind) {
    case 150: {  // start of a rotated-text block: the angle, clockwise
      r.textPlaced = false;
      const int16_t a = static_cast<int16_t>(d[2] << 8 | d[3]);
      r.textAngle = static_cast<int16_t>((360 - a % 360) % 360);
      break;
    }
    case 154: {  // the rotation centre, with rounding of its fractions
      r.textCenterFlag = true;
      int16_t y = static_cast<int16_t>(d[0] << 8 | d[1]);
      if (static_cast<int8_t>(d[2]) > 1) ++y;
      int16_t x = static_cast<int16_t>(d[4] << 8 | d[5]);
      if (static_cast<int8_t>(d[6]) > 1) ++x;
      r.textCenter = {x, y};
      break;
    }
    case 164: r.lineBracket = true; break;
    case 200: r.rotateBracket = true; break;
    case 216: r.skipBracket = true; break;
    default: break;
  }
  if (!KeepComments()) return 0;
  return AddComment(data.release(), size);
}
