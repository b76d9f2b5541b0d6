// Windows-1252 texts (the translators' descriptions) for a UTF-8 terminal,
// and UTF-8 texts written by people for the host's Windows-1252.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

// Every byte as its Windows-1252 character in UTF-8; the five bytes the code
// page leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

// The same, with control characters shown as \xNN so that they cannot act
// on the terminal.
std::string Windows1252ForDisplay(std::string_view text);

// Appends the UTF-8 form of `code` (U+0000 to U+FFFF) to `out`.
void AppendUtf8(std::string* out, uint32_t code);

// The Windows-1252 byte of a Unicode character; false when the code page
// has none (the C1 controls U+0080 to U+009F included).
bool Windows1252ByteOf(uint32_t code, uint8_t* byte);
