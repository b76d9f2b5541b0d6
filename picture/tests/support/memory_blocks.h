// For tests that hand the converter memory blocks: addresses as the 32-bit
// fields of the host's records carry them, a MemoryBlockSpec on a block, a
// zeroed options record, and a whole conversion from one memory block to
// another.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/stream.h"

namespace testsupport {

inline uint32_t AddressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
inline void* PointerOf(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// A MemoryBlockSpec on `length` bytes at `data` (an RtMalloc block, or 0).
inline MemoryBlockSpec MemorySpec(void* data, int32_t length) {
  MemoryBlockSpec spec{};
  spec.tag[0] = 0;
  spec.tag[1] = MEMORY_SPEC_TAG;
  spec.data = AddressOf(data);
  spec.length = length;
  return spec;
}

inline FilterOptions ZeroOptions() {
  FilterOptions options;
  memset(&options, 0, sizeof options);
  return options;
}

// Runs convert(source, destination, options) (ZRNSavePICT, ConvertPictToWmf)
// from a heap copy of `input` to an empty memory destination and returns its
// code; *output gets what the destination holds. Both blocks come back to
// the caller at close, and are freed here. With a budget, the heap may grow
// by only that much during the conversion.
template <typename Convert>
int16_t ConvertMemoryBlocks(Convert convert, const std::vector<uint8_t>& input, FilterOptions* options,
                            std::vector<uint8_t>* output, size_t budget = SIZE_MAX) {
  void* block = RtMalloc(input.empty() ? 1 : input.size());
  if (!input.empty()) memcpy(block, input.data(), input.size());
  MemoryBlockSpec source = MemorySpec(block, static_cast<int32_t>(input.size()));
  MemoryBlockSpec destination = MemorySpec(nullptr, 0);

  if (budget != SIZE_MAX) StandInSetMemoryLimit(StandInMemoryInUse() + budget);
  const int16_t code = convert(&source, &destination, options);
  if (budget != SIZE_MAX) StandInSetMemoryLimit(SIZE_MAX);
  // The source block comes back to its owner whatever happened.
  EXPECT_NE(source.data, 0u);
  RtFree(PointerOf(source.data));
  const uint8_t* out = static_cast<const uint8_t*>(PointerOf(destination.data));
  output->clear();
  if (out != nullptr) output->assign(out, out + destination.length);
  RtFree(PointerOf(destination.data));
  return code;
}

}  // namespace testsupport
