// The PICT reader's drawing-state routines: classic colours, face styles,
// the outline and fill of the transfer modes, pattern DIBs, text colours,
// points on arcs and the Mac Roman character map.
#include <gtest/gtest.h>

#include <set>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/mac_charset.h"
#include "picture/pict_reader/pict_reader.h"

namespace {

// Each test puts the global reader state into a known condition, calls one routine directly and
// compares what it returns or writes through its pointers. No picture is parsed: tests of the
// colour and pattern routines set gPictReader's fields where an opcode would have. The fixture
// starts and ends every test with InitPictReader, so a mode or pattern set in one cannot reach the
// next. Foreground, background, black and white all differ, so a result taken from the wrong
// source shows.
constexpr uint32_t FG = 0x112233, BG = 0x445566, BLACK = 0, WHITE = 0xFFFFFF;

class PictStateTest : public ::testing::Test {
 protected:
  // The two colours go in after InitPictReader, so its defaults cannot replace them.
  void SetUp() override {
    InitPictReader();
    gPictReader.fgColor = FG;
    gPictReader.bgColor = BG;
  }
  // The symbols are freed before the list is cleared, or their only pointers would be lost. The
  // memory limit is lifted here too, in case a test ends while it is still low.
  void TearDown() override {
    FreeSymbolList(gPictReader.list.head);
    gPictReader.list = {};
    StandInSetMemoryLimit(SIZE_MAX);
    InitPictReader();
  }
};

TEST_F(PictStateTest, QuickDrawColors) {
  struct Case {
    uint32_t value, color;
  } cases[] = {{33, BLACK}, {205, 0x0000FF}, {341, 0x00FF00}, {409, 0xFF0000},
               {273, 0xFFFF00}, {137, 0xFF00FF}, {69, 0x00FFFF}, {30, WHITE}, {1000, WHITE}};
  for (const Case& c : cases) {
    // QuickDrawColor replaces the value in place, so it works on a copy and c.value stays usable
    // in the failure message. An unlisted value such as 1000 becomes white.
    uint32_t cell = c.value;
    QuickDrawColor(&cell);
    EXPECT_EQ(cell, c.color) << c.value;
  }
}

TEST_F(PictStateTest, FaceStyles) {
  // The three low face bits together give 1 + 2 + 8 = 0x0B. Higher bits add nothing, so 0x7F gives
  // the same result.
  EXPECT_EQ(FaceToStyle(0x07), 0x0B);
  EXPECT_EQ(FaceToStyle(0x18), 0);
  EXPECT_EQ(FaceToStyle(0x7F), 0x0B);
}

// Modes 0 to 7; modes m + 8 and above 15 are checked to act alike.
TEST_F(PictStateTest, PenAttributesByModeAndPattern) {
  // A marker for the tables below; 1 equals none of the four colours they hold.
  constexpr uint32_t NO = 1;  // no outline
  const uint32_t dark[8] = {FG, FG, BLACK, BG, BG, NO, WHITE, NO};
  const uint32_t light[8] = {BG, BG, NO, NO, FG, FG, NO, BG};
  for (uint16_t kind : {FILL_SOLID, FILL_PATTERN, FILL_HOLLOW}) {
    for (uint16_t mode = 0; mode < 24; ++mode) {
      gPictReader.penPatternKind = kind;
      gPictReader.penMode = mode;
      uint32_t color = 0x999999;
      uint8_t style = 77;
      EXPECT_EQ(PenAttributes(&color, &style), 0);
      // Mode 11 acts as 3, but mode 18 acts as 0, not 2: above 15 the low bits no longer count.
      const int m = mode > 15 ? 0 : mode & 7;
      const uint32_t want = (kind == FILL_HOLLOW ? light : dark)[m];
      if (want == NO) {
        EXPECT_EQ(style, 5) << kind << " " << mode;
        EXPECT_EQ(color, WHITE) << kind << " " << mode;
      } else {
        EXPECT_EQ(style, 0) << kind << " " << mode;
        EXPECT_EQ(color, want) << kind << " " << mode;
      }
    }
  }
}

TEST_F(PictStateTest, PaintAttributesByModeAndPattern) {
  constexpr uint32_t HOLLOW = 1;
  const uint32_t black[8] = {FG, FG, WHITE, FG, BG, HOLLOW, HOLLOW, WHITE};
  const uint32_t white[8] = {BG, HOLLOW, HOLLOW, HOLLOW, FG, FG, BLACK, BG};
  const uint32_t bits1[8] = {FG, FG, BLACK, BG, BG, WHITE, WHITE, WHITE};
  const uint32_t bits0[8] = {BG, WHITE, WHITE, WHITE, FG, FG, BLACK, BG};
  // Zeroed so that extraData starts null. The same symbol serves all the pattern modes, and the
  // single FreeBlock at the end releases the block it holds last.
  Symbol s{};
  for (uint16_t kind : {FILL_SOLID, FILL_HOLLOW, FILL_PATTERN}) {
    for (uint16_t mode = 0; mode < 20; ++mode) {
      gPictReader.penPatternKind = kind;
      gPictReader.penMode = mode;
      const int m = mode > 15 ? 0 : mode & 7;
      uint32_t color = 0x999999;
      uint8_t style = 77;
      ASSERT_EQ(PaintAttributes(&color, &style, &s), 0);
      if (kind == FILL_PATTERN) {
        EXPECT_EQ(style, FILL_PATTERN);
        // For a pattern, mode 1 expects the foreground in color and white in backColor.
        EXPECT_EQ(color, bits1[m]) << mode;
        EXPECT_EQ(s.backColor, bits0[m]) << mode;
        EXPECT_NE(s.extraData, nullptr);
        continue;
      }
      const uint32_t want = (kind == FILL_SOLID ? black : white)[m];
      if (want == HOLLOW) {
        EXPECT_EQ(style, FILL_HOLLOW) << kind << " " << mode;
        // A hollow result leaves color unwritten, unlike PenAttributes, which stores white with
        // style 5. Callers must check the style before using the colour.
        EXPECT_EQ(color, 0x999999u) << "left as it was";
      } else {
        EXPECT_EQ(style, FILL_SOLID) << kind << " " << mode;
        EXPECT_EQ(color, want) << kind << " " << mode;
      }
    }
  }
  FreeBlock(s.extraData);
}

TEST_F(PictStateTest, FillAttributesFromTheFillPatternAlone) {
  Symbol s{};
  uint32_t color;
  uint8_t style;
  gPictReader.fillPatternKind = FILL_SOLID;
  FillAttributes(&color, &style, &s);
  EXPECT_EQ(style, FILL_SOLID);
  EXPECT_EQ(color, FG);
  gPictReader.fillPatternKind = FILL_HOLLOW;  // a white pattern paints in the background colour
  FillAttributes(&color, &style, &s);
  EXPECT_EQ(style, FILL_SOLID);
  EXPECT_EQ(color, BG);
  gPictReader.fillPatternKind = FILL_PATTERN;
  ASSERT_EQ(FillAttributes(&color, &style, &s), 0);
  EXPECT_EQ(style, FILL_PATTERN);
  EXPECT_EQ(color, FG);
  EXPECT_EQ(s.backColor, BG);
  ASSERT_NE(s.extraData, nullptr);
  FreeBlock(s.extraData);
}

TEST_F(PictStateTest, PatternDibLayout) {
  Symbol s{};
  // The first and last bytes differ, so rows stored in the wrong order are noticed.
  const uint8_t pattern[8] = {0x80, 0, 0, 0, 0, 0, 0, 0x01};
  ASSERT_EQ(AttachPatternDib(&s, pattern), 0);
  ASSERT_EQ(AttachPatternDib(&s, pattern), 0);  // the first DIB is released
  const uint8_t* d = s.extraData;
  // 40 bytes of header, two 4-byte colours and eight rows padded to 4 bytes each: 40 + 8 + 32 =
  // 80.
  EXPECT_EQ(RtSize(d), 80u);
  EXPECT_EQ(GetLE32(d), 40u);
  EXPECT_EQ(GetLE32(d + 4), 8u);
  EXPECT_EQ(GetLE32(d + 8), 8u);
  EXPECT_EQ(GetLE16(d + 12), 1);
  EXPECT_EQ(GetLE16(d + 14), 1);
  EXPECT_EQ(GetLE32(d + 20), 32u);
  EXPECT_EQ(GetLE32(d + 40), 0u);          // colour 0 black
  EXPECT_EQ(GetLE32(d + 44), 0x00FFFFFFu);  // colour 1 white
  EXPECT_EQ(d[48 + 4 * 7], 0x80);  // the first pattern byte is the last row stored
  EXPECT_EQ(d[48], 0x01);
  for (int k = 1; k < 7; ++k) EXPECT_EQ(d[48 + 4 * k], 0);
  FreeBlock(s.extraData);
}

TEST_F(PictStateTest, OutOfMemoryIsReported) {
  Symbol s{};
  const uint8_t pattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // With the limit equal to what is already in use, the next allocation has no room.
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(AttachPatternDib(&s, pattern), ERR_NO_MEMORY);
  EXPECT_EQ(NewPictSymbol(), ERR_NO_MEMORY);
  EXPECT_EQ(CopyHeapString("x"), nullptr);
  gPictReader.penPatternKind = FILL_PATTERN;
  uint32_t color = 0;
  uint8_t style = FILL_HOLLOW;
  EXPECT_EQ(PaintAttributes(&color, &style, &s), ERR_NO_MEMORY);
  EXPECT_EQ(style, FILL_HOLLOW);  // never a pattern fill without its DIB
  StandInSetMemoryLimit(SIZE_MAX);
  // A failed NewPictSymbol must leave the list untouched.
  EXPECT_EQ(gPictReader.list.head, nullptr);
}

TEST_F(PictStateTest, NewSymbolsAreZeroAndAppended) {
  ASSERT_EQ(NewPictSymbol(), 0);
  ASSERT_EQ(NewPictSymbol(), 0);
  // The head's successor being the tail proves there are exactly two symbols, in a linked chain.
  EXPECT_EQ(gPictReader.list.head->next, gPictReader.list.tail);
  EXPECT_EQ(gPictReader.list.tail->type, 0);
  EXPECT_EQ(gPictReader.list.tail->next, nullptr);
}

TEST_F(PictStateTest, TextColours) {
  for (uint16_t mode = 0; mode < 20; ++mode) {
    gPictReader.textMode = mode;
    uint32_t color = 0;
    TextColorForMode(&color);
    // Modes 3 to 7 and 11 to 15 use the background. Mode 19 also leaves remainder 3, but being
    // above 15 it takes the foreground.
    const bool background = mode <= 15 && (mode % 8) >= 3;
    EXPECT_EQ(color, background ? BG : FG) << mode;
  }
}

TEST_F(PictStateTest, PointsOnArcs) {
  struct Case {
    int angle, h, v;
  } cases[] = {{90, 150, 100}, {0, 100, 81}, {180, 100, 119}, {270, 51, 100}};
  for (const Case& c : cases) {
    int32_t h, v;
    PointOnArc(100, 100, 50, 20, c.angle, &h, &v);
    EXPECT_EQ(h, c.h) << c.angle;
    EXPECT_EQ(v, c.v) << c.angle;
  }
}

TEST_F(PictStateTest, MacRomanToWindows) {
  char text[4] = {static_cast<char>(0x8A), static_cast<char>(0xA5), 'A', 'x'};
  // The count excludes the last byte, yet 'x' becomes 0: a terminator is written at text[3], so
  // the buffer needs one byte more than the count.
  MacToWinChars(text, 3);
  EXPECT_EQ(static_cast<uint8_t>(text[0]), 0xE4);
  EXPECT_EQ(static_cast<uint8_t>(text[1]), 0x95);
  EXPECT_EQ(text[2], 'A');
  EXPECT_EQ(text[3], 0);
  // The exact inverse of the writer's map, and one-to-one.
  std::set<uint8_t> seen;
  for (int c = 0x80; c <= 0xFF; ++c) {
    const uint8_t mac = WinToMacCharTable[c - 0x80];
    // Subtracting 0x80 relies on every writer table entry being 0x80 or above; a lower one would
    // index before the table.
    EXPECT_EQ(MacToWinCharTable[mac - 0x80], c) << std::hex << c;
    seen.insert(MacToWinCharTable[c - 0x80]);
  }
  EXPECT_EQ(seen.size(), 128u);
}

TEST_F(PictStateTest, HeapStrings) {
  // Null input and a failed allocation both return null, so the result alone cannot tell them
  // apart.
  EXPECT_EQ(CopyHeapString(nullptr), nullptr);
  char* copy = CopyHeapString("Geneva");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "Geneva");
  RtFree(copy);
}

}  // namespace
