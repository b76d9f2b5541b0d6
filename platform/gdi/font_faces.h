// Which TrueType file measures a logical font: the face name chooses the
// family of the metric-compatible Liberation fonts, the weight and italic
// flag the style.
#pragma once

#include <string>

#include "gdi/gdi.h"

namespace wingdi {

// Where the fonts are looked for.
inline constexpr char kFontDirectory[] = "/usr/share/fonts/truetype/liberation";

// The font file that measures the font: LiberationSerif for Times New
// Roman (and Times, Tms Rmn, MS Serif), LiberationMono for Courier New
// (and Courier), LiberationSans for Arial and every other face, the empty
// one included.
std::string FontFileFor(const LOGFONTA& font);

// The Unicode code point of a Windows Latin-1 (code page 1252) character.
uint32_t WindowsLatin1ToUnicode(uint8_t character);

}  // namespace wingdi
