#include "gdi/font_faces.h"

#include <string.h>
#include <strings.h>

namespace wingdi {
namespace {

struct FaceFamily {
  const char* face;
  const char* family;
};

constexpr FaceFamily kFaces[] = {
    {"Times New Roman", "LiberationSerif"}, {"Times", "LiberationSerif"},   {"Tms Rmn", "LiberationSerif"},
    {"MS Serif", "LiberationSerif"},        {"Courier New", "LiberationMono"}, {"Courier", "LiberationMono"},
};

// 0x80 to 0x9F of code page 1252; 0 where the code page has no character.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string FontFileFor(const LOGFONTA& font) {
  char face[LF_FACESIZE + 1] = {};
  memcpy(face, font.lfFaceName, LF_FACESIZE);
  const char* family = "LiberationSans";
  for (const FaceFamily& row : kFaces) {
    if (strcasecmp(face, row.face) == 0) family = row.family;
  }
  const bool bold = font.lfWeight >= 600, italic = font.lfItalic != 0;
  const char* style = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  return std::string(kFontDirectory) + "/" + family + "-" + style + ".ttf";
}

uint32_t WindowsLatin1ToUnicode(uint8_t character) {
  if (character >= 0x80 && character <= 0x9F) return kHighControls[character - 0x80];
  return character;
}

}  // namespace wingdi
