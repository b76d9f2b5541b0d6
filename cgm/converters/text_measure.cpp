#include <string.h>

#include "cgm/converters/text_layout.h"

HWND gMeasuringWindow = nullptr;
LOGFONTA gMeasuringFont = {};

void SetFontFace(int32_t faceBits) {
  gMeasuringFont.lfWeight = (faceBits & 1) ? 700 : 400;
  gMeasuringFont.lfItalic = (faceBits & 2) ? 1 : 0;
  gMeasuringFont.lfUnderline = (faceBits & 4) ? 1 : 0;
  gMeasuringFont.lfStrikeOut = (faceBits & 8) ? 1 : 0;
}

// The size is the em, as the file's CHARACTER HEIGHT takes it: a negative
// height asks for the em, where a positive one would be the character cell
// and measure the text about a tenth too narrow.
void SetFontSize(int32_t size) { gMeasuringFont.lfHeight = -size; }

namespace {

// The context and font of the last measurement, kept while the window and
// the font stay the same: a text object measures every character it lays
// out, and making a context and a font for each measurement cost more than
// the rest of the export. The widths are those of a fresh font from the
// same LOGFONTA, so nothing measured changes.
//
// A text's width is the sum of its characters' advances (GetTextExtentPoint
// applies no kerning), so each character is measured once per font and
// the widths kept: layout measures a line character by character.
struct MeasuringContext {
  HWND window = nullptr;
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
  LOGFONTA logFont = {};
  int32_t width[256] = {};
  bool known[256] = {};
};
MeasuringContext gKept;

}  // namespace

void ReleaseMeasuringContext() {
  if (gKept.dc != nullptr) {
    if (gKept.font != nullptr) {
      SelectObject(gKept.dc, gKept.old);
      DeleteObject(gKept.font);
    }
    ReleaseDC(gKept.window, gKept.dc);
  }
  gKept = MeasuringContext();
}

int32_t MeasureTextWidth(const char* characters, int32_t start, int32_t count) {
  if (count <= 0) return 0;
  if (gKept.dc == nullptr || gKept.window != gMeasuringWindow || gKept.font == nullptr ||
      memcmp(&gKept.logFont, &gMeasuringFont, sizeof gMeasuringFont) != 0) {
    ReleaseMeasuringContext();
    HDC dc = GetDC(gMeasuringWindow);
    if (dc == nullptr) return 0;
    gKept.window = gMeasuringWindow;
    gKept.dc = dc;
    gKept.logFont = gMeasuringFont;
    gKept.font = CreateFontIndirectA(&gMeasuringFont);
    if (gKept.font == nullptr) {
      ReleaseMeasuringContext();
      return 0;
    }
    gKept.old = SelectObject(dc, gKept.font);
  }
  int32_t width = 0;
  for (int32_t i = start; i < start + count; ++i) {
    const uint8_t code = static_cast<uint8_t>(characters[i]);
    if (!gKept.known[code]) {
      SIZE extent = {0, 0};
      if (!GetTextExtentPointA(gKept.dc, characters + i, 1, &extent)) extent.cx = 0;
      gKept.width[code] = extent.cx;
      gKept.known[code] = true;
    }
    width += gKept.width[code];
  }
  return width;
}
