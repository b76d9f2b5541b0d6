// The stream layer's contract: modes, open forms, memory growth, seeks, short
// reads, truncation, write-back failures and argument checks.
#include "picture/model/stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "picture/tests/support/memory_blocks.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MemorySpec;

using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "streamXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    StandInSetMemoryLimit(SIZE_MAX);
    fs::remove_all(dir_);
  }

  std::string PathOf(const char* name) const { return (dir_ / name).string(); }

  std::string MakeFile(const char* name, const Bytes& bytes) const {
    std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

HandleSpec HandleSpecFor(HFILE handle, int32_t startOffset) {
  HandleSpec spec{};
  spec.tag[0] = 0;
  spec.tag[1] = HANDLE_SPEC_TAG;
  spec.handle = handle;
  spec.startOffset = startOffset;
  return spec;
}

// What the converters pass: the address of the byte after the tag.
Stream* OpenHandle(HandleSpec& spec) { return StreamOpen(reinterpret_cast<uint8_t*>(&spec) + 2, nullptr); }

uint8_t* BlockOf(const MemoryBlockSpec& spec) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(spec.data));
}

TEST(StreamModeTest, ParsesTheModeStrings) {
  struct Case {
    const char* mode;
    int32_t bits;
  } const cases[] = {
      {"rb", STREAM_READ},
      {"Rb", STREAM_READ},  // one character is a mode letter as written
      {"RB", -1},           // none is
      {"WB", -1},
      {"wB", STREAM_WRITE},
      {"r", STREAM_READ},
      {"rt", STREAM_READ},
      {"rb+", STREAM_UPDATE},
      {"r+b", STREAM_UPDATE},
      {"wb", STREAM_WRITE},
      {"wb+", STREAM_UPDATE},
      {"a", STREAM_APPEND},
      {"ab", STREAM_APPEND},
      {"a+", STREAM_APPEND_UPDATE},
      {"rbm", STREAM_READ | STREAM_MEMORY},
      {"rbM", STREAM_READ | STREAM_MEMORY},
      {"wbm", STREAM_WRITE | STREAM_MEMORY},
      {"wbm+", STREAM_UPDATE | STREAM_MEMORY},
      {"rbp", STREAM_READ | STREAM_AT_OFFSET},
      {"", -1},
      {"rbbbb", -1},  // longer than 4
      {"xyz", -1},
      {"br", -1},     // must start with a, r or w
      {"+r", -1},
      {"p", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseStreamMode(c.mode), c.bits) << '"' << c.mode << '"';
  EXPECT_EQ(ParseStreamMode(nullptr), -1);
}

TEST_F(StreamTest, OpenRefusesWhatItCannotServe) {
  const std::string missing = PathOf("missing");
  EXPECT_EQ(StreamOpen(missing.c_str(), "rb"), nullptr);
  EXPECT_EQ(StreamOpen(missing.c_str(), "wb"), nullptr);  // paths are opened, not created
  EXPECT_EQ(StreamOpen(missing.c_str(), "wb+"), nullptr);
  EXPECT_FALSE(fs::exists(missing));
  const std::string existing = MakeFile("existing", Pattern(10, 1));
  EXPECT_EQ(StreamOpen(existing.c_str(), "RB"), nullptr);
  EXPECT_EQ(StreamOpen(nullptr, "rb"), nullptr);
  EXPECT_EQ(StreamOpen(dir_.string().c_str(), "rb"), nullptr);

  // A memory mode on a path is no memory block: refused, not dereferenced.
  EXPECT_EQ(StreamOpen(existing.c_str(), "rbm"), nullptr);
  MemoryBlockSpec negative = MemorySpec(nullptr, -1);
  EXPECT_EQ(StreamOpen(&negative, "rbm"), nullptr);

  HandleSpec zero = HandleSpecFor(0, 0);
  EXPECT_EQ(OpenHandle(zero), nullptr);
  HFILE handle = _lopen(existing.c_str(), OF_READ);
  ASSERT_NE(handle, HFILE_ERROR);
  HandleSpec before = HandleSpecFor(handle, -1);
  EXPECT_EQ(OpenHandle(before), nullptr);
  _lclose(handle);
  HandleSpec closed = HandleSpecFor(handle, 0);
  EXPECT_EQ(OpenHandle(closed), nullptr);
}

TEST_F(StreamTest, AppendCreatesAndAlwaysWritesAtTheEnd) {
  const std::string path = PathOf("log");
  Stream* stream = StreamOpen(path.c_str(), "ab");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamWrite("abc", 1, 3, stream), 3);
  ASSERT_EQ(StreamSeek(stream, 0, 0), 0);
  EXPECT_EQ(StreamWrite("de", 1, 2, stream), 2);
  char byte;
  EXPECT_EQ(StreamRead(&byte, 1, 1, stream), -1);  // "a" refuses reading
  ASSERT_EQ(StreamClose(stream), 0);
  EXPECT_EQ(FileBytes(path), (Bytes{'a', 'b', 'c', 'd', 'e'}));
}

TEST_F(StreamTest, DirectionsAndArgumentsAreChecked) {
  const std::string path = MakeFile("data", Pattern(100, 3));
  StreamPtr reader(StreamOpen(path.c_str(), "rb"));
  StreamPtr writer(StreamOpen(path.c_str(), "rb+"));
  ASSERT_TRUE(reader && writer);
  Bytes buffer(64);
  EXPECT_EQ(StreamWrite(buffer.data(), 1, 1, reader.get()), -1);
  EXPECT_EQ(StreamRead(buffer.data(), 0, 5, reader.get()), 0);
  EXPECT_EQ(StreamWrite(buffer.data(), 0, 5, writer.get()), 0);
  for (Stream* stream : {reader.get(), writer.get()}) {
    EXPECT_EQ(StreamRead(buffer.data(), -1, 5, stream), -1);
    EXPECT_EQ(StreamRead(buffer.data(), 4, -2, stream), -1);
    EXPECT_EQ(StreamRead(nullptr, 1, 5, stream), -1);
    EXPECT_EQ(StreamTell(stream), 0);
  }
  EXPECT_EQ(StreamWrite(buffer.data(), -1, 5, writer.get()), -1);
  EXPECT_EQ(StreamWrite(buffer.data(), 4, -2, writer.get()), -1);
  EXPECT_EQ(StreamWrite(nullptr, 1, 5, writer.get()), -1);
  // A product of size and count that does not fit 32 bits writes nothing.
  EXPECT_EQ(StreamWrite(buffer.data(), 65536, 65536, writer.get()), -1);
  EXPECT_EQ(StreamTell(writer.get()), 0);
  EXPECT_EQ(StreamTell(nullptr), -1);
  EXPECT_EQ(StreamClose(nullptr), -1);
  EXPECT_EQ(StreamSeek(nullptr, 0, 0), -1);

  // Whole items only: 100 bytes are 33 items of 3, and the position moves by 99.
  EXPECT_EQ(StreamRead(buffer.data(), 3, 21, reader.get()), 21);
  EXPECT_EQ(StreamRead(buffer.data(), 3, 20, reader.get()), 12);
  EXPECT_EQ(StreamTell(reader.get()), 100);
  EXPECT_EQ(StreamRead(buffer.data(), 1, 1, reader.get()), 0);
}

TEST_F(StreamTest, ReadingPastTheEndCopiesWhatThereIs) {
  const Bytes content = Pattern(70000, 9);
  const std::string path = MakeFile("data", content);
  StreamPtr stream(StreamOpen(path.c_str(), "rb"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->size, 70000);
  ASSERT_EQ(StreamSeek(stream.get(), -1, 2), 0);
  uint8_t pair[2] = {};
  EXPECT_EQ(StreamRead(pair, 2, 1, stream.get()), 0);  // one byte copied, no whole item
  EXPECT_EQ(pair[0], content.back());
  EXPECT_EQ(StreamTell(stream.get()), 70000);

  // Beyond the end of a read-only stream: refused, yet the position moves.
  EXPECT_EQ(StreamSeek(stream.get(), 10, 2), -1);
  EXPECT_EQ(StreamTell(stream.get()), 70010);
  EXPECT_EQ(StreamRead(pair, 1, 2, stream.get()), 0);
  EXPECT_EQ(StreamSeek(stream.get(), -5, 0), -1);
  EXPECT_EQ(StreamTell(stream.get()), 70010);
  EXPECT_EQ(StreamSeek(stream.get(), 32760, 7), 0);  // unknown origins count from the start

  Bytes across(20);
  EXPECT_EQ(StreamRead(across.data(), 1, 20, stream.get()), 20);  // spans two pages
  EXPECT_TRUE(std::equal(across.begin(), across.end(), content.begin() + 32760));
}

TEST_F(StreamTest, HandleStreamCountsFromItsStartOffset) {
  const Bytes content = Pattern(2000, 5);
  const std::string path = MakeFile("data", content);
  HFILE handle = _lopen(path.c_str(), OF_READWRITE);
  ASSERT_NE(handle, HFILE_ERROR);
  HandleSpec spec = HandleSpecFor(handle, 512);
  Stream* stream = OpenHandle(spec);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->mode, STREAM_AT_OFFSET | STREAM_UPDATE);
  EXPECT_EQ(stream->size, 2000);  // the whole file
  EXPECT_EQ(stream->name, nullptr);
  EXPECT_EQ(StreamTell(stream), 0);
  ASSERT_EQ(StreamSeek(stream, 10, 0), 0);
  EXPECT_EQ(stream->position, 522);
  EXPECT_EQ(StreamTell(stream), 10);
  uint8_t byte = 0;
  ASSERT_EQ(StreamRead(&byte, 1, 1, stream), 1);
  EXPECT_EQ(byte, content[522]);
  ASSERT_EQ(StreamSeek(stream, 0, 2), 0);
  EXPECT_EQ(StreamTell(stream), 2000 - 512);
  EXPECT_EQ(StreamWrite("xyz", 1, 3, stream), 3);
  ASSERT_EQ(StreamClose(stream), 0);

  // The caller's handle is still open, and the file kept what lay before and after.
  EXPECT_EQ(_llseek(handle, 0, 2), 2003);
  EXPECT_EQ(_lclose(handle), 0);
  Bytes expected = content;
  expected.insert(expected.end(), {'x', 'y', 'z'});
  EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(StreamTest, WritingOpensTruncateExceptUpdateAndHandles) {
  struct Case {
    const char* mode;
    bool keepsTail;
  } const cases[] = {{"wb", false}, {"wb+", false}, {"w", false}, {"rb+", true}, {"r+", true}};
  const Bytes old = Pattern(100000, 11);
  const Bytes fresh = Pattern(10, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string path = MakeFile("out", old);
    Stream* stream = StreamOpen(path.c_str(), c.mode);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->size, c.keepsTail ? 100000 : 0);
    EXPECT_EQ(StreamWrite(fresh.data(), 1, 10, stream), 10);
    ASSERT_EQ(StreamClose(stream), 0);
    Bytes expected = fresh;
    if (c.keepsTail) expected.insert(expected.end(), old.begin() + 10, old.end());
    EXPECT_EQ(FileBytes(path), expected);
  }

  // A handle stream writes into the caller's file from its offset: the tail stays.
  const std::string path = MakeFile("out", old);
  HFILE handle = _lopen(path.c_str(), OF_READWRITE);
  ASSERT_NE(handle, HFILE_ERROR);
  HandleSpec spec = HandleSpecFor(handle, 0);
  Stream* stream = OpenHandle(spec);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamWrite(fresh.data(), 1, 10, stream), 10);
  ASSERT_EQ(StreamClose(stream), 0);
  _lclose(handle);
  Bytes expected = fresh;
  expected.insert(expected.end(), old.begin() + 10, old.end());
  EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(StreamTest, MemoryBlockGrowsInStepsOf32768) {
  struct Case {
    int32_t written;
    int32_t capacity;
  } const cases[] = {{1, 32767}, {32767, 32767}, {32768, 65535}, {40000, 65535}, {65535, 65535},
                     {65536, 98303}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    MemoryBlockSpec spec = MemorySpec(nullptr, 0);
    Stream* stream = StreamOpen(&spec, "wbm");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->handle, STREAM_MEMORY_HANDLE);
    EXPECT_EQ(stream->name, &spec);
    const Bytes data = Pattern(static_cast<size_t>(c.written), 3);
    EXPECT_EQ(StreamWrite(data.data(), 1, c.written, stream), c.written);
    EXPECT_EQ(stream->pageSize, c.capacity);
    ASSERT_EQ(StreamClose(stream), 0);
    ASSERT_NE(spec.data, 0u);
    EXPECT_EQ(spec.length, c.written);
    EXPECT_EQ(0, std::memcmp(BlockOf(spec), data.data(), data.size()));
    RtFree(BlockOf(spec));
  }
}

TEST_F(StreamTest, MemoryStreamOverTheCallersBlock) {
  auto* block = static_cast<uint8_t*>(RtMalloc(10));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "0123456789", 10);
  MemoryBlockSpec spec = MemorySpec(block, 10);
  Stream* stream = StreamOpen(&spec, "rbm+");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(spec.data, 0u);  // taken over
  EXPECT_EQ(stream->size, 10);
  EXPECT_EQ(stream->pageSize, 32767);

  // Any non-negative position is accepted; nothing is there to read.
  char text[16] = {};
  EXPECT_EQ(StreamSeek(stream, 100, 0), 0);
  EXPECT_EQ(StreamRead(text, 1, 1, stream), 0);
  EXPECT_EQ(StreamSeek(stream, -1, 0), -1);
  EXPECT_EQ(StreamTell(stream), 100);

  // Writing beyond the caller's 10 bytes stays inside what the stream owns, and
  // the skipped bytes are zeros.
  ASSERT_EQ(StreamSeek(stream, 5, 0), 0);
  const Bytes data = Pattern(1000, 77);
  EXPECT_EQ(StreamWrite(data.data(), 1, 1000, stream), 1000);
  ASSERT_EQ(StreamSeek(stream, 2000, 0), 0);
  EXPECT_EQ(StreamWrite("end", 1, 3, stream), 3);
  ASSERT_EQ(StreamSeek(stream, 0, 0), 0);
  EXPECT_EQ(StreamRead(text, 1, 5, stream), 5);
  EXPECT_EQ(std::string(text, 5), "01234");
  ASSERT_EQ(StreamClose(stream), 0);

  ASSERT_NE(spec.data, 0u);
  ASSERT_EQ(spec.length, 2003);
  const uint8_t* result = BlockOf(spec);
  EXPECT_EQ(0, std::memcmp(result, "01234", 5));
  EXPECT_EQ(0, std::memcmp(result + 5, data.data(), 1000));
  for (int i = 1005; i < 2000; ++i) ASSERT_EQ(result[i], 0) << i;
  EXPECT_EQ(0, std::memcmp(result + 2000, "end", 3));
  RtFree(BlockOf(spec));
}

// A "w" mode over a caller's block starts it empty, as it truncates a file:
// a shorter result never comes back with the old length and tail. An update
// mode keeps the data.
TEST_F(StreamTest, WritingModeOverABlockStartsItEmpty) {
  struct Case {
    const char* mode;
    int32_t length;  // after writing "abc" at the start
  } cases[] = {{"wbm", 3}, {"wbm+", 3}, {"rbm+", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto* block = static_cast<uint8_t*>(RtMalloc(10));
    std::memcpy(block, "0123456789", 10);
    MemoryBlockSpec spec = MemorySpec(block, 10);
    Stream* stream = StreamOpen(&spec, c.mode);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(StreamWrite("abc", 1, 3, stream), 3);
    ASSERT_EQ(StreamClose(stream), 0);
    EXPECT_EQ(spec.length, c.length);
    EXPECT_EQ(0, std::memcmp(BlockOf(spec), "abc", 3));
    RtFree(BlockOf(spec));
  }
}

TEST_F(StreamTest, MemoryStreamReadsAndReleases) {
  // A read-only stream keeps the caller's block as it is and hands it back.
  auto* block = static_cast<uint8_t*>(RtMalloc(4));
  std::memcpy(block, "abcd", 4);
  MemoryBlockSpec spec = MemorySpec(block, 4);
  Stream* stream = StreamOpen(&spec, "rbm");
  ASSERT_NE(stream, nullptr);
  char text[8] = {};
  EXPECT_EQ(StreamWrite("x", 1, 1, stream), -1);
  EXPECT_EQ(StreamRead(text, 1, 8, stream), 4);
  EXPECT_EQ(std::string(text, 4), "abcd");
  ASSERT_EQ(StreamClose(stream), 0);
  EXPECT_EQ(BlockOf(spec), block);
  EXPECT_EQ(spec.length, 4);

  // A release word makes the close free the block; it is not handed back too.
  const size_t inUse = StandInMemoryInUse();
  spec.release = 1;
  stream = StreamOpen(&spec, "rbm");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(StreamClose(stream), 0);
  EXPECT_EQ(spec.data, 0u);
  EXPECT_EQ(spec.length, 0);
  EXPECT_EQ(StandInMemoryInUse(), inUse - 4);

  // A stream with no block reads nothing; a wrong tag is no memory block.
  MemoryBlockSpec empty = MemorySpec(nullptr, 0);
  stream = StreamOpen(&empty, "rbm");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamRead(text, 1, 1, stream), 0);
  ASSERT_EQ(StreamClose(stream), 0);
  EXPECT_EQ(empty.data, 0u);
  MemoryBlockSpec wrongTag = MemorySpec(nullptr, 0);
  wrongTag.tag[1] = 'x';
  EXPECT_EQ(StreamOpen(&wrongTag, "rbm"), nullptr);
}

TEST_F(StreamTest, MemoryStreamThatCannotGrowFailsTheWrite) {
  MemoryBlockSpec spec = MemorySpec(nullptr, 0);
  Stream* stream = StreamOpen(&spec, "wbm");
  ASSERT_NE(stream, nullptr);
  StandInSetMemoryLimit(StandInMemoryInUse() + 40000);
  const Bytes data = Pattern(40000, 1);
  EXPECT_EQ(StreamWrite(data.data(), 1, 30000, stream), 30000);
  EXPECT_EQ(StreamWrite(data.data(), 1, 10000, stream), -1);  // needs 65535
  EXPECT_EQ(StreamTell(stream), 30000);
  StandInSetMemoryLimit(SIZE_MAX);
  ASSERT_EQ(StreamClose(stream), 0);
  EXPECT_EQ(spec.length, 30000);
  RtFree(BlockOf(spec));

  // Taking over a small block for writing needs it at full capacity; without
  // the memory the open fails and the block stays with the caller.
  auto* block = static_cast<uint8_t*>(RtMalloc(10));
  MemoryBlockSpec small = MemorySpec(block, 10);
  StandInSetMemoryLimit(StandInMemoryInUse() + 1000);
  EXPECT_EQ(StreamOpen(&small, "wbm"), nullptr);
  EXPECT_EQ(BlockOf(small), block);
  StandInSetMemoryLimit(SIZE_MAX);
  RtFree(block);

  // A block already allocated at full capacity is used as it is.
  block = static_cast<uint8_t*>(RtMalloc(32767));
  MemoryBlockSpec roomy = MemorySpec(block, 10);
  StandInSetMemoryLimit(StandInMemoryInUse() + 1000);
  stream = StreamOpen(&roomy, "wbm");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamWrite(data.data(), 1, 32767, stream), 32767);
  StandInSetMemoryLimit(SIZE_MAX);
  ASSERT_EQ(StreamClose(stream), 0);
  EXPECT_EQ(BlockOf(roomy), block);
  EXPECT_EQ(roomy.length, 32767);
  RtFree(block);
}

TEST_F(StreamTest, PositionsNearTheTopOfTheRangeNeitherAliasNorOverflow) {
  const std::string path = MakeFile("sparse", {});
  Stream* stream = StreamOpen(path.c_str(), "wb+");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamWrite("A", 1, 1, stream), 1);
  // Page 65536: its index would be 0 in 16 bits.
  const int32_t far = 65536 * 32767 + 10;
  ASSERT_EQ(StreamSeek(stream, far, 0), 0);
  EXPECT_EQ(StreamWrite("B", 1, 1, stream), 1);
  char byte = 0;
  ASSERT_EQ(StreamSeek(stream, 0, 0), 0);
  ASSERT_EQ(StreamRead(&byte, 1, 1, stream), 1);
  EXPECT_EQ(byte, 'A');
  ASSERT_EQ(StreamSeek(stream, far, 0), 0);
  ASSERT_EQ(StreamRead(&byte, 1, 1, stream), 1);
  EXPECT_EQ(byte, 'B');

  const int32_t top = std::numeric_limits<int32_t>::max();
  ASSERT_EQ(StreamSeek(stream, top - 5, 0), 0);
  EXPECT_EQ(StreamWrite("0123456789", 1, 10, stream), -1);
  EXPECT_EQ(StreamSeek(stream, top, 1), -1);
  EXPECT_EQ(StreamTell(stream), top - 5);
  ASSERT_EQ(StreamClose(stream), 0);
  EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(far) + 1);

  MemoryBlockSpec spec = MemorySpec(nullptr, 0);
  stream = StreamOpen(&spec, "wbm");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(StreamSeek(stream, top - 5, 0), 0);
  EXPECT_EQ(StreamWrite("0123456789", 1, 10, stream), -1);
  ASSERT_EQ(StreamClose(stream), 0);
  RtFree(BlockOf(spec));
}

TEST_F(StreamTest, ShortPageLoadEndsTheData) {
  const Bytes content = Pattern(100000, 21);
  const std::string path = MakeFile("data", content);
  StreamPtr stream(StreamOpen(path.c_str(), "rb"));
  ASSERT_TRUE(stream);
  uint8_t byte;
  ASSERT_EQ(StreamRead(&byte, 1, 1, stream.get()), 1);
  // The file shrinks underneath: the page that now loads short serves no
  // bytes past the file's real end.
  fs::resize_file(path, 40000);
  ASSERT_EQ(StreamSeek(stream.get(), 35000, 0), 0);
  Bytes buffer(10000, 0xEE);
  EXPECT_EQ(StreamRead(buffer.data(), 1, 10000, stream.get()), 5000);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 5000, content.begin() + 35000));
  EXPECT_EQ(StreamTell(stream.get()), 40000);
  EXPECT_EQ(stream->size, 40000);
  EXPECT_EQ(StreamSeek(stream.get(), 70000, 0), -1);
  EXPECT_EQ(StreamRead(buffer.data(), 1, 10, stream.get()), 0);
}

TEST_F(StreamTest, BytesSkippedBySeeksReadAsZeros) {
  // Page 1 lies wholly beyond what the file holds on disk until page 3 is
  // written back: it reads as zeros and the data does not end there.
  const std::string path = MakeFile("data", {});
  Stream* stream = StreamOpen(path.c_str(), "wb+");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamWrite("A", 1, 1, stream), 1);
  ASSERT_EQ(StreamSeek(stream, 3 * 32767 + 5, 0), 0);
  EXPECT_EQ(StreamWrite("B", 1, 1, stream), 1);
  Bytes hole(40000, 0xEE);
  ASSERT_EQ(StreamSeek(stream, 1, 0), 0);
  EXPECT_EQ(StreamRead(hole.data(), 1, 40000, stream), 40000);
  EXPECT_EQ(std::count(hole.begin(), hole.end(), 0), 40000);
  EXPECT_EQ(stream->size, 3 * 32767 + 6);
  ASSERT_EQ(StreamClose(stream), 0);
  Bytes expected(3 * 32767 + 6, 0);
  expected.front() = 'A';
  expected.back() = 'B';
  EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(StreamTest, FailedWriteBackSurfacesAtClose) {
  const std::string path = MakeFile("data", Pattern(1000, 4));
  HFILE handle = _lopen(path.c_str(), OF_READWRITE);
  ASSERT_NE(handle, HFILE_ERROR);
  HandleSpec spec = HandleSpecFor(handle, 0);
  Stream* stream = OpenHandle(spec);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(StreamWrite("data", 1, 4, stream), 4);
  ASSERT_EQ(_lclose(handle), 0);  // gone before the page is written back
  EXPECT_EQ(StreamClose(stream), -1);
}

TEST_F(StreamTest, FailedEvictionKeepsTheDataAndTheFailure) {
  // A handle that cannot write: every write-back fails. With room for two
  // pages, the dirty page 0 cannot give up its buffer to page 2, so that read
  // comes up short; page 0 stays dirty and the close still reports the loss.
  const Bytes content = Pattern(3 * 32767, 8);
  const std::string path = MakeFile("data", content);
  HFILE handle = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(handle, HFILE_ERROR);
  HandleSpec spec = HandleSpecFor(handle, 0);
  Stream* stream = OpenHandle(spec);
  ASSERT_NE(stream, nullptr);
  StandInSetMemoryLimit(StandInMemoryInUse() + 2 * 32767 + 1024);
  EXPECT_EQ(StreamWrite("data", 1, 4, stream), 4);
  uint8_t byte = 0;
  ASSERT_EQ(StreamSeek(stream, 40000, 0), 0);
  EXPECT_EQ(StreamRead(&byte, 1, 1, stream), 1);
  ASSERT_EQ(StreamSeek(stream, 70000, 0), 0);
  EXPECT_EQ(StreamRead(&byte, 1, 1, stream), 0);
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(StreamRead(&byte, 1, 1, stream), 1);
  EXPECT_EQ(byte, content[70000]);
  EXPECT_EQ(StreamClose(stream), -1);
  EXPECT_EQ(_lclose(handle), 0);
  EXPECT_EQ(FileBytes(path), content);
}

TEST_F(StreamTest, LeastRecentlyUsedPageGivesUpItsBuffer) {
  const Bytes content = Pattern(4 * 32767, 2);
  const std::string path = MakeFile("data", content);
  Stream* stream = StreamOpen(path.c_str(), "rb+");
  ASSERT_NE(stream, nullptr);
  StandInSetMemoryLimit(StandInMemoryInUse() + 2 * 32767 + 1024);
  uint8_t byte = 0;
  const auto touch = [&](int32_t at) {
    ASSERT_EQ(StreamSeek(stream, at, 0), 0);
    ASSERT_EQ(StreamRead(&byte, 1, 1, stream), 1);
    ASSERT_EQ(byte, content[static_cast<size_t>(at)]);
  };
  touch(10);              // page 0
  ASSERT_EQ(StreamSeek(stream, 32767 + 5, 0), 0);
  ASSERT_EQ(StreamWrite("new", 1, 3, stream), 3);  // page 1, dirty
  touch(20);              // page 0 again: page 1 is now the oldest
  touch(2 * 32767 + 1);   // page 2 takes page 1's buffer, after writing it back
  EXPECT_NE(stream->pages[0].pageData, nullptr);
  EXPECT_EQ(stream->pages[1].pageData, nullptr);
  EXPECT_NE(stream->pages[2].pageData, nullptr);
  touch(3 * 32767 + 7);   // page 3 takes page 0's
  EXPECT_EQ(stream->pages[0].pageData, nullptr);
  ASSERT_EQ(StreamSeek(stream, 32767 + 4, 0), 0);
  uint8_t text[5] = {};
  ASSERT_EQ(StreamRead(text, 1, 5, stream), 5);  // page 1 back from the file
  EXPECT_EQ(0, std::memcmp(text + 1, "new", 3));
  StandInSetMemoryLimit(SIZE_MAX);
  ASSERT_EQ(StreamClose(stream), 0);
  Bytes expected = content;
  std::memcpy(expected.data() + 32767 + 5, "new", 3);
  EXPECT_EQ(FileBytes(path), expected);
}

}  // namespace

namespace {

int LoadedPages(const Stream* stream) {
  int loaded = 0;
  for (int32_t i = 0; i < stream->pageCount; ++i) loaded += stream->pages[i].pageData != nullptr;
  return loaded;
}

// A readable file stream holds a bounded set of pages however large the file
// grows, so a conversion does not keep its whole source and output in memory;
// the pages given up come back from the file intact. A write-only stream
// cannot read a page back and keeps them all.
TEST_F(StreamTest, ReadableStreamsKeepABoundedSetOfPages) {
  constexpr int32_t kPages = 3 * STREAM_MAX_LOADED_PAGES;
  const Bytes content = Pattern(static_cast<size_t>(kPages) * 32767 + 100, 9);
  for (const char* mode : {"wb+", "wb"}) {
    SCOPED_TRACE(mode);
    const std::string path = MakeFile("out", {});  // writing opens create nothing
    Stream* stream = StreamOpen(path.c_str(), mode);
    ASSERT_NE(stream, nullptr);
    for (size_t at = 0; at < content.size(); at += 1000) {
      const int32_t n = static_cast<int32_t>(std::min<size_t>(1000, content.size() - at));
      ASSERT_EQ(StreamWrite(content.data() + at, 1, n, stream), n);
    }
    const bool readable = std::strcmp(mode, "wb+") == 0;
    EXPECT_EQ(LoadedPages(stream), readable ? STREAM_MAX_LOADED_PAGES : kPages + 1);
    if (readable) {
      // Back to the start (written back and given up long ago) and over it.
      ASSERT_EQ(StreamSeek(stream, 5, 0), 0);
      uint8_t head[4] = {};
      ASSERT_EQ(StreamRead(head, 1, 4, stream), 4);
      EXPECT_EQ(0, std::memcmp(head, content.data() + 5, 4));
      ASSERT_EQ(StreamSeek(stream, 32767 - 2, 0), 0);
      ASSERT_EQ(StreamWrite("edit", 1, 4, stream), 4);
      EXPECT_LE(LoadedPages(stream), STREAM_MAX_LOADED_PAGES);
    }
    ASSERT_EQ(StreamClose(stream), 0);
    Bytes expected = content;
    if (readable) std::memcpy(expected.data() + 32767 - 2, "edit", 4);
    EXPECT_EQ(FileBytes(path), expected);

    // Read front to back, as the converters read their source.
    Stream* reader = StreamOpen(path.c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    Bytes back(expected.size());
    ASSERT_EQ(StreamRead(back.data(), 1, static_cast<int32_t>(back.size()), reader),
              static_cast<int32_t>(back.size()));
    EXPECT_EQ(back, expected);
    EXPECT_EQ(LoadedPages(reader), STREAM_MAX_LOADED_PAGES);
    ASSERT_EQ(StreamClose(reader), 0);
    fs::remove(path);
  }
}

}  // namespace
