// Random writes, seeks, reads and tells on file, handle and memory streams,
// checked step by step against a plain byte vector, with a memory budget that
// holds only a few pages so the page cache must evict and reload.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "picture/model/stream.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kPage = STREAM_PAGE_SIZE;
// File-backed streams may never hold more loaded pages than this; Step counts them after each
// operation.
constexpr int kBudgetPages = 3;

// The expected contents and position. Positions are absolute (a handle
// stream's base offset included), as the stream keeps them.
struct Model {
  // Holds the whole file, including the bytes in front of a handle stream's base.
  Bytes data;
  // May lie past the end of the data after a seek; only a write that has bytes fills the gap.
  int64_t position = 0;
  int64_t base = 0;
};

enum class Form { kPath, kHandle, kMemory };

class StreamModelTest : public ::testing::TestWithParam<std::tuple<Form, uint32_t>> {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the real
    // name.
    std::string pattern = (fs::temp_directory_path() / "streammodelXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body before its own reset, so the limit is lifted here as
    // well.
    StandInSetMemoryLimit(SIZE_MAX);
    fs::remove_all(dir_);
  }

  fs::path dir_;
};

Bytes RandomBytes(std::mt19937& random, size_t length) {
  Bytes bytes(length);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

void WriteWholeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives a length in bytes, mixing tiny steps with ones that span pages. Callers divide by the item
// size and round down: 10 bytes in items of 3 make 3 items.
int32_t RandomLength(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return static_cast<int32_t>(random() % 16);
    case 1: return static_cast<int32_t>(random() % 600);
    case 2: return static_cast<int32_t>(random() % (2 * kPage));
    default: return static_cast<int32_t>(random() % 70000);
  }
}

// One random step on both the stream and the model.
void Step(std::mt19937& random, Stream* stream, Model& model, bool fileBacked) {
  // Taken before the step, so a write below still compares against the old size.
  const int64_t size = static_cast<int64_t>(model.data.size());
  switch (random() % 7) {
    case 0:
    case 1: {  // write
      const int32_t itemSize = 1 + static_cast<int32_t>(random() % 3);
      const int32_t count = RandomLength(random) / itemSize;
      const Bytes bytes = RandomBytes(random, static_cast<size_t>(itemSize * count));
      ASSERT_EQ(StreamWrite(bytes.data(), itemSize, count, stream), count);
      // An empty write must not grow the stream. With size 60 and position 100, going on would
      // extend the model to 100.
      if (bytes.empty()) break;
      const int64_t end = model.position + static_cast<int64_t>(bytes.size());
      // Writing past the end fills the gap with zeros: size 60, position 100 and 10 bytes give
      // size 110, with 60 to 99 zero.
      if (end > size) model.data.resize(static_cast<size_t>(end), 0);
      std::copy(bytes.begin(), bytes.end(), model.data.begin() + model.position);
      model.position = end;
      break;
    }
    case 2:
    case 3: {  // read
      const int32_t itemSize = 1 + static_cast<int32_t>(random() % 4);
      const int32_t count = RandomLength(random) / itemSize;
      // The extra byte keeps the guard check below in range even when the read is complete.
      Bytes got(static_cast<size_t>(itemSize * count) + 1, 0xA5);
      const int64_t available = std::max<int64_t>(0, size - model.position);
      // Counts bytes, a partial last item included. With 10 bytes left and 3 items of 4 wanted, 10
      // are copied, the call returns 2 and the position moves by 10.
      const int64_t copied = std::min<int64_t>(available, static_cast<int64_t>(itemSize) * count);
      ASSERT_EQ(StreamRead(got.data(), itemSize, count, stream), copied / itemSize);
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + copied, model.data.begin() + model.position))
          << "at " << model.position << " for " << copied;
      ASSERT_EQ(got[static_cast<size_t>(copied)], 0xA5) << "wrote past what it copied";
      model.position += copied;
      break;
    }
    case 4:
    case 5: {  // seek
      const int origin = static_cast<int>(random() % 3);
      // Origin 0 counts from the base, 1 from the current position and 2 from the end. With base
      // 512 and size 1000, target 700 is offset 188 from origin 0 and -300 from origin 2.
      const int64_t base = origin == 0 ? model.base : origin == 1 ? model.position : size;
      int64_t target = model.base + static_cast<int64_t>(random() % static_cast<uint32_t>(size + kPage + 1));
      if (random() % 16 == 0) target = -1 - static_cast<int64_t>(random() % 100);  // before the start
      const auto offset = static_cast<int32_t>(target - base);
      if (target < 0) {
        // The model's position stays put, so later steps also check that a refused seek moves
        // nothing.
        ASSERT_EQ(StreamSeek(stream, offset, origin), -1);
      } else {
        // Every stream here can write, so positions past the end are accepted.
        ASSERT_EQ(StreamSeek(stream, offset, origin), 0);
        model.position = target;
      }
      break;
    }
    default:
      // Tell leaves out the base: absolute position 700 with base 512 reads as 188.
      ASSERT_EQ(StreamTell(stream), model.position - model.base);
      break;
  }
  // Checked after every kind of step, so a seek past the end that changed the size would show up
  // at once.
  ASSERT_EQ(stream->size, static_cast<int32_t>(model.data.size()));
  if (fileBacked) {
    int loaded = 0;
    // A page with null pageData is in the table but not in memory.
    for (int32_t i = 0; i < stream->pageCount; ++i) loaded += stream->pages[i].pageData != nullptr;
    ASSERT_LE(loaded, kBudgetPages);
  }
}

// Opens a stream of the given form, applies the same operations to it and to the model, then
// closes it and compares the full contents. The seed fixes the sequence, so a failing case can be
// run again.
TEST_P(StreamModelTest, BehavesLikeAByteVector) {
  const auto [form, seed] = GetParam();
  std::mt19937 random(seed);
  const fs::path path = dir_ / "data";

  Model model;
  Stream* stream = nullptr;
  HFILE handle = HFILE_ERROR;
  // Must outlive the stream, since the final block and length are read from it after the close.
  MemoryBlockSpec spec{};
  const bool fileBacked = form != Form::kMemory;

  if (form == Form::kMemory) {
    const Bytes initial = RandomBytes(random, random() % 50000);
    spec.tag[1] = MEMORY_SPEC_TAG;
    spec.length = static_cast<int32_t>(initial.size());
    if (!initial.empty()) {
      void* block = RtMalloc(initial.size());
      ASSERT_NE(block, nullptr);
      std::memcpy(block, initial.data(), initial.size());
      spec.data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    }
    model.data = initial;
    stream = StreamOpen(&spec, "rbm+");
  } else {
    // At least 512 bytes, so the handle form's start offset never lies past the end.
    const Bytes initial = RandomBytes(random, 512 + random() % (4 * kPage));
    WriteWholeFile(path, initial);
    model.data = initial;
    if (form == Form::kHandle) {
      handle = _lopen(path.c_str(), OF_READWRITE);
      ASSERT_NE(handle, HFILE_ERROR);
      uint8_t handleSpec[10] = {0, HANDLE_SPEC_TAG};
      const int32_t start = 512;
      // The handle sits at byte 2 and the start offset at byte 6, four bytes each. StreamOpen gets
      // the address after the two tag bytes, with no mode.
      std::memcpy(handleSpec + 2, &handle, 4);
      std::memcpy(handleSpec + 6, &start, 4);
      stream = StreamOpen(handleSpec + 2, nullptr);
      model.base = model.position = start;
    } else if (random() % 2 == 0) {
      stream = StreamOpen(path.c_str(), "rb+");
    } else {
      stream = StreamOpen(path.c_str(), "wb+");  // starts from an empty file
      model.data.clear();
    }
    // Room for a few pages and the page table, but not for one page more.
    StandInSetMemoryLimit(StandInMemoryInUse() + kBudgetPages * kPage + 30000);
  }
  ASSERT_NE(stream, nullptr);

  // Grow well past the budget first, then mix everything.
  const Bytes start = RandomBytes(random, 6 * kPage + random() % kPage);
  // Six to seven pages against a budget of three, so written pages must be evicted before the
  // random steps begin.
  ASSERT_EQ(StreamWrite(start.data(), 1, static_cast<int32_t>(start.size()), stream),
            static_cast<int32_t>(start.size()));
  if (model.position + static_cast<int64_t>(start.size()) > static_cast<int64_t>(model.data.size()))
    model.data.resize(model.position + start.size());
  std::copy(start.begin(), start.end(), model.data.begin() + model.position);
  model.position += static_cast<int64_t>(start.size());

  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    Step(random, stream, model, fileBacked);
    // A failed ASSERT inside Step returns only from Step, so the loop has to stop itself.
    if (HasFatalFailure()) break;
  }
  StandInSetMemoryLimit(SIZE_MAX);
  ASSERT_EQ(StreamClose(stream), 0);

  if (form == Form::kMemory) {
    ASSERT_EQ(spec.length, static_cast<int32_t>(model.data.size()));
    // The address is taken from the spec again, since the block may have moved as the stream grew.
    auto* block = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(spec.data));
    EXPECT_TRUE(std::equal(model.data.begin(), model.data.end(), block));
    RtFree(block);
  } else {
    if (handle != HFILE_ERROR) {
      // Closing the stream leaves the caller's handle open, so this close must still succeed.
      EXPECT_EQ(_lclose(handle), 0);
    }
    // For a handle stream this also checks that the 512 bytes before its base are untouched.
    EXPECT_EQ(ReadWholeFile(path), model.data);
  }
}

// Three forms with six seeds each make 18 runs.
INSTANTIATE_TEST_SUITE_P(Forms, StreamModelTest,
                         ::testing::Combine(::testing::Values(Form::kPath, Form::kHandle, Form::kMemory),
                                            ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u)));

}  // namespace
