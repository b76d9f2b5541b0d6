#include "cgm/encoder/file_io.h"

#include <string.h>

#include "common/byteorder.h"

namespace {
// This module writes big-endian CGM on a little-endian host: its copy of
// the byte-order flag is cleared as it loads and never set again.
[[gnu::constructor]] void SwapToFileOrder() { gHostBigEndian = 0; }
}  // namespace

namespace {

// Writes straight to the file: 0, or CGM_SHORT_WRITE.
int16_t WriteThrough(int16_t file, const uint8_t* bytes, int32_t count, int32_t* written) {
  const LONG took = _hwrite(file, reinterpret_cast<const char*>(bytes), count);
  *written = took < 0 ? 0 : took;
  return took == count ? CGM_OK : CGM_SHORT_WRITE;
}

}  // namespace

int16_t FileFlush(ExportContext& context) {
  const int32_t count = context.pendingCount;
  context.pendingCount = 0;
  if (count <= 0) return CGM_OK;
  int32_t written;
  return WriteThrough(context.fileHandle, context.pending, count, &written);
}

int16_t FileWriteBytes(ExportContext& context, const void* bytes) {
  const int32_t wanted = context.writeCount;
  const uint8_t* from = static_cast<const uint8_t*>(bytes);
  if (wanted <= 0) {
    context.writeCount = 0;
    return CGM_OK;
  }
  if (wanted > kPendingBytes - context.pendingCount) {
    // A full buffer, or more than it holds: what it holds goes first, and
    // what would fill it on its own goes straight to the file.
    if (int16_t status = FileFlush(context)) {
      context.writeCount = 0;
      return status;
    }
    if (wanted >= kPendingBytes) return WriteThrough(context.fileHandle, from, wanted, &context.writeCount);
  }
  memcpy(context.pending + context.pendingCount, from, static_cast<size_t>(wanted));
  context.pendingCount += wanted;
  return CGM_OK;
}

int16_t FileWriteWord(ExportContext& context, uint16_t word) {
  // The host order swaps into the file's big-endian order on this host.
  const uint16_t swapped = HostOrder16(word);
  if (context.writeCount == 2 && context.pendingCount <= kPendingBytes - 2) {
    // Most words: straight into the buffer, as FileWriteBytes would put them.
    uint8_t* at = context.pending + context.pendingCount;
    at[0] = static_cast<uint8_t>(swapped);
    at[1] = static_cast<uint8_t>(swapped >> 8);
    context.pendingCount += 2;
    return CGM_OK;
  }
  uint8_t bytes[2];
  PutLE16(bytes, swapped);
  return FileWriteBytes(context, bytes);
}

int16_t FileSeek(ExportContext& context, int mode, int32_t offset) {
  if (FileFlush(context) != CGM_OK) return 1;
  const int origin = mode == SEEK_FROM_START ? 0 : mode == SEEK_FROM_END ? 2 : 1;
  return _llseek(context.fileHandle, offset, origin) < 0 ? 1 : 0;
}

int16_t FileTell(ExportContext& context, int32_t* offset) {
  *offset = _llseek(context.fileHandle, 0, 1) + context.pendingCount;
  return 0;
}
