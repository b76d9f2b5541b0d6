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

void SetFontSize(int32_t size) { gMeasuringFont.lfHeight = size; }

int32_t MeasureTextWidth(const char* characters, int32_t start, int32_t count) {
  if (count <= 0) return 0;
  HDC dc = GetDC(gMeasuringWindow);
  if (dc == nullptr) return 0;
  SIZE extent = {0, 0};
  HFONT font = CreateFontIndirectA(&gMeasuringFont);
  if (font != nullptr) {
    HGDIOBJ old = SelectObject(dc, font);
    if (!GetTextExtentPointA(dc, characters + start, count, &extent)) extent.cx = 0;
    SelectObject(dc, old);
    DeleteObject(font);
  }
  ReleaseDC(gMeasuringWindow, dc);
  return extent.cx;
}
