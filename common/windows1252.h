// Windows-1252, the code page of the modules' texts, to Unicode: the one
// table the GDI stand-in's font measuring and the host's text output share.
// The code page leaves five bytes undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D);
// what those become is each caller's own choice.
#pragma once

#include <stdint.h>

// Code points of bytes 0x80 to 0x9F, the only ones where the code page
// departs from Latin-1 and so from Unicode; 0 marks the undefined bytes.
inline constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

// The code point of byte, or `undefined` for the five bytes the code page
// has no character for.
constexpr uint32_t Windows1252ToUnicode(uint8_t byte, uint32_t undefined) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const uint32_t code = kWindows1252High[byte - 0x80];
  return code != 0 ? code : undefined;
}
