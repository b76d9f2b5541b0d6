// Pictures cut short at every byte and read with too little memory: each
// ends with a clean result code, no read past the data and nothing leaked.
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/tests/support/pict_builder.h"

namespace {

using testsupport::PictBuilder;
using testsupport::ReadPictBytes;
using Bytes = std::vector<uint8_t>;

// One of each kind of opcode this reader handles, with the offset of each
// opcode in the finished picture.
struct Mixed {
  Bytes bytes;
  std::vector<std::pair<uint16_t, size_t>> opcodes;  // opcode, offset of its first byte
};

Mixed MixedPicture(int version) {
  PictBuilder b(version);
  std::vector<std::pair<uint16_t, size_t>> at;
  auto op = [&](uint16_t code) -> PictBuilder& {
    at.push_back({code, b.body().size()});
    return b.Op(code);
  };
  op(0x07).Word(2).Word(3);
  op(0x0B).Word(8).Word(8);
  op(0x0C).Word(1).Word(1);
  op(0x09).Bytes({0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA});
  op(0x0A).Bytes({0x11, 0, 0, 0, 0, 0, 0, 0});
  op(0x30).Rect(1, 2, 30, 40);
  op(0x31).Rect(1, 2, 30, 40);
  op(0x33).Rect(1, 2, 30, 40);
  op(0x34).Rect(1, 2, 30, 40);
  op(0x38);
  op(0x39);
  op(0x40).Rect(1, 2, 30, 40);
  op(0x41).Rect(1, 2, 30, 40);
  op(0x44).Rect(1, 2, 30, 40);
  op(0x48);
  op(0x4C);
  op(0x50).Rect(1, 2, 30, 40);
  op(0x51).Rect(1, 2, 30, 40);
  op(0x54).Rect(1, 2, 30, 40);
  op(0x59);
  op(0x60).Rect(1, 2, 30, 40).Word(10).Word(100);
  op(0x61).Rect(1, 2, 30, 40).Word(10).Word(-100);
  op(0x68).Word(20).Word(30);
  op(0x6C).Word(20).Word(30);
  op(0x70).Word(22).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60);
  op(0x71).Word(22).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60);
  op(0x74).Word(18).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0);
  op(0x81).Word(14).Rect(0, 0, 5, 5).Word(1).Word(2);
  op(0xA0).Word(152);
  op(0xA1).Word(150).Word(4).Bytes({0, 0, 0, 45});
  op(0xA1).Word(154).Word(8).Bytes({0, 10, 0, 0, 0, 20, 0, 0});
  op(0xA0).Word(151);
  op(0x20).Word(0).Word(0).Word(10).Word(10);
  op(0x21).Word(20).Word(30);
  op(0x0D).Word(12);
  op(0x28).Word(50).Word(50).Byte(3).Bytes({'a', 'b', 'c'});
  b.Pad();
  op(0x29).Byte(5).Byte(2).Bytes({'d', 'e'});
  b.Pad();
  op(0x2C).Word(9).Word(300).Byte(6).Bytes({'G', 'e', 'n', 'e', 'v', 'a'});
  b.Pad();
  if (version == 2) {
    op(0x0C00).Bytes(Bytes(24, 0));
    op(0x8100).Long(3).Bytes({1, 2, 3, 0});
    op(0x2000).Bytes(Bytes(32, 0));
  }
  Mixed m;
  m.bytes = b.Build();
  const size_t bodyStart = m.bytes.size() - b.body().size() - (version == 2 ? 2 : 1);
  for (auto& [code, offset] : at) m.opcodes.push_back({code, bodyStart + offset});
  return m;
}

TEST(PictTruncation, EveryCutEndsCleanly) {
  for (int version : {1, 2}) {
    const Mixed m = MixedPicture(version);
    auto whole = ReadPictBytes(m.bytes);
    ASSERT_EQ(whole.code, 0) << version;
    ASSERT_GT(whole.symbols.size(), 20u) << version;
    for (size_t cut = 0; cut < m.bytes.size(); ++cut) {
      const Bytes part(m.bytes.begin(), m.bytes.begin() + static_cast<long>(cut));
      auto read = ReadPictBytes(part);
      EXPECT_TRUE(read.code == 0 || read.code == ERR_READ || read.code == ERR_BAD_FORMAT)
          << "version " << version << " cut " << cut << ": " << read.code;
      EXPECT_LE(read.symbols.size(), whole.symbols.size());
    }
  }
}

// Cut inside each opcode's data (after its first data byte): the opcodes
// whose reads are checked end the picture with ERR_READ.
TEST(PictTruncation, CutInsideAnOpcodesDataIsAReadError) {
  const Mixed m = MixedPicture(2);
  // PaintRect (0x31) is drawn from what it read, or not at all: its short
  // read is no error, and neither is a cut right after an opcode without data.
  const std::map<uint16_t, int16_t> expected = {{0x31, 0}};
  for (size_t i = 0; i + 1 < m.opcodes.size(); ++i) {
    const auto [code, offset] = m.opcodes[i];
    const size_t next = m.opcodes[i + 1].second;
    const size_t cut = offset + 3;  // the opcode and one data byte
    if (cut >= next) continue;       // no data to cut
    const Bytes part(m.bytes.begin(), m.bytes.begin() + static_cast<long>(cut));
    auto read = ReadPictBytes(part);
    const auto want = expected.count(code) != 0 ? expected.at(code) : static_cast<int16_t>(ERR_READ);
    EXPECT_EQ(read.code, want) << std::hex << "opcode 0x" << code;
  }
}

TEST(PictTruncation, TooLittleMemoryEndsWithNoMemory) {
  const Mixed m = MixedPicture(2);
  FilterOptions options;
  memset(&options, 0, sizeof options);
  options.flags = OPT_KEEP_COMMENTS;
  int failures = 0, successes = 0;
  for (size_t extra = 0; extra < 60000; extra += 61) {
    const size_t base = StandInMemoryInUse();
    StandInSetMemoryLimit(base + extra);
    auto read = ReadPictBytes(m.bytes, &options);
    StandInSetMemoryLimit(SIZE_MAX);
    if (read.code == -1) continue;  // the test's own copy could not be made
    EXPECT_TRUE(read.code == 0 || read.code == ERR_NO_MEMORY) << extra << ": " << read.code;
    if (read.code == ERR_NO_MEMORY) ++failures;
    if (read.code == 0) ++successes;
  }
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
}

}  // namespace
