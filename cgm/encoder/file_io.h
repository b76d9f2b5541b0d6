// The file primitives under every element writer: unbuffered writes of
// bytes and big-endian words, seeks and the current position.
#pragma once

#include <stdint.h>

#include "cgm/encoder/export_context.h"

// Writes context.writeCount bytes; writeCount becomes the bytes written.
// 0, or CGM_SHORT_WRITE when fewer were written.
int16_t FileWriteBytes(int16_t file, ExportContext& context, const void* bytes);
// Writes the 16-bit value most significant byte first (writeCount bytes of it).
int16_t FileWriteWord(int16_t file, ExportContext& context, uint16_t word);

enum FileSeekMode { SEEK_FROM_START = 1, SEEK_FROM_END = 2, SEEK_FROM_CURRENT = 3 };
// 0, or 1 when the seek fails.
int16_t FileSeek(int16_t file, int mode, int32_t offset);
int16_t FileTell(int16_t file, int32_t* offset);
