// What the fuzz programs share: a private temporary directory that must be
// empty again after every input, and the input copied into a run-time heap
// block that a MemoryBlockSpec describes.
#pragma once

#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "kernel/kernel.h"
#include "picture/model/stream.h"

namespace fuzzsupport {

// The directory MakePrivateTmpdir made; empty before.
inline std::string& PrivateTmpdir() {
  static std::string path;
  return path;
}

// Makes <TMPDIR or /tmp>/<name>-XXXXXX, points TMPDIR at it (spooled
// bitmaps and temporary files go there, where nothing else writes) and
// removes it at exit. Aborts when it cannot be made. Returns its path.
inline const std::string& MakePrivateTmpdir(const char* name) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/" + name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) abort();
  PrivateTmpdir() = pattern;
  setenv("TMPDIR", pattern.c_str(), 1);
  atexit([] { rmdir(PrivateTmpdir().c_str()); });
  return PrivateTmpdir();
}

// Whether the directory exists and holds nothing; names each entry left
// behind on stderr.
inline bool DirectoryIsEmpty(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  bool empty = true;
  while (dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
      fprintf(stderr, "left behind: %s/%s\n", path.c_str(), entry->d_name);
      empty = false;
    }
  }
  closedir(dir);
  return empty;
}

// Aborts the run when the input left a file in the private directory.
inline void CheckNothingLeftBehind() {
  if (!DirectoryIsEmpty(PrivateTmpdir())) abort();
}

inline void* Pointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// The input in a run-time heap block (of at least one byte) that `spec`
// describes, as a caller of the converter hands over its data. The block is
// freed at whatever address the MemoryBlockSpec holds when this goes.
class InputBlock {
 public:
  InputBlock(const uint8_t* data, size_t size) {
    spec.tag[1] = MEMORY_SPEC_TAG;
    void* block = RtMalloc(size == 0 ? 1 : size);
    if (block == nullptr) return;
    if (size != 0) memcpy(block, data, size);
    spec.data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    spec.length = static_cast<int32_t>(size);
  }
  ~InputBlock() { RtFree(Pointer(spec.data)); }
  InputBlock(const InputBlock&) = delete;
  InputBlock& operator=(const InputBlock&) = delete;

  // false when the heap had no block for the input.
  bool ok() const { return spec.data != 0; }

  MemoryBlockSpec spec{};
};

}  // namespace fuzzsupport
