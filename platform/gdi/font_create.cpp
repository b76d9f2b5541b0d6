// Logical fonts: CreateFontIndirectA keeps what it was given; the font is
// chosen when text is measured with it.
#include <memory>

#include "gdi/gdi_objects.h"

extern "C" HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  auto object = std::make_unique<wingdi::FontObject>();
  object->logFont = *font;
  return wingdi::RegisterGdiObject(std::move(object));
}
