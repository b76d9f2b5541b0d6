// The reader's byte source: an 8192-byte window over the host's file. Past
// the end of the file, or after a read that failed, every read gives 0 and
// the end-of-file flag is set.
#pragma once

#include <stdint.h>

#include "documents/wp51/reader/reader_state.h"

// The window's refill and the end of the file, for ReadWpByte.
uint8_t ReadWpByteSlowly(WpReaderState* s);

inline uint8_t ReadWpByte(WpReaderState* s) {
  const int32_t at = s->position - s->windowStart;
  if (s->endOfFile == 0 && s->position < s->fileLength && at >= 0 && at < s->windowCount) {
    ++s->position;
    return s->window[at];
  }
  return ReadWpByteSlowly(s);
}

// Moves the position to the next byte from `low` to `high` (not read);
// false, at the end of the file, when none is left.
bool FindWpByteIn(WpReaderState* s, uint8_t low, uint8_t high);
uint16_t ReadWpU16(WpReaderState* s);
// Reads up to n bytes into the work buffer (no more than it holds); the
// bytes it cannot hold are passed over. Returns the number stored.
int32_t ReadWpBytes(WpReaderState* s, int32_t n);
void SkipWpBytes(WpReaderState* s, int32_t n);
void UngetWpByte(WpReaderState* s);
// Reading goes on at `offset` (the end flag is cleared).
void SeekWpReader(WpReaderState* s, int32_t offset);
bool AtWpEnd(const WpReaderState* s);

// Values of the work buffer; 0 for any byte the last read did not fill.
uint8_t WorkByte(const WpReaderState* s, int32_t at);
uint16_t WorkU16(const WpReaderState* s, int32_t at);
