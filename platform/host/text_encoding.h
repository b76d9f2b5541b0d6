// Windows-1252 texts (the translators' descriptions) for a UTF-8 terminal.
#pragma once

#include <string>
#include <string_view>

// Every byte as its Windows-1252 character in UTF-8; the five bytes the code
// page leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

// The same, with control characters shown as \xNN so that they cannot act
// on the terminal.
std::string Windows1252ForDisplay(std::string_view text);
