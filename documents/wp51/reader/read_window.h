// The reader's byte source: an 8192-byte window over the host's file. Past
// the end of the file, or after a read that failed, every read gives 0 and
// the end-of-file flag is set.
#pragma once

#include <stdint.h>

#include "documents/wp51/reader/reader_state.h"

uint8_t ReadWpByte(WpReaderState* s);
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
