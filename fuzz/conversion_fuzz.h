// One input through one of the picture converter's whole conversions,
// memory block to memory block, as both conversion fuzz programs run it:
// with a heap budget, with or without options, and the checks that hold
// after any input (the source block handed back, no file left behind).
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include "fuzz/fuzz_support.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/model/stream.h"

namespace fuzzsupport {

// What one input may add to the converter's heap. A few bytes can announce
// an image of tens of megabytes (a bitmap record, a pixel map whose rows
// are shorter than its bounds); under AddressSanitizer every step by which
// the memory destination grows copies the whole block, so such inputs would
// take a minute each. Past the budget they end with ERR_NO_MEMORY, which
// fuzzes the out-of-memory paths too.
constexpr size_t kConversionHeapBudget = 8u << 20;

// Progress is asked for with the options; the answer never cancels, so the
// whole conversion runs.
inline int16_t __attribute__((stdcall)) IgnoreProgress(uint32_t) { return 0; }

// Runs convert(source, destination, options) on the input, with `options`
// (given a progress hook) on inputs of odd size and none on the others, and
// hands the result to check(code, bytes, length) before it is freed.
template <typename Convert, typename Check>
void RunConversion(const uint8_t* data, size_t size, Convert convert, FilterOptions* options, Check check) {
  if (size > (1u << 20)) return;
  InputBlock source(data, size);
  if (!source.ok()) return;
  MemoryBlockSpec destination{};
  destination.tag[1] = MEMORY_SPEC_TAG;
  options->progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&IgnoreProgress));
  const bool withOptions = (size & 1) != 0;

  StandInSetMemoryLimit(StandInMemoryInUse() + kConversionHeapBudget);
  const int16_t result = convert(&source.spec, &destination, withOptions ? options : nullptr);
  StandInSetMemoryLimit(SIZE_MAX);

  // The source block comes back to its owner, whatever happened.
  if (source.spec.data == 0) abort();
  check(result, static_cast<const uint8_t*>(Pointer(destination.data)), destination.length);
  RtFree(Pointer(destination.data));
  CheckNothingLeftBehind();
}

}  // namespace fuzzsupport
