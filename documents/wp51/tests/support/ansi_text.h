// Windows-1252 characters as UTF-8, and what libwpd shows for the
// WordPerfect character this translator gives each of them, for tests that
// hold the character table against libwpd's wpd2text.
#pragma once

#include <stdint.h>

#include <string>

namespace wp51test {

// The character's UTF-8 form; "" for the five bytes Windows-1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::string AnsiToUtf8(uint8_t ansi);

// What wpd2text prints for the WordPerfect character of an ANSI character
// from 0x80 to 0xFF: the character itself, or the named stand-in where
// WordPerfect 5.1 has no such character or libwpd reads the pair as a
// look-alike.
std::string LibwpdShowsFor(uint8_t ansi);

}  // namespace wp51test
