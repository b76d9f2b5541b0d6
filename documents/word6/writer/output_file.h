// The host's output handle as the layout writes it: every write and seek
// goes through the support layer, and the first failure is remembered so
// that a truncated file is never reported as written.
#pragma once

#include <stdint.h>

struct OutputFile {
  uint32_t handle = 0;
  bool failed = false;

  // Writes the bytes at the current position.
  void Put(const void* bytes, int32_t count);
  void PutZeros(int32_t count);
  void Put16(uint32_t value);
  void Put32(uint32_t value);
  void SeekTo(int32_t offset);
  // The current position (the file's end while it is being appended to).
  int32_t Position();
};
