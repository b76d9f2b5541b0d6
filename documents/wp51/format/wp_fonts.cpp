/*
 * Translates between font numbers and face names with a separate fixed table for each direction.
 * Several faces share one number, so a face need not come back as itself: Helvetica gets 25, and
 * 25 gives Arial. A face outside the table still gets a code from its family.
 */
#include "documents/wp51/format/wp_fonts.h"

#include "kernel/kernel.h"

namespace {

struct NumberedFace {
  uint8_t fontNumber;
  const char* face;
  int32_t family;
};

const NumberedFace kNumberedFaces[] = {
    {25, "Arial", WP_FAMILY_SWISS},         {32, "System", WP_FAMILY_SWISS},
    {142, "Roman", WP_FAMILY_ROMAN},        {151, "Courier New", WP_FAMILY_MODERN},
    {177, "Symbol", WP_FAMILY_ROMAN},       {179, "Modern", WP_FAMILY_MODERN},
    {201, "Courier", WP_FAMILY_MODERN},     {253, "Script", WP_FAMILY_SCRIPT},
};

struct FaceCodes {
  const char* face;
  WpFontCodes codes;
};

const FaceCodes kFaceCodes[] = {
    {"Courier", {0x1104, 201, 0x40, 0}},
    {"Courier New", {0x1104, 151, 0x40, 0}},
    {"Roman", {0x2010, 142, 0x50, 0}},
    {"Times", {0x2010, 142, 0x50, 0}},
    {"Times New Roman", {0x2010, 142, 0x50, 0}},
    {"Tms Rmn", {0x2010, 142, 0x50, 0}},
    {"Arial", {0, 25, 0x50, 0}},
    {"Helvetica", {0, 25, 0x50, 0}},
    {"Modern", {0x1000, 179, 0x30, 0}},
    {"Script", {0x1048, 253, 0x58, 0x40}},
    {"Symbol", {0x1000, 177, 0x50, 0}},
    {"System", {0, 32, 0x90, 0}},
    {"Terminal", {0, 32, 0x90, 0}},
};

// Family 0 shares the Swiss code 0; a value that is none of the listed families gives 0xFFFF.
uint16_t CodeForFamily(uint8_t family) {
  switch (family) {
    case 0:
    case WP_FAMILY_SWISS: return 0;
    case WP_FAMILY_ROMAN: return 0x2010;
    case WP_FAMILY_MODERN: return 0x1000;
    case WP_FAMILY_SCRIPT: return 0x1048;
    case WP_FAMILY_DECORATIVE: return 0x1004;
    default: return 0xFFFF;
  }
}

}  // namespace

const char* WpFontNumberToFace(uint8_t fontNumber, int32_t* family) {
  for (const NumberedFace& f : kNumberedFaces) {
    if (f.fontNumber == fontNumber) {
      *family = f.family;
      return f.face;
    }
  }
  *family = WP_FAMILY_NONE;
  return nullptr;
}

WpFontCodes WpFontNumberForFace(const char* face, bool hasFamily, uint8_t family) {
  WpFontCodes unknown = {0, 0, 0x40, 0};
  if (!hasFamily) return unknown;
  if (face != nullptr) {
    for (const FaceCodes& f : kFaceCodes) {
      if (lstrcmpiA(face, f.face) == 0) return f.codes;
    }
  }
  // Only the code depends on the family: the font number stays 0, which the number table does not
  // list, so reading it back yields no face.
  unknown.code = CodeForFamily(family);
  return unknown;
}
