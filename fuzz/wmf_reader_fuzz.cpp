// Reads each input as a Windows metafile from memory and frees what it
// made. Spooled bitmaps go to a private temporary directory, which must be
// empty again after every input: a file left behind aborts the run.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "kernel/kernel.h"
#include "picture/options.h"
#include "picture/stream.h"
#include "picture/symbol.h"
#include "picture/wmf_reader.h"

namespace {

std::string gSpoolDir;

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
  // A directory of our own under TMPDIR: nothing else writes there.
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/wmf-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) abort();
  gSpoolDir = pattern;
  atexit([] { rmdir(gSpoolDir.c_str()); });
  setenv("TMPDIR", gSpoolDir.c_str(), 1);
  gOptions = nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  void* block = RtMalloc(size == 0 ? 1 : size);
  if (block == nullptr) return 0;
  if (size > 0) memcpy(block, data, size);
  MemoryBlockSpec spec{};
  spec.tag[1] = MEMORY_SPEC_TAG;
  spec.data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
  spec.length = static_cast<int32_t>(size);
  Stream* stream = StreamOpen(&spec, "rbm");
  if (stream == nullptr) {
    RtFree(block);
    return 0;
  }
  Symbol* head = nullptr;
  ReadWmf(stream, &head);
  FreeSymbolList(head);
  StreamClose(stream);
  RtFree(reinterpret_cast<void*>(static_cast<uintptr_t>(spec.data)));
  if (!DirectoryIsEmpty(gSpoolDir)) abort();
  return 0;
}
