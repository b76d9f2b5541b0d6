// PackBits, the Macintosh run-length coding of PICT pixel rows: a header
// byte h, then data. h 0 to 127 copies the next h + 1 bytes; h -127 to -1
// repeats the next byte 1 - h times; h -128 does nothing.
#pragma once

#include <stdint.h>

// The most bytes a chunk of PackBitsEncodeChunk may hold.
inline constexpr int32_t PACKBITS_CHUNK = 127;

// The most bytes PackBitsEncodeRow writes for n bytes: every 127-byte chunk
// takes at most one byte more than it holds.
constexpr int32_t PackBitsMaxSize(int32_t n) { return n + (n + PACKBITS_CHUNK - 1) / PACKBITS_CHUNK; }

// Splits `length` bytes (1 to 127) into runs of equal bytes, storing each
// run's length in `runs` (room for `length` entries). Returns the number of
// runs; 0 for a length outside 1 to 127.
int32_t PackBitsScanRun(int32_t length, const uint8_t* source, uint8_t* runs);

// Encodes 1 to 127 bytes; returns the bytes written (at most length + 1),
// 0 for a length outside that range. Runs of three or more become repeats,
// a lone pair next to other pairs becomes a repeat of its own, everything
// else literals; the header 0x80 is never written.
int32_t PackBitsEncodeChunk(const uint8_t* source, uint8_t* destination, int32_t length);

// Encodes a row in chunks of at most 127 bytes, each coded on its own (no
// run or literal crosses a chunk's end). The destination needs room for
// PackBitsMaxSize(length) bytes. Returns the bytes written, 0 on failure.
int32_t PackBitsEncodeRow(const uint8_t* source, uint8_t* destination, int32_t length);

// Decodes packed bytes until exactly `destinationLength` bytes are
// produced; never reads beyond `sourceLength` bytes of the source nor writes
// beyond `destinationLength` bytes. Returns the source bytes used; 0 when
// the packed bytes run out first or an item would overfill the destination
// (what was produced before it stays in the destination).
int32_t PackBitsDecode(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                       int32_t destinationLength);
