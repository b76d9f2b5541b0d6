// The shape of WordPerfect 5.1 document text: single-byte codes, fixed-length
// function codes 0xC0 to 0xCF and variable-length groups 0xD0 to 0xDF (code,
// subfunction, u16 length n, then n bytes: the data and a closing copy of
// the length, the subfunction and the code).
#pragma once

#include <stdint.h>

#include "documents/wp51/reader/reader_state.h"

inline constexpr int32_t kWpGroupTail = 4;

// A group whose code, subfunction and length have been read.
struct WpGroup {
  uint8_t code;
  uint8_t sub;
  int32_t length;  // bytes after the length word, closing bytes included
  int32_t dataStart;
  int32_t end;     // offset after the closing code
};

// Reads the subfunction and length of the group whose code was just read.
WpGroup ReadWpGroupHead(WpReaderState* s, uint8_t code);
// Reads the group's data (up to the work buffer's size) into the work
// buffer; WorkByte/WorkU16 then give 0 for any byte it did not hold.
void ReadWpGroupData(WpReaderState* s, const WpGroup& group);
// Reading goes on after the group.
void EndWpGroup(WpReaderState* s, const WpGroup& group);

// What a single-byte code from 0x80 to 0xBF stands for in the text. Most
// are marks with nothing to show; some are returns WordPerfect moved to a
// line or page end, hard spaces and hyphens, which read as what they were.
enum WpByteMeaning { WP_BYTE_NOTHING, WP_BYTE_BLANK, WP_BYTE_HYPHEN, WP_BYTE_PARAGRAPH_END };
WpByteMeaning WpSingleByteMeaning(uint8_t code);

// Passes over the fixed-length code just read (0xC0 to 0xCF). The codes with
// no known length (0xC8 to 0xCF) end at their closing copy of the code byte,
// looked for within one work buffer's length; without one only the code
// byte is passed.
void SkipWpFixedCode(WpReaderState* s, uint8_t code);
