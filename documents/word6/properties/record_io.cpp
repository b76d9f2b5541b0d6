/*
 * Each read seeks to an absolute offset first, so none depends on where an earlier one left the
 * file, but a successful one moves it.
 */
#include "documents/word6/properties/record_io.h"

#include "documents/support/support.h"

int32_t ReadAt(uint32_t file, int32_t offset, void* buffer, int32_t count) {
  if (offset < 0 || count < 0) return -1;
  if (FileSeekSet(file, offset) != 0) return -1;
  int32_t read = count;
  if (FileRead(file, &read, buffer) != 0) return -1;
  return read;
}

bool ReadWhole(uint32_t file, int32_t offset, void* buffer, int32_t count) {
  return ReadAt(file, offset, buffer, count) == count;
}
