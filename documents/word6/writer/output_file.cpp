/*
 * Sends bytes, zeros and little-endian numbers to the host's handle, all through Put. After a
 * failure, later writes and seeks do nothing, so a caller can write a whole table and test
 * `failed` once.
 */
#include "documents/word6/writer/output_file.h"

#include "common/byteorder.h"
#include "documents/support/support.h"

void OutputFile::Put(const void* bytes, int32_t count) {
  if (failed || count <= 0) return;
  int32_t written = count;
  if (FileWrite(handle, &written, bytes) != 0) failed = true;
}

void OutputFile::PutZeros(int32_t count) {
  static const uint8_t kZeros[512] = {};
  // Long stretches go out in blocks: 1200 zeros become 512, 512 and 176.
  while (count > 0 && !failed) {
    const int32_t part = count < static_cast<int32_t>(sizeof kZeros) ? count : static_cast<int32_t>(sizeof kZeros);
    Put(kZeros, part);
    count -= part;
  }
}

void OutputFile::Put16(uint32_t value) {
  uint8_t bytes[2];
  PutLE16(bytes, value);
  Put(bytes, 2);
}

void OutputFile::Put32(uint32_t value) {
  uint8_t bytes[4];
  PutLE32(bytes, value);
  Put(bytes, 4);
}

void OutputFile::SeekTo(int32_t offset) {
  if (!failed && FileSeekSet(handle, offset) != 0) failed = true;
}

int32_t OutputFile::Position() {
  // A 0 from here may mean failure as well as the file's start; `failed` tells them apart.
  if (failed) return 0;
  const int32_t position = FilePosition(handle);
  if (position < 0) failed = true;
  return position < 0 ? 0 : position;
}
