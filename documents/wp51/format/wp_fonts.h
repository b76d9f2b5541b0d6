// The fonts WordPerfect numbers itself: the reader names a font number's
// face and family, the writer finds a face's number and the codes of its
// font group.
#pragma once

#include <stdint.h>

// Windows font families as the host codes them.
enum : int32_t {
  WP_FAMILY_NONE = 0,
  WP_FAMILY_ROMAN = 0x10,
  WP_FAMILY_SWISS = 0x20,
  WP_FAMILY_MODERN = 0x30,
  WP_FAMILY_SCRIPT = 0x40,
  WP_FAMILY_DECORATIVE = 0x50,
};

// The face of a font number (static text) and its family; null, with the
// family 0, for a number WordPerfect does not name.
const char* WpFontNumberToFace(uint8_t fontNumber, int32_t* family);

// What the writer's font group carries for a face.
struct WpFontCodes {
  uint16_t code;
  uint8_t fontNumber;
  uint8_t typeByte;
  uint8_t styleByte;
};

// The codes of a face (compared without regard to case); a face it does not
// know takes its code from the family. Without a family (hasFamily false)
// the code is 0 and the face is not looked up.
WpFontCodes WpFontNumberForFace(const char* face, bool hasFamily, uint8_t family);
