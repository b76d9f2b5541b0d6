// The whole PICT-to-metafile conversion over arbitrary bytes, memory block
// to memory block: no crash, no leak, no read past the data, the caller's
// blocks and progress range handed back, and no temporary file left behind
// after any input.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/pict_to_wmf.h"
#include "picture/stream.h"

namespace {

// What one input may add to the converter's heap. A few hundred bytes can
// describe an image of tens of megabytes (a pixel map's rows may be shorter
// than its bounds); under AddressSanitizer every step by which the memory
// destination grows copies the whole block, so such inputs would take a
// minute each. Past the budget they end with ERR_NO_MEMORY, which fuzzes
// the out-of-memory paths too.
constexpr size_t kHeapBudget = 8u << 20;

// Progress is asked for on every other input; the answer never cancels, so
// the whole conversion runs.
int16_t __attribute__((stdcall)) IgnoreProgress(uint32_t) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Spooled bitmaps go to a directory of our own, checked after each input;
  // the TrueType switch is read from a WIN.INI that is not there.
  const std::string& dir = fuzzsupport::MakePrivateTmpdir("pict-to-wmf-fuzz");
  setenv("WINDIR", dir.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzzsupport::InputBlock source(data, size);
  if (!source.ok()) return 0;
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
  ConvertPictToWmf(&source.spec, &destination, withOptions ? &options : nullptr);
  StandInSetMemoryLimit(SIZE_MAX);

  // The source block comes back to its owner, whatever happened.
  if (source.spec.data == 0) abort();
  RtFree(fuzzsupport::Pointer(destination.data));
  if (withOptions && (options.progressStart != 0 || options.progressEnd != 0)) abort();
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
