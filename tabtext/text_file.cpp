/*
 * Turns the different failure signs of the Windows file calls into one set of codes, with *count
 * as both the request and the report.
 */
#include "tabtext/text_file.h"

#include "kernel/kernel.h"

namespace {
HANDLE AsHandle(int16_t file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }
}  // namespace

int16_t TextFileSize(int16_t file, uint32_t* size) {
  const DWORD bytes = GetFileSize(AsHandle(file), nullptr);
  if (bytes == INVALID_FILE_SIZE) {
    *size = 0;
    return FILE_ERR_IO;
  }
  *size = bytes;
  return 0;
}

int16_t TextFileRead(int16_t file, void* buffer, uint32_t* count) {
  const UINT wanted = *count;
  const UINT got = _lread(file, buffer, wanted);
  // Tested before the comparison below: as an unsigned number -1 is the largest value and would
  // pass for a full read.
  if (got == static_cast<UINT>(-1)) {
    *count = 0;
    return FILE_ERR_IO;
  }
  *count = got;
  return got < wanted ? FILE_ERR_SHORT : 0;
}

int16_t TextFileWrite(int16_t file, const void* buffer, uint32_t* count) {
  const UINT wanted = *count;
  const UINT put = _lwrite(file, static_cast<const char*>(buffer), wanted);
  if (put == static_cast<UINT>(-1)) {
    *count = 0;
    return FILE_ERR_IO;
  }
  *count = wanted - put;
  // *count now holds the remainder: 5 bytes asked and 2 written leave 3.
  return put < wanted ? FILE_ERR_SHORT : 0;
}
