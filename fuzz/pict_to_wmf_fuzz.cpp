// The whole PICT-to-metafile conversion over arbitrary bytes, memory block
// to memory block: no crash, no leak, no read past the data, the caller's
// blocks and progress range handed back, and no temporary file left behind
// after any input.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/pict_to_wmf.h"
#include "picture/stream.h"

namespace {

std::string gTempDir;

// What one input may add to the converter's heap. A few hundred bytes can
// describe an image of tens of megabytes (a pixel map's rows may be shorter
// than its bounds); under AddressSanitizer every step by which the memory
// destination grows copies the whole block, so such inputs would take a
// minute each. Past the budget they end with ERR_NO_MEMORY, which fuzzes
// the out-of-memory paths too.
constexpr size_t kHeapBudget = 8u << 20;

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

// Progress is asked for on every other input; the answer never cancels, so
// the whole conversion runs.
int16_t __attribute__((stdcall)) IgnoreProgress(uint32_t) { return 0; }

void* Pointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Spooled bitmaps go to a directory of our own, checked after each input;
  // the TrueType switch is read from a WIN.INI that is not there.
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/pict-to-wmf-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) abort();
  gTempDir = pattern;
  setenv("TMPDIR", gTempDir.c_str(), 1);
  setenv("WINDIR", gTempDir.c_str(), 1);
  atexit([] { rmdir(gTempDir.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  void* block = RtMalloc(size == 0 ? 1 : size);
  if (block == nullptr) return 0;
  if (size != 0) memcpy(block, data, size);
  MemoryBlockSpec source{};
  source.tag[1] = MEMORY_SPEC_TAG;
  source.data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
  source.length = static_cast<int32_t>(size);
  MemoryBlockSpec destination{};
  destination.tag[1] = MEMORY_SPEC_TAG;

  // Every other input keeps its comments, reports progress over the
  // option text's range and leaves out the placeable header; the others
  // run without options.
  FilterOptions options;
  memset(&options, 0, sizeof options);
  options.flags = OPT_KEEP_COMMENTS;
  options.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&IgnoreProgress));
  strcpy(options.optionText, "-v -w");
  const bool withOptions = (size & 1) != 0;

  StandInSetMemoryLimit(StandInMemoryInUse() + kHeapBudget);
  ConvertPictToWmf(&source, &destination, withOptions ? &options : nullptr);
  StandInSetMemoryLimit(SIZE_MAX);

  // The source block comes back to its owner, whatever happened.
  if (source.data == 0) abort();
  RtFree(Pointer(source.data));
  RtFree(Pointer(destination.data));
  if (withOptions && (options.progressStart != 0 || options.progressEnd != 0)) abort();
  if (!DirectoryIsEmpty(gTempDir)) abort();
  return 0;
}
