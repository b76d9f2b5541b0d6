// ReadPict over arbitrary bytes from memory: no crash, no leak, no read past
// the data, and no temporary file left behind after any input.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/options.h"
#include "picture/pict_reader.h"
#include "picture/stream.h"
#include "picture/symbol.h"

namespace {

std::string gTempDir;

bool DirectoryIsEmpty(const std::string& path) {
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Spooled bitmaps go to a directory of our own, checked after each input.
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") +
                        "/pict-reader-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) abort();
  gTempDir = pattern;
  setenv("TMPDIR", gTempDir.c_str(), 1);
  atexit([] { rmdir(gTempDir.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  void* block = RtMalloc(size == 0 ? 1 : size);
  if (block == nullptr) return 0;
  if (size != 0) memcpy(block, data, size);
  MemoryBlockSpec spec{};
  spec.tag[1] = 'm';
  spec.data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
  spec.length = static_cast<int32_t>(size);
  Stream* stream = StreamOpen(&spec, "rbm");
  if (stream == nullptr) {
    RtFree(block);
    return 0;
  }

  // Every other input is read with options that keep comments, the others
  // with none, so both paths of the header and the comments are taken.
  FilterOptions options;
  memset(&options, 0, sizeof options);
  options.flags = OPT_KEEP_COMMENTS;
  gOptions = (size & 1) != 0 ? &options : nullptr;

  Symbol* head = nullptr;
  ReadPict(stream, &head);
  FreeSymbolList(head);
  gOptions = nullptr;
  StreamClose(stream);
  RtFree(reinterpret_cast<void*>(static_cast<uintptr_t>(spec.data)));

  if (!DirectoryIsEmpty(gTempDir)) abort();
  return 0;
}
