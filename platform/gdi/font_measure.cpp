// Text measuring with the advance widths of real TrueType fonts, so that
// widths are the same on every machine that has the fonts.
#include <math.h>
#include <stdlib.h>

#include <mutex>

#include "gdi/font_faces.h"
#include "gdi/gdi_objects.h"
#include "gdi/truetype_metrics.h"

namespace {

// What Windows takes for a height of 0: a default size of 16 pixels.
constexpr double kDefaultCellHeight = 16;

// Pixels per em for the font's height: a positive height is the character
// cell (ascent and descent), a negative one the em itself.
double PixelsPerEm(const LOGFONTA& font, const wingdi::TrueTypeMetrics& m) {
  const double cell = static_cast<double>(m.ascender) - m.descender;
  if (font.lfHeight < 0) return -static_cast<double>(font.lfHeight);
  const double height = font.lfHeight == 0 ? kDefaultCellHeight : font.lfHeight;
  return cell > 0 ? height * m.unitsPerEm / cell : height;
}

}  // namespace

extern "C" BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, SIZE* size) {
  wingdi::DeviceContext* context = wingdi::FindDeviceContext(dc);
  if (context == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  HGDIOBJ handle = context->font != nullptr ? context->font : GetStockObject(SYSTEM_FONT);
  auto* font = wingdi::FindGdiObjectOf<wingdi::FontObject>(handle, wingdi::GdiObjectKind::Font);
  if (font == nullptr) return FALSE;
  std::call_once(font->metricsFound,
                 [font] { font->metrics = wingdi::LoadTrueType(wingdi::FontFileFor(font->logFont)); });
  const wingdi::TrueTypeMetrics* metrics = font->metrics;
  if (metrics == nullptr) return FALSE;
  const double perEm = PixelsPerEm(font->logFont, *metrics);
  const double scale = perEm / metrics->unitsPerEm;
  // Each glyph's advance is a whole number of pixels, as the screen lays
  // glyphs out.
  long width = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t code = wingdi::WindowsLatin1ToUnicode(static_cast<uint8_t>(text[i]));
    width += lround(metrics->AdvanceOf(metrics->GlyphOf(code)) * scale);
  }
  size->cx = width;
  size->cy = lround((static_cast<double>(metrics->ascender) - metrics->descender) * scale);
  return TRUE;
}
