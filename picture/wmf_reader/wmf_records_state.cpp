// Records that change the drawing state: colours, modes, text layout, the
// current position and the window.
#include <cstdlib>

#include "hostif/converter_codes.h"
#include "picture/curves/transform.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

// The orientation of the picture frame's axes; unchanged while an extent is 0.
void UpdateOrientation() {
  int64_t w = static_cast<int64_t>(pictureFrame.right) - pictureFrame.left;
  int64_t h = static_cast<int64_t>(pictureFrame.bottom) - pictureFrame.top;
  if (w == 0 || h == 0) return;
  if (w > 0)
    gOrientation = h > 0 ? 0 : 1;
  else
    gOrientation = h < 0 ? 2 : 3;
}

}  // namespace

int16_t MetaSetBkColor() {
  if (!HaveParams(4)) return ERR_BAD_FORMAT;
  gWmf.backColor = NextParam32();
  return 0;
}

int16_t MetaSetBkMode() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  gWmf.bkMode = NextParam16();
  return 0;
}

int16_t MetaSetMapMode() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  gWmf.mapMode = NextParam16();
  return 0;
}

int16_t MetaSetPolyFillMode() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  gWmf.polyFillMode = NextParam16();
  return 0;
}

int16_t MetaSetROP2() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  gWmf.rop2 = NextParam16();
  return 0;
}

int16_t MetaSetTextColor() {
  if (!HaveParams(4)) return ERR_BAD_FORMAT;
  gWmf.textColor = NextParam32();
  gWmf.patternColor = gWmf.textColor;
  return 0;
}

int16_t MetaSetTextCharExtra() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  gWmf.charExtra = NextParam16();
  return 0;
}

int16_t MetaSetTextAlign() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  uint16_t flags = NextParamU16();
  uint8_t horizontal = (flags & 6) == 6 ? 1 : (flags & 2) ? 2 : 0;
  uint8_t vertical = (flags & 8) ? 8 : 0;
  gWmf.alignment = static_cast<uint8_t>(horizontal + vertical);
  gWmf.updateCurrentPosition = (flags & 1) != 0;
  return 0;
}

int16_t MetaSetTextJustification() { return 0; }
int16_t MetaAnimatePalette() { return 0; }
int16_t MetaSetPaletteEntries() { return 0; }

int16_t MetaMoveTo() {
  if (!HaveParams(4)) return ERR_BAD_FORMAT;
  gWmf.curY = NextParam16();
  gWmf.curX = NextParam16();
  return 0;
}

int16_t MetaSetWindowExt() {
  if (!HaveParams(4)) return ERR_BAD_FORMAT;
  int16_t y = NextParam16();
  int16_t x = NextParam16();

  gWmf.windowExtCount += 1;
  if (gWmf.windowExtCount == 1) {
    windowExt = {x, y};
    // The frame is the picture window itself, from the origin it has now
    // (a placeable header's corner when no SetWindowOrg came first): the
    // writer mirrors within this frame and writes the window as the
    // picture's frame, so the two must be one rectangle.
    pictureFrame = {windowOrg.x, windowOrg.y, windowOrg.x + x, windowOrg.y + y};
    UpdateOrientation();
    gWmf.extentSeen = true;
  }
  gWmf.winExtX = x;
  gWmf.winExtY = y;
  gWmf.clipWidth = x;
  gWmf.clipHeight = y;

  int32_t divisor;
  if (placeableHeader.unitsPerInch != 0) {
    divisor = placeableHeader.unitsPerInch / 72;
  } else {
    // By the window's size, whichever way its axes run.
    int32_t byWidth = (std::abs(static_cast<int32_t>(x)) + 719) / 720;
    int32_t byHeight = (std::abs(static_cast<int32_t>(y)) + 539) / 540;
    divisor = byWidth > byHeight ? byWidth : byHeight;
  }
  // The writers divide pen sizes by it: never by 0 or a negative value.
  penDivisor = static_cast<int16_t>(divisor < 1 ? 1 : divisor);
  return 0;
}

int16_t MetaSetWindowOrg() {
  if (!HaveParams(4)) return ERR_BAD_FORMAT;
  int16_t y = NextParam16();
  int16_t x = NextParam16();

  if (gWmf.windowExtCount <= 1 && gWmf.windowOrgCount == 0) {
    windowOrg = {x, y};
    pictureFrame.left = x;
    pictureFrame.top = y;
    if (gWmf.extentSeen) {
      pictureFrame.right = x + windowExt.x;
      pictureFrame.bottom = y + windowExt.y;
      UpdateOrientation();
    }
  }
  gWmf.winOrgX = x;
  gWmf.winOrgY = y;
  gWmf.clipLeft = x;
  gWmf.clipTop = y;
  gWmf.windowOrgCount += 1;
  return 0;
}
