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
struct MeasuringContext {
  HWND window = nullptr;
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
  LOGFONTA logFont = {};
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
  SIZE extent = {0, 0};
  if (!GetTextExtentPointA(gKept.dc, characters + start, count, &extent)) extent.cx = 0;
  return extent.cx;
}
