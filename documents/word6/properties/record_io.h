// Reads a record at a file offset: the one way the engine and the reader
// fetch bytes that are not text.
#pragma once

#include <stdint.h>

// Reads up to `count` bytes at `offset`; returns the number read (short at
// the end of the file), or -1 when the seek or the read failed.
int32_t ReadAt(uint32_t file, int32_t offset, void* buffer, int32_t count);
// True only when all `count` bytes were read.
bool ReadWhole(uint32_t file, int32_t offset, void* buffer, int32_t count);
