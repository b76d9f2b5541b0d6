// The file primitives under every element writer: writes of bytes and
// big-endian words through the context's buffer, its flush, seeks and the
// current position.
#pragma once

#include <stdint.h>

#include "cgm/encoder/export_context.h"

// Writes context.writeCount bytes to the context's file; writeCount becomes
// the bytes taken.
// 0, or CGM_SHORT_WRITE when the file took fewer (of these or of earlier
// bytes the buffer held).
int16_t FileWriteBytes(ExportContext& context, const void* bytes);
// Writes the 16-bit value most significant byte first (writeCount bytes of it).
int16_t FileWriteWord(ExportContext& context, uint16_t word);

// Hands the buffered bytes to the file: 0, or CGM_SHORT_WRITE when it took
// fewer (the rest are dropped, and the export has failed).
int16_t FileFlush(ExportContext& context);

enum FileSeekMode { SEEK_FROM_START = 1, SEEK_FROM_END = 2, SEEK_FROM_CURRENT = 3 };
// Flushes, then seeks: 0, or 1 when either fails.
int16_t FileSeek(ExportContext& context, int mode, int32_t offset);
// The position the next byte goes to, buffered bytes counted.
int16_t FileTell(ExportContext& context, int32_t* offset);
