// The PICT reader's core: finding the picture, the header, the opcode loop,
// the dispatch table and the bytes each opcode's handler consumes.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"
#include "picture/tests/support/memory_blocks.h"
#include "picture/tests/support/pict_builder.h"

namespace {

using testsupport::MemorySpec;
using testsupport::PictBuilder;
using testsupport::ZeroOptions;
using testsupport::ReadPictBytes;
using Bytes = std::vector<uint8_t>;

// A picture whose one FrameRect proves that it was read from its start.
PictBuilder OneRect(int version) {
  PictBuilder b(version);
  b.Frame(0, 0, 100, 200).Op(0x30).Rect(10, 20, 30, 40);
  return b;
}

// ---- where the picture starts ------------------------------------------------

struct StartCase {
  int version;
  int preamble;  // 0 or 512
  int block;     // 0 or 128
  bool withOptions;
  int32_t start;
  bool flagAfter;  // OPT_NO_PICT_PREAMBLE left set in the caller's options
};

class PictStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(PictStartTest, ReadsFromWhereThePictureStarts) {
  const StartCase& c = GetParam();
  const Bytes bytes = OneRect(c.version).Build(c.preamble, c.block);
  FilterOptions options = ZeroOptions();
  auto read = ReadPictBytes(bytes, c.withOptions ? &options : nullptr);
  ASSERT_EQ(read.code, 0);
  ASSERT_EQ(read.symbols.size(), 1u);
  EXPECT_EQ(read.symbols[0]->type, SYM_RECTANGLE);
  EXPECT_EQ(read.symbols[0]->frame.left, 20);
  EXPECT_EQ(gPictReader.pictStart, c.start);
  if (c.withOptions) {
    EXPECT_EQ((options.flags & OPT_NO_PICT_PREAMBLE) != 0, c.flagAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, PictStartTest,
    ::testing::Values(StartCase{1, 0, 0, false, 0, false}, StartCase{2, 0, 0, false, 0, false},
                      StartCase{1, 0, 128, false, 128, false},
                      StartCase{2, 0, 128, false, 128, false},
                      StartCase{1, 512, 0, false, 512, false},
                      StartCase{2, 512, 0, false, 512, false},
                      StartCase{1, 512, 128, false, 640, false},
                      StartCase{2, 512, 128, false, 640, false},
                      StartCase{1, 0, 0, true, 0, true}, StartCase{2, 0, 0, true, 0, true},
                      StartCase{1, 0, 128, true, 128, true}, StartCase{2, 0, 128, true, 128, true},
                      StartCase{1, 512, 0, true, 512, false},
                      StartCase{2, 512, 0, true, 512, false},
                      StartCase{1, 512, 128, true, 640, false},
                      StartCase{2, 512, 128, true, 640, false}));

TEST(PictStart, PreambleMarkedPictAsExportWritesIt) {
  const Bytes bytes = OneRect(2).Build(512, 0, true, /*pictMark=*/true);
  FilterOptions options = ZeroOptions();
  auto read = ReadPictBytes(bytes, &options);
  ASSERT_EQ(read.code, 0);
  EXPECT_EQ(gPictReader.pictStart, 512);
  EXPECT_EQ(options.flags & OPT_NO_PICT_PREAMBLE, 0u);
  EXPECT_EQ(read.symbols.size(), 1u);
}

TEST(PictStart, NoPictureRestoresTheCallersFlags) {
  Bytes junk(700, 0x5A);
  FilterOptions options = ZeroOptions();
  options.flags = OPT_P;
  auto read = ReadPictBytes(junk, &options);
  EXPECT_EQ(read.code, ERR_BAD_FORMAT);
  EXPECT_EQ(options.flags, OPT_P);
  EXPECT_EQ(ReadPictBytes(Bytes{}, &options).code, ERR_BAD_FORMAT);
  EXPECT_EQ(ReadPictBytes(Bytes{0x00, 0x11}).code, ERR_BAD_FORMAT);
}

TEST(PictStart, Version1FrameMustNotBeEmpty) {
  PictBuilder negative(1);
  negative.Frame(-10, -20, 100, 200);
  EXPECT_EQ(ReadPictBytes(negative.Build()).code, 0);
  PictBuilder flat(1);
  flat.Frame(0, 50, 100, 50);
  EXPECT_EQ(ReadPictBytes(flat.Build()).code, ERR_BAD_FORMAT);
  // Version 2 has no such test.
  PictBuilder flat2(2);
  flat2.Frame(0, 50, 100, 50);
  EXPECT_EQ(ReadPictBytes(flat2.Build()).code, 0);
}

TEST(PictStart, FindPictStartKeepsOrRestoresTheFlag) {
  const Bytes bytes = OneRect(1).Build(0, 128);
  void* block = RtMalloc(bytes.size());
  memcpy(block, bytes.data(), bytes.size());
  MemoryBlockSpec spec = MemorySpec(block, static_cast<int32_t>(bytes.size()));
  Stream* s = StreamOpen(&spec, "rbm");
  ASSERT_NE(s, nullptr);
  FilterOptions options = ZeroOptions();
  gOptions = &options;
  int32_t start = -1;
  EXPECT_EQ(FindPictStart(s, &start), 1);
  EXPECT_EQ(start, 128);
  EXPECT_NE(options.flags & OPT_NO_PICT_PREAMBLE, 0u);
  gOptions = nullptr;
  StreamClose(s);
  RtFree(reinterpret_cast<void*>(static_cast<uintptr_t>(spec.data)));
}

// The block scan stops at the block's last byte: a Version opcode there
// (with nothing after it inside the block) is judged by the zero before it.
TEST(PictHeader, BlockScanNeverLooksPastItsBlock) {
  Bytes bytes(512 + 128, 0);
  bytes[512 + 127] = 0x11;
  const Bytes picture = OneRect(2).Build();
  bytes.insert(bytes.end(), picture.begin(), picture.end());
  FilterOptions options = ZeroOptions();
  auto read = ReadPictBytes(bytes, &options);
  // Found at 640 by its form; the scan of the block at 512 takes that 0x11
  // (a zero before it), so the picture is read from 512, where that 0x11 is
  // a Version opcode whose byte (picSize's high byte, 0) is no version.
  EXPECT_EQ(gPictReader.pictStart, 512);
  EXPECT_EQ(read.code, ERR_BAD_FORMAT);
}

TEST(PictHeader, ShortPreambleOrNoVersionInTheBlocksIsReadError) {
  // Found at 0 by its form, so options with the bit clear ask for a preamble
  // scan only when the bit is still clear: force it by a picture at 512
  // whose blocks hold no Version opcode.
  Bytes bytes(512, 0);
  Bytes picture = OneRect(1).Build();
  picture[10] = 0x11;
  picture[11] = 0x01;
  bytes.insert(bytes.end(), picture.begin(), picture.end());
  bytes[512 + 9] = 0x22;  // no zero before 0x11
  bytes[512 + 11] = 0x02;  // 0x11 not followed by 0x01 ...
  FilterOptions options = ZeroOptions();
  EXPECT_EQ(ReadPictBytes(bytes, &options).code, ERR_BAD_FORMAT);  // ... so not found at 512
}

TEST(PictHeader, BoundsAreTheFrameWithExclusiveRightAndBottom) {
  PictBuilder b(2);
  b.Frame(0, 0, 99, 199);
  ASSERT_EQ(ReadPictBytes(b.Build()).code, 0);
  EXPECT_EQ(pictureBounds.left, 0);
  EXPECT_EQ(pictureBounds.top, 0);
  EXPECT_EQ(pictureBounds.right, 200);
  EXPECT_EQ(pictureBounds.bottom, 100);
}

// ---- the loop -------------------------------------------------------------------

TEST(PictLoop, DataEndingWithoutTheEndOpcodeIsNoFailure) {
  for (int version : {1, 2}) {
    auto read = ReadPictBytes(OneRect(version).Build(0, 0, /*end=*/false));
    EXPECT_EQ(read.code, 0) << version;
    EXPECT_EQ(read.symbols.size(), 1u) << version;
  }
}

TEST(PictLoop, EndOpcodeStopsTheRead) {
  PictBuilder b = OneRect(2);
  b.Op(0x00FF).Op(0x30).Rect(1, 2, 3, 4);
  auto read = ReadPictBytes(b.Build(0, 0, false));
  EXPECT_EQ(read.code, 0);
  EXPECT_EQ(read.symbols.size(), 1u);
  PictBuilder v1 = OneRect(1);
  v1.Op(0xFF).Op(0x30).Rect(1, 2, 3, 4);
  EXPECT_EQ(ReadPictBytes(v1.Build(0, 0, false)).symbols.size(), 1u);
}

TEST(PictLoop, FF00AtTheEndEndsAndInsideIsSkippedByItsRange) {
  PictBuilder last = OneRect(2);
  last.Op(0xFF00);
  EXPECT_EQ(ReadPictBytes(last.Build(0, 0, false)).code, 0);
  PictBuilder inside = OneRect(2);
  inside.Op(0xFF00).Long(4).Bytes({0x00, 0x30, 0x00, 0x30}).Op(0x30).Rect(1, 2, 3, 4);
  auto read = ReadPictBytes(inside.Build());
  EXPECT_EQ(read.code, 0);
  EXPECT_EQ(read.symbols.size(), 2u);
}

TEST(PictLoop, OddLastByteIsAnOpcode) {
  PictBuilder b = OneRect(2);
  b.Byte(0x1E);  // DefHilite, no data
  EXPECT_EQ(ReadPictBytes(b.Build(0, 0, false)).code, 0);
  PictBuilder cut = OneRect(2);
  cut.Byte(0x30);  // FrameRect without its data
  EXPECT_EQ(ReadPictBytes(cut.Build(0, 0, false)).code, ERR_READ);
}

// Only opcodes below 0xA2 other than the line opcodes end an open polyline;
// the reserved and long ones (HeaderOp here) leave it open.
TEST(PictLoop, WhichOpcodesEndAPolyline) {
  struct Case {
    uint16_t between;
    std::vector<uint8_t> data;
    size_t symbols;
  } cases[] = {{0x0C00, std::vector<uint8_t>(24, 0), 1},
               {0x00A5, {0, 0}, 1},
               {0x0000, {}, 2},
               {0x000D, {0, 12}, 2}};
  for (const Case& c : cases) {
    PictBuilder b(2);
    b.Op(0x20).Word(0).Word(0).Word(10).Word(10);  // Line
    b.Op(c.between).Bytes(c.data);
    b.Op(0x21).Word(20).Word(30);  // LineFrom
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0) << std::hex << c.between;
    EXPECT_EQ(read.symbols.size(), c.symbols) << std::hex << c.between;
  }
}

TEST(PictLoop, UnknownPictureVersionEndsCleanly) {
  PictBuilder b(1);
  b.Op(0x11).Byte(3).Op(0x30).Rect(1, 2, 3, 4);
  EXPECT_EQ(ReadPictBytes(b.Build()).code, ERR_BAD_FORMAT);
}

TEST(PictLoop, EveryPictureStartsFromTheSameState) {
  PictBuilder first(2);
  first.Op(0x07).Word(0).Word(0)         // PnSize 0 x 0
      .Op(0x0C).Word(5).Word(7)          // Origin
      .Op(0xA1).Word(216).Word(0)        // skip bracket opened
      .Op(0x1C);                         // HiliteMode
  ASSERT_EQ(ReadPictBytes(first.Build()).code, 0);
  EXPECT_TRUE(gPictReader.skipBracket);
  auto second = ReadPictBytes(OneRect(2).Build());
  ASSERT_EQ(second.code, 0);
  ASSERT_EQ(second.symbols.size(), 1u);
  EXPECT_EQ(second.symbols[0]->frame.left, 20);  // no origin, pen 1
  EXPECT_FALSE(gPictReader.skipBracket);
  EXPECT_FALSE(gPictReader.hiliteOn);
  EXPECT_EQ(gPictReader.currentRop2, PICT_R2_COPYPEN);
  EXPECT_EQ(gPictReader.originOffset.h, 0);
}

// ---- progress ---------------------------------------------------------------------

std::vector<uint32_t> gReported;
int16_t gAnswer = 0;
size_t gAnswerAfter = 0;

int16_t __attribute__((stdcall)) RecordProgress(uint32_t value) {
  gReported.push_back(value & 0xFFFF);
  return gReported.size() > gAnswerAfter ? gAnswer : 0;
}

TEST(PictProgress, ReportsRisingValuesOverTheRangeAndStopsOnAnAnswer) {
  PictBuilder b(2);
  for (int i = 0; i < 40; ++i) b.Op(0x30).Rect(i, i, i + 10, i + 10);
  const Bytes bytes = b.Build();
  FilterOptions options = ZeroOptions();
  options.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&RecordProgress));
  options.progressStart = 0;
  options.progressEnd = 100;
  gReported.clear();
  gAnswer = 0;
  gAnswerAfter = 0;
  auto read = ReadPictBytes(bytes, &options);
  ASSERT_EQ(read.code, 0);
  ASSERT_FALSE(gReported.empty());
  for (size_t i = 1; i < gReported.size(); ++i) EXPECT_NE(gReported[i], gReported[i - 1]);
  EXPECT_EQ(gReported.back(), 100u);
  EXPECT_LE(gReported.front(), 10u);

  // A non-zero answer ends the read with that answer.
  gReported.clear();
  gAnswer = 77;
  gAnswerAfter = 3;
  options.progressEnd = 1000;  // other values than last time
  auto cancelled = ReadPictBytes(bytes, &options);
  EXPECT_EQ(cancelled.code, 77);
  EXPECT_EQ(gReported.size(), 4u);
  EXPECT_LT(cancelled.symbols.size(), 40u);
}

// ---- options ---------------------------------------------------------------------

TEST(PictOptions, ParseWmfOptionsSwitches) {
  struct Case {
    const char* text;
    uint32_t flags;
    uint16_t start, end;
  } cases[] = {
      {"-W", OPT_NO_PLACEABLE, 0, 0},
      {"-P W", OPT_P, 0, 0},
      {"  /p-w", OPT_P | OPT_NO_PLACEABLE, 0, 0},
      {"/v", 0, 0, 100},
      {"-h-x-", 0, 0, 0},
  };
  for (const Case& c : cases) {
    FilterOptions options = ZeroOptions();
    strcpy(options.optionText, c.text);
    EXPECT_EQ(ParseWmfOptions(&options), 0);
    EXPECT_EQ(options.flags, c.flags) << c.text;
    EXPECT_EQ(options.progressStart, c.start) << c.text;
    EXPECT_EQ(options.progressEnd, c.end) << c.text;
  }
  FilterOptions set = ZeroOptions();
  set.progressStart = 10;
  set.progressEnd = 20;
  strcpy(set.optionText, "-V");
  ParseWmfOptions(&set);
  EXPECT_EQ(set.progressStart, 10);
  EXPECT_EQ(set.progressEnd, 20);
  EXPECT_EQ(ParseWmfOptions(nullptr), 0);
}

// ---- the table ---------------------------------------------------------------------

TEST(PictTable, RowsAndRanges) {
  for (int op = 0; op < 0xA2; ++op) {
    EXPECT_EQ(PictOpcodeTable[op].opcode, op);
    EXPECT_EQ(FindOpcodeRow(static_cast<uint16_t>(op)), op);
  }
  EXPECT_EQ(PictOpcodeTable[PICT_OPCODE_ROWS].handler, nullptr);
  for (int row = 0; row < PICT_OPCODE_ROWS; ++row) EXPECT_NE(PictOpcodeTable[row].handler, nullptr);

  struct Case {
    uint16_t opcode, rowOpcode;
  } cases[] = {{0x00A2, 0x00A2}, {0x00A5, 0x00A2}, {0x00AF, 0x00A2}, {0x00B0, 0x00B0},
               {0x00C0, 0x00B0}, {0x00D0, 0x00D0}, {0x00FE, 0x00D0}, {0x00FF, 0x00FF},
               {0x0100, 0x0100}, {0x01FF, 0x0100}, {0x0200, 0x0200}, {0x0BFE, 0x0200},
               {0x0BFF, 0x0BFF}, {0x0C00, 0x0C00}, {0x0C7F, 0x0C01}, {0x0FFF, 0x0C01},
               {0x1000, 0x1000}, {0x2000, 0x1000}, {0x7EFF, 0x1000}, {0x7F80, 0x7F00},
               {0x80FF, 0x8000}, {0x8100, 0x8100}, {0xFFFF, 0x8100}};
  for (const Case& c : cases) {
    const int row = FindOpcodeRow(c.opcode);
    ASSERT_GE(row, 0) << std::hex << c.opcode;
    EXPECT_EQ(PictOpcodeTable[row].opcode, c.rowOpcode) << std::hex << c.opcode;
  }
  EXPECT_EQ(PictOpcodeTable[FindOpcodeRow(0x0C7F)].length, 24);
  EXPECT_EQ(PictOpcodeTable[FindOpcodeRow(0x7F80)].length, 254);
  EXPECT_STREQ(PictOpcodeTable[0x0C].name, "Origin");
  EXPECT_STREQ(PictOpcodeTable[0x2C].name, "Reserved");
  EXPECT_STREQ(PictOpcodeTable[0x24].name, "Res. O+2d+data");
}

// The data each opcode carries, as this test knows it: what a handler must
// consume, built for version 1 or 2. Every value stays inside its opcode's
// own fields (regions and polygons of plausible size, short texts).
Bytes DataOf(uint16_t op, int version) {
  Bytes d;
  auto w = [&](int v) {
    d.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    d.push_back(static_cast<uint8_t>(v & 0xFF));
  };
  auto zeros = [&](size_t n) { d.insert(d.end(), n, 0); };
  auto pad = [&](size_t dataLength) {
    if (version == 2 && dataLength % 2 != 0) d.push_back(0);
  };
  auto region = [&](int size) {
    w(size);
    w(0), w(0), w(10), w(10);
    zeros(static_cast<size_t>(size - 10));
  };
  auto wordLength = [&] {
    w(5);
    d.insert(d.end(), {1, 2, 3, 4, 5});
    pad(5);
  };
  auto longLength = [&] {
    w(0), w(5);
    d.insert(d.end(), {1, 2, 3, 4, 5});
    pad(5);
  };
  auto rect = [&] { w(1), w(2), w(30), w(40); };
  // A one-row, 16-pixel bit map: rowBytes 2 (unpacked), bounds, src, dst, mode.
  auto bitMap = [&](bool rgn) {
    w(2);
    w(0), w(0), w(1), w(16);
    w(0), w(0), w(1), w(16);
    w(0), w(0), w(1), w(16);
    w(0);
    if (rgn) region(10);
    d.insert(d.end(), {0xAA, 0x55});
  };
  // A two-pixel, one-row, 32-bit direct pixel map with packed planes.
  auto direct = [&](bool rgn) {
    w(0), w(0xFF);                        // baseAddr
    w(0x8000 | 8);                        // rowBytes
    w(0), w(0), w(1), w(2);               // bounds
    w(0), w(4), w(0), w(0);               // pmVersion, packType 4, packSize
    w(0x48), w(0), w(0x48), w(0);         // hRes, vRes
    w(16), w(32), w(3), w(8);             // pixelType, pixelSize, cmpCount, cmpSize
    zeros(12);                            // planeBytes, pmTable, pmReserved
    w(0), w(0), w(1), w(2);               // srcRect
    w(0), w(0), w(1), w(2);               // dstRect
    w(0);                                 // mode
    if (rgn) region(10);
    d.insert(d.end(), {7, 5, 10, 20, 30, 40, 50, 60});  // count 7: copy 6 bytes
  };

  if (op >= 0x0100) {
    if (op <= 0x0BFF) zeros((op >> 8) * 2u);
    else if (op <= 0x0FFF) zeros(24);
    else if (op <= 0x7EFF) zeros(32);
    else if (op <= 0x7FFF) zeros(254);
    else if (op <= 0x80FF) {
    } else longLength();
    return d;
  }
  if (op >= 0xD0) {
    longLength();
    return d;
  }
  if (op >= 0xB0) return d;
  if (op >= 0xA2) {
    wordLength();
    return d;
  }
  switch (op) {
    case 0x01: region(10); break;
    case 0x02: case 0x10: zeros(8); break;
    case 0x03: case 0x05: case 0x08: case 0x0D: case 0x15: case 0x16: zeros(2); break;
    case 0x04: zeros(version == 2 ? 2 : 1); break;
    case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E: case 0x0F: zeros(4); break;
    case 0x09: case 0x0A: zeros(8); break;
    case 0x11: d.insert(d.end(), {0x02, 0xFF}); break;
    case 0x12: case 0x13: case 0x14: w(2); zeros(8 + 6); break;
    case 0x1A: case 0x1B: case 0x1D: case 0x1F: zeros(6); break;
    case 0x20: zeros(8); break;
    case 0x21: zeros(4); break;
    case 0x22: zeros(6); break;
    case 0x23: zeros(2); break;
    case 0x28: w(50), w(60); d.insert(d.end(), {2, 'A', 'B'}); pad(7); break;
    case 0x29: case 0x2A: d.insert(d.end(), {3, 1, 'A'}); pad(3); break;
    case 0x2B: d.insert(d.end(), {3, 4, 2, 'A', 'B'}); pad(5); break;
    case 0x2C: w(7); w(300); d.insert(d.end(), {4, 'A', 'r', 'i', 'l'}); pad(7); break;
    case 0x24: case 0x25: case 0x26: case 0x27: case 0x2D: case 0x2E: case 0x2F:
    case 0x9C: case 0x9D: case 0x9E: case 0x9F:
      wordLength();
      break;
    case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x36: case 0x37:
    case 0x40: case 0x41: case 0x42: case 0x43: case 0x44: case 0x45: case 0x46: case 0x47:
    case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55: case 0x56: case 0x57:
      rect();
      break;
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: case 0x66: case 0x67:
      rect();
      w(10), w(45);
      break;
    case 0x68: case 0x69: case 0x6A: case 0x6B: case 0x6C: case 0x6D: case 0x6E: case 0x6F:
      w(10), w(45);
      break;
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74:
      w(22);
      rect();
      w(1), w(2), w(3), w(4), w(5), w(6);
      break;
    case 0x80: case 0x81: case 0x82: case 0x83: case 0x84: case 0x85: case 0x86: case 0x87:
    case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C:
      region(12);
      break;
    case 0x90: case 0x98: bitMap(false); break;
    case 0x91: case 0x99: bitMap(true); break;
    case 0x9A: direct(false); break;
    case 0x9B: direct(true); break;
    case 0xA0: w(999); break;
    case 0xA1: w(999), w(3); d.insert(d.end(), {1, 2, 3}); pad(3); break;
    default: break;  // no data
  }
  return d;
}

// Runs the handler of `op` over its data followed by filler (none when
// `filler` is false); returns the handler's result and the bytes it consumed.
std::pair<int16_t, int32_t> Consume(uint16_t op, int version, const Bytes& data,
                                    bool filler = true) {
  Bytes bytes = data;
  if (filler) bytes.insert(bytes.end(), 64, 0xEE);
  if (bytes.empty()) bytes.push_back(0xEE);  // the stream needs a block; cut off below
  const size_t length = filler || !data.empty() ? bytes.size() : 0;
  void* block = RtMalloc(bytes.size());
  memcpy(block, bytes.data(), bytes.size());
  MemoryBlockSpec spec = MemorySpec(block, static_cast<int32_t>(length));
  Stream* stream = StreamOpen(&spec, "rbm");
  InitPictReader();
  gHostBigEndian = 0;
  gPictReader.source = stream;
  gPictReader.pictVersion = static_cast<int16_t>(version);
  gPictReader.currentOpcode = op;
  const int row = FindOpcodeRow(op);
  const int16_t result = row < 0 ? -1 : PictOpcodeTable[row].handler();
  const int32_t consumed = StreamTell(stream);
  FreeSymbolList(gPictReader.list.head);
  gPictReader.list = {};
  gPictReader.source = nullptr;
  FreePictReaderState();
  StreamClose(stream);
  RtFree(reinterpret_cast<void*>(static_cast<uintptr_t>(spec.data)));
  return {result, consumed};
}

void CheckEveryOpcode(int version, uint32_t last) {
  std::vector<std::string> wrong;
  for (uint32_t op = 0; op <= last; ++op) {
    if (op == PICT_OP_END) continue;  // ends the loop, never dispatched
    const Bytes data = DataOf(static_cast<uint16_t>(op), version);
    const auto [result, consumed] = Consume(static_cast<uint16_t>(op), version, data);
    if (result != 0 || consumed != static_cast<int32_t>(data.size())) {
      char line[96];
      snprintf(line, sizeof line, "0x%04X: result %d, consumed %d of %zu", op, result, consumed,
               data.size());
      wrong.push_back(line);
    }
  }
  std::string all;
  for (const std::string& line : wrong) all += line + "\n";
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " opcodes out of step:\n" << all;
}

TEST(PictTable, EveryVersion2OpcodeConsumesExactlyItsData) { CheckEveryOpcode(2, 0xFFFF); }
TEST(PictTable, EveryVersion1OpcodeConsumesExactlyItsData) { CheckEveryOpcode(1, 0xFE); }

// Each opcode's data cut at every byte: the handler ends with its short-read
// code and never moves past the data. The fixed skips do not look at their
// seek, PaintRect and EraseRect do not check their rectangle, and TxFace and
// TxMode have a code of their own.
TEST(PictTable, EveryOpcodeCutShortEndsWithItsCode) {
  std::vector<uint16_t> opcodes;
  for (uint16_t op = 0; op < 0x00FF; ++op) opcodes.push_back(op);
  for (uint16_t op :
       {0x0100, 0x0200, 0x0BFF, 0x0C00, 0x0C01, 0x1000, 0x7F00, 0x8000, 0x8100, 0xFFFF})
    opcodes.push_back(op);
  std::vector<std::string> wrong;
  for (int version : {1, 2})
    for (uint16_t op : opcodes) {
      if (version == 1 && op > 0xFF) continue;
      const Bytes data = DataOf(op, version);
      const int row = FindOpcodeRow(op);
      ASSERT_GE(row, 0);
      int16_t expected = ERR_READ;
      if (PictOpcodeTable[row].handler == OpSkipFixed || op == 0x31 || op == 0x32) expected = 0;
      if (op == 0x04 || op == 0x05) expected = ERR_TEXT_ATTR;
      for (size_t cut = 0; cut < data.size(); ++cut) {
        const Bytes part(data.begin(), data.begin() + static_cast<long>(cut));
        const auto [result, consumed] = Consume(op, version, part, /*filler=*/false);
        if (result != expected || consumed > static_cast<int32_t>(cut)) {
          char line[96];
          snprintf(line, sizeof line, "v%d 0x%04X cut at %zu: result %d, consumed %d", version, op,
                   cut, result, consumed);
          wrong.push_back(line);
        }
      }
    }
  std::string all;
  for (const std::string& line : wrong) all += line + "\n";
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " cuts ended wrongly:\n" << all;
}

// The skip lengths the table fixes, seen through the loop: each skipped
// opcode is followed by a FrameRect that must be read as one.
TEST(PictTable, SkipsKeepTheRestOfThePictureInStep) {
  struct Case {
    uint16_t op;
    Bytes data;
  };
  const std::vector<Case> cases = {
      {0x2000, Bytes(32, 0x30)},  // a range row's fixed length, not (op >> 8) x 2
      {0x0300, Bytes(6, 0x30)},
      {0x00A5, {0, 5, 0x30, 0x30, 0x30, 0x30, 0x30, 0}},  // odd length padded
      {0x0075, {}},                                        // this table: no data
      {0x0092, {}},
      {0x7F80, Bytes(254, 0x30)},
      {0x80FF, {}},
      {0x0C7F, Bytes(24, 0x30)},
  };
  for (const Case& c : cases) {
    PictBuilder b(2);
    b.Op(c.op).Bytes(c.data).Op(0x30).Rect(1, 2, 3, 4);
    auto read = ReadPictBytes(b.Build());
    EXPECT_EQ(read.code, 0) << std::hex << c.op;
    ASSERT_EQ(read.symbols.size(), 1u) << std::hex << c.op;
    EXPECT_EQ(read.symbols[0]->frame.left, 2) << std::hex << c.op;
  }
  // A long length beyond the data is a short read.
  PictBuilder past(2);
  past.Op(0x8100).Long(1000).Bytes({1, 2, 3, 4});
  EXPECT_EQ(ReadPictBytes(past.Build(0, 0, false)).code, ERR_READ);
}

}  // namespace
