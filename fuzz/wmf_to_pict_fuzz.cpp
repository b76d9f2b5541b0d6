// The whole metafile-to-PICT conversion over arbitrary bytes, memory block
// to memory block, as the host's import runs it (the metafile reader and
// the PICT writer together): no crash, no leak, no read past the data, the
// caller's blocks handed back, and no spooled bitmap left behind after any
// input.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/entry_points.h"
#include "picture/stream.h"

namespace {

// What one input may add to the converter's heap: a few bytes of a bitmap
// record can announce megabytes of image. Past the budget an input ends with
// ERR_NO_MEMORY, which fuzzes the out-of-memory paths too.
constexpr size_t kHeapBudget = 8u << 20;

// Progress is asked for on every other input; the answer never cancels, so
// the whole conversion runs.
int16_t __attribute__((stdcall)) IgnoreProgress(uint32_t) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::MakePrivateTmpdir("wmf-to-pict-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzzsupport::InputBlock source(data, size);
  if (!source.ok()) return 0;
  MemoryBlockSpec destination{};
  destination.tag[1] = MEMORY_SPEC_TAG;

  // Every other input reports progress over the option text's range and
  // writes the picture without its preamble; the others run without options.
  FilterOptions options;
  memset(&options, 0, sizeof options);
  options.flags = OPT_NO_PICT_PREAMBLE;
  options.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&IgnoreProgress));
  strcpy(options.optionText, "-v -p");
  const bool withOptions = (size & 1) != 0;

  StandInSetMemoryLimit(StandInMemoryInUse() + kHeapBudget);
  const int16_t result = ZRNSavePICT(&source.spec, &destination, withOptions ? &options : nullptr);
  StandInSetMemoryLimit(SIZE_MAX);

  // The source block comes back to its owner, whatever happened; a picture
  // written whole ends with the end opcode.
  if (source.spec.data == 0) abort();
  const auto* pict = static_cast<const uint8_t*>(fuzzsupport::Pointer(destination.data));
  if (result == 0 && (pict == nullptr || destination.length < 2 || pict[destination.length - 1] != 0xFF)) abort();
  RtFree(fuzzsupport::Pointer(destination.data));
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
