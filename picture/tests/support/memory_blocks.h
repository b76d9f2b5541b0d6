// For tests that hand the converter memory blocks or open files: addresses
// as the 32-bit fields of the host's records carry them, a MemoryBlockSpec on
// a block, a zeroed options record, and whole conversions from one memory
// block to another and from one file handle to another.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/model/stream.h"
#include "testsupport/temp_dir.h"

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
// by only that much during the conversion. With stale bytes, the destination
// is a block of that many bytes 0xEE instead, as a caller's reused block.
template <typename Convert>
int16_t ConvertMemoryBlocks(Convert convert, const std::vector<uint8_t>& input, FilterOptions* options,
                            std::vector<uint8_t>* output, size_t budget = SIZE_MAX, size_t staleBytes = 0) {
  void* block = RtMalloc(input.empty() ? 1 : input.size());
  if (!input.empty()) memcpy(block, input.data(), input.size());
  MemoryBlockSpec source = MemorySpec(block, static_cast<int32_t>(input.size()));
  void* stale = nullptr;
  if (staleBytes > 0) {
    stale = RtMalloc(staleBytes);
    memset(stale, 0xEE, staleBytes);
  }
  MemoryBlockSpec destination = MemorySpec(stale, static_cast<int32_t>(staleBytes));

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

// Runs convert(source, destination, 0) over HandleSpecs: `input` stands in
// a file after 100 bytes of something else, the output goes into a file
// after 64 bytes (0x33) that stay. Both handles must still be open after the
// conversion (the caller's); *written gets the whole destination file.
template <typename Convert>
int16_t ConvertBetweenHandles(Convert convert, const std::vector<uint8_t>& input, const TempDir& dir,
                              std::vector<uint8_t>* written) {
  const std::string handled = dir.File("handled.bin"), target = dir.File("written.bin");
  std::vector<uint8_t> prefixed(100 + input.size(), 0x5A);
  std::copy(input.begin(), input.end(), prefixed.begin() + 100);
  EXPECT_TRUE(WriteFileBytes(handled, prefixed));
  EXPECT_TRUE(WriteFileBytes(target, std::vector<uint8_t>(64, 0x33)));
  const HFILE in = _lopen(handled.c_str(), OF_READ);
  const HFILE out = _lopen(target.c_str(), OF_READWRITE);
  EXPECT_NE(in, HFILE_ERROR);
  EXPECT_NE(out, HFILE_ERROR);
  HandleSpec sourceSpec = {{0, HANDLE_SPEC_TAG}, in, 100};
  HandleSpec destinationSpec = {{0, HANDLE_SPEC_TAG}, out, 64};
  const int16_t code = convert(&sourceSpec, &destinationSpec, nullptr);
  // The caller's handles stay open.
  EXPECT_EQ(_lclose(in), 0);
  EXPECT_EQ(_lclose(out), 0);
  *written = ReadFileBytes(target);
  return code;
}

}  // namespace testsupport
