#include "cgm/encoder/file_io.h"

#include "common/byteorder.h"

namespace {
// This module writes big-endian CGM on a little-endian host: its copy of
// the byte-order flag is cleared as it loads and never set again.
[[gnu::constructor]] void SwapToFileOrder() { gHostBigEndian = 0; }
}  // namespace

int16_t FileWriteBytes(int16_t file, ExportContext& context, const void* bytes) {
  const int32_t wanted = context.writeCount;
  const LONG written = _hwrite(file, static_cast<const char*>(bytes), wanted);
  context.writeCount = written < 0 ? 0 : written;
  return written == wanted ? CGM_OK : CGM_SHORT_WRITE;
}

int16_t FileWriteWord(int16_t file, ExportContext& context, uint16_t word) {
  // The host order swaps into the file's big-endian order on this host.
  const uint16_t swapped = HostOrder16(word);
  uint8_t bytes[2];
  PutLE16(bytes, swapped);
  return FileWriteBytes(file, context, bytes);
}

int16_t FileSeek(int16_t file, int mode, int32_t offset) {
  const int origin = mode == SEEK_FROM_START ? 0 : mode == SEEK_FROM_END ? 2 : 1;
  return _llseek(file, offset, origin) < 0 ? 1 : 0;
}

int16_t FileTell(int16_t file, int32_t* offset) {
  *offset = _llseek(file, 0, 1);
  return 0;
}
