#include "picture/pict_writer/pict_writer.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/pict_writer/pict_opcodes.h"
#include "picture/model/symbol.h"
#include "picture/tests/support/pict_builder.h"
#include "picture/tests/support/pict_capture.h"

namespace {

using testsupport::B;
using testsupport::Hex;
using testsupport::PictCapture;
using testsupport::W;

// ---- helpers -------------------------------------------------------------------

std::vector<int> gReported;
int gCancelAt = -1;  // answer 7 on this call (0-based), else 0

int16_t __attribute__((stdcall)) RecordProgress(uint32_t value) {
  gReported.push_back(static_cast<int>(value));
  return static_cast<int>(gReported.size()) - 1 == gCancelAt ? 7 : 0;
}

uint32_t Address(void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

Symbol* Chain(std::initializer_list<Symbol*> symbols) {
  SymbolList list = {nullptr, nullptr};
  for (Symbol* s : symbols) AppendSymbol(&list, s);
  return list.head;
}

// n symbols that write nothing but the walk's PnMode.
Symbol* NullSymbols(int n) {
  SymbolList list = {nullptr, nullptr};
  for (int i = 0; i < n; ++i) AppendSymbol(&list, AllocSymbol(4));
  return list.head;
}

// The 54-byte header as FinishPict leaves it.
std::vector<uint8_t> Header(int picSize, int left, int top, int right, int bottom) {
  std::vector<uint8_t> h;
  W(h, picSize);
  W(h, top), W(h, left), W(h, bottom), W(h, right);
  W(h, 0x0011), W(h, 0x02FF), W(h, 0x0C00), W(h, 0xFFFF), W(h, 0xFFFF);
  for (int v : {left, top, right, bottom}) W(h, v), W(h, 0);
  W(h, 0), W(h, 0);
  W(h, 0x001E), W(h, 0x0001), W(h, 0x000A);
  W(h, top), W(h, left), W(h, bottom), W(h, right);
  return h;
}

class PictWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetPictEnvironment();
    options_ = {};
    gReported.clear();
    gCancelAt = -1;
  }
  void TearDown() override {
    StandInSetMemoryLimit(SIZE_MAX);
    FreeExtraFontList();
    testsupport::ResetPictEnvironment();
  }

  // Writes the list (and frees it) and returns the picture.
  std::vector<uint8_t> Write(Symbol* root, int16_t expected = 0) {
    PictCapture out;
    EXPECT_EQ(WritePict(out.stream(), root), expected);
    FreeSymbolList(root);
    return out.Bytes();
  }

  void WithProgress(uint16_t start, uint16_t end) {
    options_.progressHook = Address(reinterpret_cast<void*>(&RecordProgress));
    options_.progressStart = start;
    options_.progressEnd = end;
    gOptions = &options_;
  }

  FilterOptions options_;
};

// ---- the picture's frame of bytes ---------------------------------------------------

TEST_F(PictWriter, EmptyPictureIsPreambleHeaderAndEnd) {
  std::vector<uint8_t> bytes = Write(nullptr);
  ASSERT_EQ(bytes.size(), 568u);
  std::vector<uint8_t> expected(512, 0);
  // The size counts the picture from its header on: 54 + 2 bytes.
  std::vector<uint8_t> header = Header(56, 0, 0, 720, 540);
  expected.insert(expected.end(), header.begin(), header.end());
  expected.push_back(0x00);
  expected.push_back(0xFF);
  EXPECT_EQ(Hex(bytes), Hex(expected));
}

TEST_F(PictWriter, WithoutPreambleThePictureStartsAtZero) {
  options_.flags = OPT_NO_PICT_PREAMBLE;
  gOptions = &options_;
  std::vector<uint8_t> bytes = Write(nullptr);
  std::vector<uint8_t> expected = Header(56, 0, 0, 720, 540);
  expected.push_back(0x00);
  expected.push_back(0xFF);
  EXPECT_EQ(Hex(bytes), Hex(expected));
}

TEST_F(PictWriter, PicSizeCountsEverySymbolOpcode) {
  // Three symbols: three PnMode opcodes of 4 bytes each.
  std::vector<uint8_t> bytes = Write(NullSymbols(3));
  ASSERT_EQ(bytes.size(), 512u + 54 + 12 + 2);
  EXPECT_EQ((bytes[512] << 8) | bytes[513], 54 + 12 + 2);
  EXPECT_EQ(Hex({bytes.begin() + 566, bytes.begin() + 570}), Hex(B({0, 0x08, 0, 0x08})));
}

// ---- divisors ------------------------------------------------------------------------

TEST_F(PictWriter, DivisorsFitThePictureIn720By540Points) {
  struct Case {
    bool placeable;
    int32_t w, h;
    float divisor;
    int16_t penDivisor;  // -1: left as the reader gave it
  } cases[] = {
      // Without a placeable header the picture is divided even when it fits.
      {false, 720, 540, 1439.0f / 720.0f, -1},
      {false, 500, 300, 1219.0f / 720.0f, -1},
      {false, 0, 0, 719.0f / 720.0f, -1},
      // Negative extents: the sizes decide, so the picture fits and the
      // divisor is never 0 or below.
      {false, 2000, -3000, 3539.0f / 540.0f, -1},
      {false, 100, -8000, 8539.0f / 540.0f, -1},
      {false, -4000, 300, 4719.0f / 720.0f, -1},
      {false, -1000, -1000, 1539.0f / 540.0f, -1},
      {false, -719, -539, 1438.0f / 720.0f, -1},
      // A placeable picture that is divided has its pens divided as its
      // coordinates are (not by its units per inch, which for a picture
      // smaller than ten inches made them hairlines).
      {true, 1440, 300, 2159.0f / 720.0f, 2},
      {true, 500, -600, 1139.0f / 540.0f, 2},
      {true, -2000, 100, 2719.0f / 720.0f, 3},
      // A placeable picture that fits is not divided; its pens are, by the
      // window's size whichever way its axes run.
      {true, 400, 300, 1.0f, 1},
      {true, 720, 540, 1.0f, 1},
      {true, -700, -500, 1.0f, 1},
      {true, 0, 0, 1.0f, 0},
  };
  for (const Case& c : cases) {
    testsupport::ResetPictEnvironment();
    placeableHeader.key = c.placeable ? WMF_PLACEABLE_KEY : 0;
    windowExt = {c.w, c.h};
    penDivisor = 7;
    ChoosePictDivisors();
    EXPECT_FLOAT_EQ(gPictWriter.divisorX, c.divisor) << c.placeable << " " << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(gPictWriter.divisorY, c.divisor) << c.placeable << " " << c.w << "x" << c.h;
    EXPECT_EQ(penDivisor, c.penDivisor == -1 ? 7 : c.penDivisor) << c.w << "x" << c.h;
  }
}

TEST_F(PictWriter, FrameIsTheDividedWindow) {
  placeableHeader.key = 0;
  windowExt = {720, 540};
  std::vector<uint8_t> bytes = Write(nullptr);
  // 720 / 1.9986 and 540 / 1.9986, truncated.
  std::vector<uint8_t> header = Header(56, 0, 0, 360, 270);
  EXPECT_EQ(Hex({bytes.begin() + 512, bytes.begin() + 566}), Hex(header));
}

TEST_F(PictWriter, FrameIsOrderedForEveryOrientation) {
  struct Case {
    int16_t orientation;
    WmfPoint org, ext;
  } cases[] = {
      {1, {0, 500}, {400, -500}},
      {2, {400, 500}, {-400, -500}},
      {3, {400, 0}, {-400, 500}},
      {0, {0, 0}, {400, 500}},
  };
  for (const Case& c : cases) {
    testsupport::ResetPictEnvironment();
    gOrientation = c.orientation;
    windowOrg = c.org;
    windowExt = c.ext;
    std::vector<uint8_t> bytes = Write(nullptr);
    EXPECT_EQ(Hex({bytes.begin() + 512, bytes.begin() + 566}), Hex(Header(56, 0, 0, 400, 500)))
        << "orientation " << c.orientation;
  }
}

// ---- progress ------------------------------------------------------------------------

TEST_F(PictWriter, ProgressRunsOverTheSymbolsAndSkipsRepeats) {
  WithProgress(0, 100);
  gPictWriter.lastProgress = 100;  // as a finished conversion leaves it
  Write(NullSymbols(4));
  EXPECT_EQ(gReported, (std::vector<int>{0, 25, 50, 75}));

  // The last value of the previous conversion is not reported again.
  gReported.clear();
  WithProgress(75, 100);
  Write(NullSymbols(4));
  EXPECT_EQ(gReported, (std::vector<int>{81, 87, 93}));
}

TEST_F(PictWriter, ProgressCountsGroupMembersAndRunsDownwardToo) {
  WithProgress(100, 0);
  gPictWriter.lastProgress = -1;
  Symbol* group = AllocSymbol(SYM_COMPOSITE);
  group->children = NullSymbols(2);
  Write(Chain({AllocSymbol(4), group, AllocSymbol(4)}));
  EXPECT_EQ(gReported, (std::vector<int>{100, 80, 60, 40, 20}));
}

TEST_F(PictWriter, ProgressOverMoreThan32767Symbols) {
  WithProgress(0, 100);
  gPictWriter.lastProgress = -1;
  std::vector<uint8_t> bytes = Write(NullSymbols(40000));
  ASSERT_EQ(gReported.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(gReported[i], i);
  EXPECT_EQ(bytes.size(), 512u + 54 + 4 * 40000 + 2);
}

TEST_F(PictWriter, ProgressAnswerStopsTheWalk) {
  WithProgress(0, 100);
  gPictWriter.lastProgress = -1;
  gCancelAt = 1;
  std::vector<uint8_t> bytes = Write(NullSymbols(4), 7);
  // One symbol written; the header keeps its placeholders and no end opcode.
  ASSERT_EQ(bytes.size(), 512u + 54 + 4);
  EXPECT_EQ(Hex({bytes.begin() + 512, bytes.begin() + 522}),
            Hex(B({0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})));
}

// ---- failures and state --------------------------------------------------------------

TEST_F(PictWriter, NoMemoryForThePreambleWritesNothing) {
  PictCapture out;
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(WritePict(out.stream(), nullptr), ERR_NO_MEMORY);
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_TRUE(out.Bytes().empty());
}

TEST_F(PictWriter, WriteFailureIsErrWrite) {
  MemoryBlockSpec spec = {};
  spec.tag[1] = 'm';
  Stream* readOnly = StreamOpen(&spec, "rbm");
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(WritePict(readOnly, nullptr), ERR_WRITE);
  StreamClose(readOnly);
}

TEST_F(PictWriter, EachConversionStartsFromTheDefaults) {
  auto redLine = []() {
    Symbol* s = AllocSymbol(SYM_LINE);
    s->penColor = 0x0000FF;
    s->penWidth = s->penHeight = 1;
    s->line = {10, 10, 0, 0};
    return s;
  };
  std::vector<uint8_t> first = Write(redLine());
  gPictWriter.lastForeColor = 0x123456;  // what a conversion might leave
  gPictWriter.divisorX = 9.0f;
  std::vector<uint8_t> second = Write(redLine());
  EXPECT_EQ(Hex(first), Hex(second));
  const std::vector<uint8_t> rgb = {0, 0x1A, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_NE(std::search(second.begin(), second.end(), rgb.begin(), rgb.end()), second.end());
}

TEST_F(PictWriter, GroupsArePoppedAfterTheirMembers) {
  Symbol* inner = AllocSymbol(SYM_COMPOSITE);
  inner->children = NullSymbols(1);
  Symbol* outer = AllocSymbol(SYM_COMPOSITE);
  outer->children = Chain({inner, AllocSymbol(SYM_CLIP_PATH)});
  Symbol* path = AllocSymbol(SYM_OPEN_PATH);
  path->children = NullSymbols(2);
  std::vector<uint8_t> bytes = Write(Chain({outer, path}));
  EXPECT_EQ(gComp.top, -1);
  EXPECT_EQ(gPath.top, -1);
  // A PnMode per symbol walked (7) and a Clip_path's members are not walked.
  EXPECT_EQ(bytes.size(), 512u + 54 + 4 * 7 + 2);
}

// Shapes a PICT cannot hold are left out and the rest of the picture is
// written: a chord from the centre of its ellipse, a filled polygon of more
// points than PaintPoly carries.
TEST_F(PictWriter, ShapesThePictureCannotHoldAreLeftOut) {
  auto filled = [](uint8_t type, SymbolRect frame) {
    Symbol* s = AllocSymbol(type);
    s->penStyle = 5;
    s->frame = frame;
    s->fill.fillStyle = FILL_SOLID;
    s->fill.fillColor = 0x0000FF;
    return s;
  };
  Symbol* before = filled(SYM_RECTANGLE, {10, 10, 100, 100});
  before->fill.box.shapeRect = before->frame;
  Symbol* chord = filled(SYM_CHORD, {200, 10, 300, 100});
  chord->fill.arc.arcFrame = chord->frame;
  chord->fill.arc.arcStart = {250, 55};  // the centre
  chord->fill.arc.arcEnd = {300, 55};
  Symbol* polygon = filled(SYM_POLYGON_CLOSED, {0, 0, 700, 500});
  polygon->fill.poly.pointCount = 20000;
  polygon->fill.poly.points = AllocPoints(20000);
  for (int i = 0; i < 20000; ++i) {
    polygon->fill.poly.points[i] = i % 2 ? SymbolPoint{700, 500} : SymbolPoint{0, static_cast<int16_t>(i % 400)};
  }
  Symbol* after = filled(SYM_ELLIPSE, {400, 10, 500, 100});
  after->fill.box.shapeRect = after->frame;
  const std::vector<uint8_t> bytes = Write(Chain({before, chord, polygon, after}));

  testsupport::PictRead back = testsupport::ReadPictBytes(bytes);
  ASSERT_EQ(back.code, 0);
  std::vector<int> types;
  for (const Symbol* s : back.symbols)
    if (s->type != SYM_SET_ROP2 && s->type != SYM_CLIP) types.push_back(s->type);
  EXPECT_EQ(types, (std::vector<int>{SYM_RECTANGLE, SYM_ELLIPSE}));
}

TEST_F(PictWriter, NestingDeeperThanTheStacksIsRefused) {
  Symbol* root = AllocSymbol(SYM_COMPOSITE);
  Symbol* at = root;
  for (int depth = 1; depth < 16; ++depth) {
    at->children = AllocSymbol(SYM_COMPOSITE);
    at = at->children;
  }
  Write(root, ERR_BAD_FORMAT);

  root = AllocSymbol(SYM_COMPOSITE);
  at = root;
  for (int depth = 1; depth < 15; ++depth) {
    at->children = AllocSymbol(SYM_COMPOSITE);
    at = at->children;
  }
  Write(root, 0);
}

TEST_F(PictWriter, TypesWithoutAHandlerWriteOnlyThePenMode) {
  std::vector<uint8_t> bytes = Write(Chain({AllocSymbol(53), AllocSymbol(200), AllocSymbol(SYM_TEXT)}));
  EXPECT_EQ(bytes.size(), 512u + 54 + 12 + 2);
}

}  // namespace
