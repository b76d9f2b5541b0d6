/*
 * Picks the font file in two independent steps, family from the face name and style from weight
 * and italic flag, and joins them into a path without checking that the file exists.
 */
#include "gdi/font_faces.h"

#include <string.h>
#include <strings.h>

#include "common/windows1252.h"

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

}  // namespace

std::string FontFileFor(const LOGFONTA& font) {
  char face[LF_FACESIZE + 1] = {};
  // A face name may fill all 32 bytes without a null; the extra zeroed byte ends it.
  memcpy(face, font.lfFaceName, LF_FACESIZE);
  const char* family = "LiberationSans";
  for (const FaceFamily& row : kFaces) {
    if (strcasecmp(face, row.face) == 0) family = row.family;
  }
  // Weight 700 with italic and Courier gives LiberationMono-BoldItalic.ttf.
  const bool bold = font.lfWeight >= 600, italic = font.lfItalic != 0;
  const char* style = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  return std::string(kFontDirectory) + "/" + family + "-" + style + ".ttf";
}

uint32_t WindowsLatin1ToUnicode(uint8_t character) {
  // The undefined bytes have no character: they are measured as code point 0.
  return Windows1252ToUnicode(character, 0);
}

}  // namespace wingdi
