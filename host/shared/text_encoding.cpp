/*
 * Converts Windows-1252 text to UTF-8 and single Unicode characters back to their byte. Both text
 * functions map a byte with CodePointOf and write it with AppendUtf8, but the display form first
 * turns control bytes into escapes. The way back searches the table of high bytes.
 */
#include "host/shared/text_encoding.h"

#include <stdint.h>
#include <stdio.h>

#include "common/windows1252.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The undefined bytes show as the replacement character.
uint32_t CodePointOf(uint8_t byte) { return Windows1252ToUnicode(byte, kReplacement); }

}  // namespace

void AppendUtf8(std::string* out, uint32_t code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    // U+00FC gives 0xC0 | 3 and 0x80 | 0x3C, the bytes C3 BC.
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(&out, CodePointOf(static_cast<uint8_t>(c)));
  return out;
}

bool Windows1252ByteOf(uint32_t code, uint8_t* byte) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
    *byte = static_cast<uint8_t>(code);
    return true;
  }
  // The index is the byte's distance from 0x80: U+20AC is found at 0 and gives 0x80.
  for (int i = 0; i < 32; ++i) {
    if (kWindows1252High[i] != 0 && kWindows1252High[i] == code) {
      *byte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string Windows1252ForDisplay(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    uint8_t byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // Holds the backslash, the x, two digits and the closing NUL.
      char escaped[5];
      snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      AppendUtf8(&out, CodePointOf(byte));
    }
  }
  return out;
}
