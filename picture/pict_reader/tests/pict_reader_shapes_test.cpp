// The PICT shape opcodes: every family and verb, the Same opcodes, arcs,
// polygons and regions, read from hand-built pictures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/tests/support/pict_builder.h"

namespace {

using testsupport::PictBuilder;
using testsupport::ReadPictBytes;

// A few state opcodes, written into a version 2 body.
PictBuilder& PenSize(PictBuilder& b, int h, int v) { return b.Op(0x07).Word(v).Word(h); }
// The picture stores the pen's height before its width, so the arguments are written in reverse:
// PenSize(b, 6, 2) writes 2, then 6. Swapping them would go unnoticed with the square pens used in
// most tests and show only with unequal sizes.
PictBuilder& PenMode(PictBuilder& b, int mode) { return b.Op(0x08).Word(mode); }
// Here the horizontal offset is written first, the other way round from PenSize. The offset is
// subtracted from later coordinates: Origin(b, 10, 20) moves a rectangle at 0, 0 to -10, -20.
PictBuilder& Origin(PictBuilder& b, int dh, int dv) { return b.Op(0x0C).Word(dh).Word(dv); }

// Expected rectangles are given as left, top, right, bottom, while the builder's Rect takes the
// picture's order of top, left, bottom, right. Rect(10, 20, 110, 220) is therefore compared with
// {20, 10, 220, 110}.
struct R {
  int32_t left, top, right, bottom;
};

// EXPECT rather than ASSERT lets one run report every wrong edge. A failure is located in this
// helper, so the text in what has to tell which case called it.
void ExpectFrame(const Symbol* s, R r, const std::string& what) {
  EXPECT_EQ(s->frame.left, r.left) << what;
  EXPECT_EQ(s->frame.top, r.top) << what;
  EXPECT_EQ(s->frame.right, r.right) << what;
  EXPECT_EQ(s->frame.bottom, r.bottom) << what;
}

// A box symbol holds its rectangle a second time in shapeRect, apart from frame. Opcodes that
// change the shape afterwards must update both, so tests of such changes check this copy too.
void ExpectShapeRect(const Symbol* s, R r, const std::string& what) {
  EXPECT_EQ(s->fill.box.shapeRect.left, r.left) << what;
  EXPECT_EQ(s->fill.box.shapeRect.top, r.top) << what;
  EXPECT_EQ(s->fill.box.shapeRect.right, r.right) << what;
  EXPECT_EQ(s->fill.box.shapeRect.bottom, r.bottom) << what;
}

// ---- one table row per shape opcode and verb ---------------------------------------

struct ShapeCase {
  const char* name;
  // Writes the opcodes under test, with any pen or origin state they need, into an empty version 2
  // picture. State cannot carry over from one row to the next through the builder, as each test
  // makes its own.
  std::function<void(PictBuilder&)> body;
  uint8_t type;     // 0xFF: no symbol
  // Not compared when type is 0xFF, so those rows leave it as {}. The same goes for the two styles
  // below.
  R frame;
  uint8_t fillStyle;
  // In these rows 0 goes with framed shapes, which have an outline, and 5 with painted and filled
  // ones, which have none.
  uint8_t penStyle;
};

// Each row of kShapeCases becomes a test of its own, so a failing opcode does not hide the results
// of the others.
class PictShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PictShapeTest, MakesTheShape) {
  // The row writes its body, the finished bytes go through the whole reader, and the resulting
  // symbol list is compared. Reading must succeed even where nothing is drawn: an erase verb is a
  // valid opcode without a symbol, not an error.
  const ShapeCase& c = GetParam();
  PictBuilder b(2);
  c.body(b);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0) << c.name;
  if (c.type == 0xFF) {
    EXPECT_TRUE(read.symbols.empty()) << c.name;
    return;
  }
  // Must be an ASSERT, because the next line indexes the list. It also catches an opcode that
  // draws its shape twice.
  ASSERT_EQ(read.symbols.size(), 1u) << c.name;
  const Symbol* s = read.symbols[0];
  EXPECT_EQ(s->type, c.type) << c.name;
  ExpectFrame(s, c.frame, c.name);
  EXPECT_EQ(s->fill.fillStyle, c.fillStyle) << c.name;
  EXPECT_EQ(s->penStyle, c.penStyle) << c.name;
}

// Same value as the 0xFF that MakesTheShape tests for; the two must stay equal, or the rows
// without a symbol would be compared as shapes.
constexpr uint8_t NONE = 0xFF;

// Framed rectangles and ovals shrink by half the pen on each side, rounded down: pen 4 turns left
// 20 into 22 and right 220 into 218, pen 1 changes nothing, and the 6 by 2 pen moves an oval by 3
// across and 1 down. Framed round rectangles keep their size. Pen mode 23 hides PaintRect but not
// PaintRoundRect or paintOval, and invertOval gives a hollow outline where invertArc gives a solid
// pie. These differences between families are expected results, so do not even them out.
const ShapeCase kShapeCases[] = {
    {"FrameRect pen 4", [](PictBuilder& b) { PenSize(b, 4, 4).Op(0x30).Rect(10, 20, 110, 220); },
     SYM_RECTANGLE, {22, 12, 218, 108}, FILL_HOLLOW, 0},
    {"FrameRect pen 1", [](PictBuilder& b) { b.Op(0x30).Rect(10, 20, 110, 220); },
     SYM_RECTANGLE, {20, 10, 220, 110}, FILL_HOLLOW, 0},
    {"FrameRect pen 0", [](PictBuilder& b) { PenSize(b, 0, 0).Op(0x30).Rect(10, 20, 110, 220); },
     NONE, {}, 0, 0},
    {"PaintRect", [](PictBuilder& b) { b.Op(0x31).Rect(10, 20, 110, 220); },
     SYM_RECTANGLE, {20, 10, 220, 110}, FILL_SOLID, 5},
    {"PaintRect hidden pen", [](PictBuilder& b) { PenMode(b, 23).Op(0x31).Rect(1, 2, 3, 4); },
     NONE, {}, 0, 0},
    {"EraseRect", [](PictBuilder& b) { b.Op(0x32).Rect(10, 20, 110, 220); }, NONE, {}, 0, 0},
    {"FillRect negative", [](PictBuilder& b) { b.Op(0x34).Rect(-50, -40, 10, 20); },
     SYM_RECTANGLE, {-40, -50, 20, 10}, FILL_SOLID, 5},
    {"FrameRoundRect no inset",
     [](PictBuilder& b) { PenSize(b, 4, 4).Op(0x0B).Word(20).Word(10).Op(0x40).Rect(0, 0, 50, 60); },
     SYM_ROUND_RECT, {0, 0, 60, 50}, FILL_HOLLOW, 0},
    {"PaintRoundRect hidden pen",
     [](PictBuilder& b) { PenMode(b, 23).Op(0x41).Rect(0, 0, 50, 60); },
     SYM_ROUND_RECT, {0, 0, 60, 50}, FILL_SOLID, 5},
    {"FillRoundRect", [](PictBuilder& b) { b.Op(0x44).Rect(0, 0, 50, 60); },
     SYM_ROUND_RECT, {0, 0, 60, 50}, FILL_SOLID, 5},
    {"FrameOval inset", [](PictBuilder& b) { PenSize(b, 6, 2).Op(0x50).Rect(0, 0, 50, 60); },
     SYM_ELLIPSE, {3, 1, 57, 49}, FILL_HOLLOW, 0},
    {"paintOval hidden pen", [](PictBuilder& b) { PenMode(b, 23).Op(0x51).Rect(0, 0, 50, 60); },
     SYM_ELLIPSE, {0, 0, 60, 50}, FILL_SOLID, 5},
    {"eraseOval", [](PictBuilder& b) { b.Op(0x52).Rect(0, 0, 50, 60); }, NONE, {}, 0, 0},
    {"invertOval", [](PictBuilder& b) { b.Op(0x53).Rect(0, 0, 50, 60); },
     SYM_ELLIPSE, {0, 0, 60, 50}, FILL_HOLLOW, 0},
    {"fillOval", [](PictBuilder& b) { b.Op(0x54).Rect(0, 0, 50, 60); },
     SYM_ELLIPSE, {0, 0, 60, 50}, FILL_SOLID, 5},
    {"frameArc", [](PictBuilder& b) { b.Op(0x60).Rect(0, 0, 100, 200).Word(0).Word(90); },
     SYM_ARC, {0, 0, 200, 100}, FILL_HOLLOW, 0},
    {"paintArc", [](PictBuilder& b) { b.Op(0x61).Rect(0, 0, 100, 200).Word(0).Word(90); },
     SYM_PIE, {0, 0, 200, 100}, FILL_SOLID, 5},
    {"eraseArc", [](PictBuilder& b) { b.Op(0x62).Rect(0, 0, 100, 200).Word(0).Word(90); },
     NONE, {}, 0, 0},
    {"invertArc", [](PictBuilder& b) { b.Op(0x63).Rect(0, 0, 100, 200).Word(0).Word(90); },
     SYM_PIE, {0, 0, 200, 100}, FILL_SOLID, 5},
    {"fillArc", [](PictBuilder& b) { b.Op(0x64).Rect(0, 0, 100, 200).Word(0).Word(90); },
     SYM_PIE, {0, 0, 200, 100}, FILL_SOLID, 5},
    {"frameArc no sweep", [](PictBuilder& b) { b.Op(0x60).Rect(0, 0, 100, 200).Word(45).Word(0); },
     NONE, {}, 0, 0},
    {"frameSameArc",
     [](PictBuilder& b) { b.Op(0x62).Rect(0, 0, 100, 200).Word(0).Word(90).Op(0x68).Word(0).Word(90); },
     SYM_ARC, {0, 0, 200, 100}, FILL_HOLLOW, 0},
    {"PaintSameArc",
     [](PictBuilder& b) { b.Op(0x62).Rect(0, 0, 100, 200).Word(0).Word(90).Op(0x69).Word(0).Word(90); },
     SYM_PIE, {0, 0, 200, 100}, FILL_SOLID, 5},
    {"eraseSameArc",
     [](PictBuilder& b) { b.Op(0x62).Rect(0, 0, 100, 200).Word(0).Word(90).Op(0x6A).Word(0).Word(90); },
     NONE, {}, 0, 0},
    {"invertSameArc",
     [](PictBuilder& b) { b.Op(0x62).Rect(0, 0, 100, 200).Word(0).Word(90).Op(0x6B).Word(0).Word(90); },
     SYM_PIE, {0, 0, 200, 100}, FILL_SOLID, 5},
    {"fillSameArc",
     [](PictBuilder& b) { b.Op(0x62).Rect(0, 0, 100, 200).Word(0).Word(90).Op(0x6C).Word(0).Word(90); },
     SYM_PIE, {0, 0, 200, 100}, FILL_SOLID, 5},
    {"framePoly", [](PictBuilder& b) {
       // The size word counts itself: 2 bytes, 8 for the bounding rectangle and 3 points of 4
       // bytes make 22. A framed polygon's frame grows instead of shrinking, here by 1 on each
       // side for the default pen.
       b.Op(0x70).Word(22).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60); },
     SYM_POLYGON_OPEN, {-1, -1, 61, 51}, FILL_HOLLOW, 0},
    {"framePoly pen 4", [](PictBuilder& b) {
       // Pen 4 wide and 6 high: the frame grows by half of each, 2 across and 3 down, so 0, 0, 60,
       // 50 becomes -2, -3, 62, 53.
       PenSize(b, 4, 6).Op(0x70).Word(22).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60); },
     SYM_POLYGON_OPEN, {-2, -3, 62, 53}, FILL_HOLLOW, 0},
    {"paintPoly", [](PictBuilder& b) {
       // Painting uses no pen outline, so the frame is the polygon's own rectangle, not the
       // widened one of framePoly, and the symbol is the closed type.
       b.Op(0x71).Word(22).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60); },
     SYM_POLYGON_CLOSED, {0, 0, 60, 50}, FILL_SOLID, 5},
    {"erasePoly", [](PictBuilder& b) {
       b.Op(0x72).Word(22).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60); },
     NONE, {}, 0, 0},
    {"invertPoly", [](PictBuilder& b) {
       b.Op(0x73).Word(22).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60); },
     SYM_POLYGON_CLOSED, {0, 0, 60, 50}, FILL_SOLID, 5},
    {"fillPoly", [](PictBuilder& b) {
       b.Op(0x74).Word(22).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60); },
     SYM_POLYGON_CLOSED, {0, 0, 60, 50}, FILL_SOLID, 5},
    {"framePoly size 10", [](PictBuilder& b) { b.Op(0x70).Word(10).Rect(0, 0, 50, 60); },
     NONE, {}, 0, 0},
    {"paintRgn", [](PictBuilder& b) { b.Op(0x81).Word(14).Rect(0, 0, 50, 60).Word(1).Word(2); },
     NONE, {}, 0, 0},
    {"fillRgn", [](PictBuilder& b) { b.Op(0x84).Word(10).Rect(0, 0, 50, 60); }, NONE, {}, 0, 0},
    {"rotate bracket", [](PictBuilder& b) {
       // Comment 200 with a data size of 0 opens a block that is never closed here, so both the
       // rectangle and the oval after it are dropped, up to the end of the picture.
       b.Op(0xA1).Word(200).Word(0).Op(0x34).Rect(1, 2, 3, 4).Op(0x51).Rect(1, 2, 3, 4); },
     NONE, {}, 0, 0},
    {"skip bracket closed", [](PictBuilder& b) {
       // Comment 216 opens the skipped block and 217, sent as a short comment without a size word,
       // ends it. Of the two rectangles just the second may appear, which shows that drawing
       // resumes after the block.
       b.Op(0xA1).Word(216).Word(0).Op(0x30).Rect(1, 2, 3, 4).Op(0xA0).Word(217).Op(0x30).Rect(5, 6, 7, 8); },
     SYM_RECTANGLE, {6, 5, 8, 7}, FILL_HOLLOW, 0},
    {"origin", [](PictBuilder& b) { Origin(b, 10, 20).Op(0x34).Rect(0, 0, 50, 60); },
     SYM_RECTANGLE, {-10, -20, 50, 30}, FILL_SOLID, 5},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// the other characters are dropped: "FrameRect pen 4" becomes FrameRectpen4. Two row names that
// differ merely in spaces or punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Families, PictShapeTest, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// ---- details -------------------------------------------------------------------------

TEST(PictShapes, RoundRectCornerIsTheSmallerOvalSize) {
  PictBuilder b(2);
  b.Op(0x0B).Word(20).Word(10).Op(0x40).Rect(0, 0, 50, 60);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 1u);
  // The oval size is 20 by 10, but the symbol has room for a single corner size, so the smaller of
  // the two is expected.
  EXPECT_EQ(read.symbols[0]->fill.box.cornerSize, 10);
  ExpectShapeRect(read.symbols[0], {0, 0, 60, 50}, "shapeRect");
  EXPECT_EQ(read.symbols[0]->penWidth, 1);
}

// Inversion takes three symbols in a fixed order: a raster operation, the rectangle, and a second
// raster operation. The closing one is 13 in both rounds, whatever the first one was, so that
// shapes after the rectangle do not inherit the inverting mode.
TEST(PictShapes, InvertRectBracketsABackgroundRectangleWithRop2) {
  for (bool hilite : {false, true}) {
    PictBuilder b(2);
    b.Op(0x1A).Word(0).Word(0).Word(0xFFFF);  // RGBFgColor (unused here)
    b.Op(0x1B).Word(0xFFFF).Word(0).Word(0);  // RGBBkColor red
    if (hilite) b.Op(0x1C);                   // HiliteMode: bgColor := hiliteColor (0)
    b.Op(0x33).Rect(10, 20, 30, 40);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0);
    ASSERT_EQ(read.symbols.size(), 3u);
    EXPECT_EQ(read.symbols[0]->type, SYM_SET_ROP2);
    EXPECT_EQ(read.symbols[0]->penStyle, hilite ? 10 : 6);
    const Symbol* rect = read.symbols[1];
    EXPECT_EQ(rect->type, SYM_RECTANGLE);
    ExpectFrame(rect, {20, 10, 40, 30}, "invert");
    EXPECT_EQ(rect->fill.fillStyle, FILL_SOLID);
    // Symbol colours keep red in the low byte, so the 16-bit red 0xFFFF, 0, 0 arrives as 0x0000FF.
    // With HiliteMode the highlight colour, still 0 here, takes the place of the background
    // colour.
    EXPECT_EQ(rect->fill.fillColor, hilite ? 0x000000u : 0x0000FFu);
    EXPECT_EQ(rect->penStyle, 5);
    EXPECT_EQ(rect->penWidth, 0);
    EXPECT_EQ(read.symbols[2]->type, SYM_SET_ROP2);
    EXPECT_EQ(read.symbols[2]->penStyle, 13);
  }
}

// Picture angles start at 12 o'clock and grow clockwise. In this box 0 degrees is the top middle
// near (100, 0) and 90 degrees is (200, 50). Both cases cover the same quarter from opposite ends
// and must give the same two points, because the arc symbol is always drawn from arcStart
// counter-clockwise to arcEnd.
TEST(PictShapes, ArcPointsRunCounterClockwise) {
  struct Case {
    int start, sweep;
    SymbolPoint arcStart, arcEnd;
  } cases[] = {
      {0, 90, {200, 50}, {100, 1}},    // clockwise in the picture: exchanged
      {90, -90, {200, 50}, {100, 1}},  // counter-clockwise: kept
  };
  for (const Case& c : cases) {
    PictBuilder b(2);
    b.Op(0x60).Rect(0, 0, 100, 200).Word(c.start).Word(c.sweep);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.symbols.size(), 1u);
    const Symbol* s = read.symbols[0];
    EXPECT_EQ(s->fill.arc.arcStart.x, c.arcStart.x) << c.start;
    EXPECT_EQ(s->fill.arc.arcStart.y, c.arcStart.y) << c.start;
    EXPECT_EQ(s->fill.arc.arcEnd.x, c.arcEnd.x) << c.start;
    EXPECT_EQ(s->fill.arc.arcEnd.y, c.arcEnd.y) << c.start;
    EXPECT_EQ(s->fill.arc.arcFrame.right, 200);
  }
  // A whole turn keeps its equal end points: the whole ellipse.
  PictBuilder full(2);
  // The sweep of 360 ends where it began, so a check that merely dropped arcs with equal end
  // points would lose this ellipse.
  full.Op(0x60).Rect(0, 0, 100, 200).Word(0).Word(360);
  EXPECT_EQ(ReadPictBytes(full.Build()).symbols.size(), 1u);
  // A sweep too small to part the points draws nothing; on a small ellipse
  // the points of a sweep of half a turn or more can meet by rounding too,
  // and those arcs are nearly the whole ellipse, which equal points make.
  struct Tiny {
    int sweep;
    size_t symbols;
  } tiny[] = {{1, 0}, {-170, 0}, {359, 1}, {-200, 1}};
  // All four arcs start at 0 in a box 2 by 2, so the sweep alone decides. 1 and -170 are less than
  // half a turn and vanish, 359 and -200 are more and stay.
  for (const Tiny& t : tiny) {
    PictBuilder b(2);
    b.Op(0x60).Rect(0, 0, 2, 2).Word(0).Word(t.sweep);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0) << t.sweep;
    ASSERT_EQ(read.symbols.size(), t.symbols) << t.sweep;
    if (t.symbols == 1) {
      const Symbol* s = read.symbols[0];
      EXPECT_EQ(s->fill.arc.arcStart.x, s->fill.arc.arcEnd.x) << t.sweep;
      EXPECT_EQ(s->fill.arc.arcStart.y, s->fill.arc.arcEnd.y) << t.sweep;
    }
  }
  // Points a pixel apart on one ray from a centre between pixels are one
  // direction to a metafile, which would draw the whole ellipse: a degree
  // from 3 o'clock on an ellipse 109 pixels wide is nothing too.
  PictBuilder oneRay(2);
  // The box runs from 27 to 136 across, 109 wide, so its centre is at x 81.5, between two pixels.
  // Start 89 and sweep 1 end at 90 degrees, which is 3 o'clock.
  oneRay.Op(0x61).Rect(81, 27, 191, 136).Word(89).Word(1);
  EXPECT_EQ(ReadPictBytes(oneRay.Build()).symbols.size(), 0u);
}

// fillArc and FillSameRect fill with the fill pattern, as the other fill
// verbs do; paintArc and PaintSameRect take the pen's.
TEST(PictShapes, FillVerbsTakeTheFillPattern) {
  // One set pixel in the 8 by 8 pattern makes it mixed, so it cannot be reduced to a solid colour.
  // The pen pattern is left at its default, and a verb that takes the wrong one of the two shows
  // up in fillStyle.
  const std::vector<uint8_t> fillPattern = {0x80, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::function<void(PictBuilder&)> draw;
    uint8_t fillStyle;
    uint32_t fillColor;
  } cases[] = {
      {"fillArc", [](PictBuilder& b) { b.Op(0x64).Rect(0, 0, 100, 200).Word(0).Word(90); },
       FILL_PATTERN, 0x0000FF},
      {"paintArc", [](PictBuilder& b) { b.Op(0x61).Rect(0, 0, 100, 200).Word(0).Word(90); },
       FILL_SOLID, 0x0000FF},
      {"FillSameRect", [](PictBuilder& b) { b.Op(0x30).Rect(0, 0, 10, 10).Op(0x3C); },
       FILL_PATTERN, 0x0000FF},
      {"PaintSameRect", [](PictBuilder& b) { b.Op(0x30).Rect(0, 0, 10, 10).Op(0x39); },
       FILL_SOLID, 0x0000FF},
      {"FillSameRect new", [](PictBuilder& b) { b.Op(0x32).Rect(0, 0, 10, 10).Op(0x3C); },
       FILL_PATTERN, 0x0000FF},
  };
  // Red foreground and blue background differ from the defaults and from each other, so exchanged
  // colours are noticed. The rows with a Same opcode still expect one symbol: after FrameRect the
  // existing rectangle is refilled, after EraseRect, which leaves none, a new one is made.
  for (const Case& c : cases) {
    PictBuilder b(2);
    b.Op(0x0E).Long(205);  // FgColor red
    b.Op(0x0F).Long(409);  // BkColor blue
    b.Op(0x0A).Bytes(fillPattern);
    c.draw(b);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0) << c.name;
    ASSERT_EQ(read.symbols.size(), 1u) << c.name;
    const Symbol* s = read.symbols[0];
    EXPECT_EQ(s->fill.fillStyle, c.fillStyle) << c.name;
    EXPECT_EQ(s->fill.fillColor, c.fillColor) << c.name;
    if (c.fillStyle == FILL_PATTERN) {
      EXPECT_EQ(s->backColor, 0xFF0000u) << c.name;
      ASSERT_NE(s->extraData, nullptr) << c.name;
      // The pattern is a one-bit DIB: a 40-byte header and two 4-byte palette entries take 48
      // bytes, and its 8 rows are padded to 4 bytes each. Rows are stored bottom up, so the top
      // row is the last one, at 48 + 28 = 76.
      EXPECT_EQ(s->extraData[48 + 4 * 7], 0x80) << c.name;  // the fill pattern's top row
    } else {
      EXPECT_EQ(s->extraData, nullptr) << c.name;
    }
  }
  // fillArc keeps its row's skip condition: the hidden pen hides it.
  PictBuilder hidden(2);
  PenMode(hidden, 23).Op(0x64).Rect(0, 0, 100, 200).Word(0).Word(90);
  EXPECT_TRUE(ReadPictBytes(hidden.Build()).symbols.empty());
}

// Points are stored vertical first, and the origin is taken off both parts: the words 10, 20
// become x = 20 - 5 = 15 and y = 10 - 7 = 3.
TEST(PictShapes, PolygonPointsAreHVLessOrigin) {
  PictBuilder b(2);
  Origin(b, 5, 7);
  b.Op(0x71).Word(22).Rect(0, 0, 50, 60).Word(10).Word(20).Word(30).Word(40).Word(-5).Word(-6);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 1u);
  const Symbol* s = read.symbols[0];
  ASSERT_EQ(s->fill.poly.pointCount, 3);
  EXPECT_EQ(s->fill.poly.points[0].x, 15);
  EXPECT_EQ(s->fill.poly.points[0].y, 3);
  EXPECT_EQ(s->fill.poly.points[1].x, 35);
  EXPECT_EQ(s->fill.poly.points[1].y, 23);
  EXPECT_EQ(s->fill.poly.points[2].x, -11);
  EXPECT_EQ(s->fill.poly.points[2].y, -12);
  // The frame comes from the rectangle stored with the polygon, not from its points: the third
  // point, at -11, -12, lies outside it.
  ExpectFrame(s, {-5, -7, 55, 43}, "poly frame");
}

TEST(PictShapes, PolygonLeftoverBytesAreSkippedAndShortPointsAreReadErrors) {
  // polySize 24: three points and two bytes that belong to no point.
  PictBuilder b(2);
  // The two spare bytes must be consumed with the polygon. If they were left, the reader would
  // take them for the next opcode and lose its place before the rectangle that follows.
  b.Op(0x74).Word(24).Rect(0, 0, 50, 60).Word(0).Word(0).Word(50).Word(0).Word(50).Word(60).Word(0);
  b.Op(0x30).Rect(1, 2, 3, 4);
  auto read = ReadPictBytes(b.Build());
  EXPECT_EQ(read.code, 0);
  ASSERT_EQ(read.symbols.size(), 2u);
  EXPECT_EQ(read.symbols[1]->type, SYM_RECTANGLE);

  // Three points announced, one and a half present.
  PictBuilder cut(2);
  cut.Op(0x71).Word(22).Rect(0, 0, 50, 60).Word(1).Word(2).Word(3);
  // The size of 22 promises 12 bytes of points and just 6 follow. The read has to fail without
  // handing out a polygon with points that were never filled in.
  auto short_read = ReadPictBytes(cut.Build(0, 0, false));
  EXPECT_EQ(short_read.code, ERR_READ);
  EXPECT_TRUE(short_read.symbols.empty());
}

TEST(PictShapes, RegionSizesTooSmallForTheirFieldsAreRefused) {
  PictBuilder b(2);
  // A region needs at least 10 bytes, 2 for the size word and 8 for the rectangle, so 8 is refused
  // as a format error. Subtracting 10 from it would otherwise give a negative count of bytes to
  // skip.
  b.Op(0x81).Word(8).Rect(0, 0, 5, 5);
  EXPECT_EQ(ReadPictBytes(b.Build()).code, ERR_BAD_FORMAT);
  PictBuilder ok(2);
  // 20 is the 10 fixed bytes plus 10 of region data. The data is passed over and the region draws
  // nothing, so the one symbol is the rectangle after it.
  ok.Op(0x84).Word(20).Rect(0, 0, 5, 5).Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).Op(0x30).Rect(1, 2, 3, 4);
  auto read = ReadPictBytes(ok.Build());
  EXPECT_EQ(read.code, 0);
  EXPECT_EQ(read.symbols.size(), 1u);
}

// ---- the Same opcodes --------------------------------------------------------------------

TEST(PictSame, FrameSameRectOutlinesThePaintedRectangle) {
  PictBuilder b(2);
  PenSize(b, 2, 2).Op(0x31).Rect(10, 20, 110, 220).Op(0x38);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 1u);
  const Symbol* s = read.symbols[0];
  // Across, a pen of 2 leaves 20 to 220 as it was; down, half the pen is still taken off, so 10 to
  // 110 becomes 11 to 109. The two directions follow different rules.
  ExpectFrame(s, {20, 11, 220, 109}, "outlined");  // 2 is not above 4: width kept
  ExpectShapeRect(s, {20, 11, 220, 109}, "outlined");
  EXPECT_EQ(s->penStyle, 0);
  EXPECT_EQ(s->penWidth, 2);
  EXPECT_EQ(s->fill.fillStyle, FILL_SOLID);
}

// The rectangle is already inset by 3 when FrameRect draws it with pen 6, so the three repeats
// must add nothing. The round rectangle is painted at full size, loses one unit at the right and
// bottom with the first FrameSameRoundRect, and must not lose more with the next two.
TEST(PictSame, RepeatingASameOpcodeNeverShrinksTheShape) {
  PictBuilder b(2);
  PenSize(b, 6, 6).Op(0x30).Rect(10, 20, 110, 220).Op(0x38).Op(0x38).Op(0x38);
  b.Op(0x41).Rect(0, 0, 50, 60).Op(0x48).Op(0x48).Op(0x48);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 2u);
  ExpectFrame(read.symbols[0], {23, 13, 217, 107}, "rect inset once");
  ExpectFrame(read.symbols[1], {0, 0, 59, 49}, "round rect one less once");
  ExpectShapeRect(read.symbols[1], {0, 0, 59, 49}, "round rect");
}

// Frame and paint of one rectangle merge into a single symbol with both outline and fill, instead
// of a second symbol lying over the first.
TEST(PictSame, PaintSameRectFillsTheFramedRectangle) {
  PictBuilder b(2);
  b.Op(0x30).Rect(10, 20, 110, 220).Op(0x39);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 1u);
  EXPECT_EQ(read.symbols[0]->fill.fillStyle, FILL_SOLID);
  EXPECT_EQ(read.symbols[0]->penStyle, 0);  // the outline stays
}

TEST(PictSame, WithoutARememberedShapeANewOneIsMadeFromLastRect) {
  PictBuilder b(2);
  // EraseRect makes no symbol but still sets lastRect, which is how the Same opcode finds its
  // rectangle. A pen of 4 is wider than the 3 units there are, so the outline covers everything
  // and a solid rectangle without an outline is expected.
  PenSize(b, 4, 4).Op(0x32).Rect(0, 0, 50, 3).Op(0x38);  // 3 wide, pen 4
  b.Op(0x0E).Long(205);                                   // FgColor red
  b.Op(0x32).Rect(0, 0, 50, 30).Op(0x5C);                 // FillSameOval
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 2u);
  const Symbol* rect = read.symbols[0];
  EXPECT_EQ(rect->type, SYM_RECTANGLE);
  EXPECT_EQ(rect->penStyle, 5);
  EXPECT_EQ(rect->fill.fillStyle, FILL_SOLID);
  EXPECT_EQ(rect->fill.fillColor, 0x000000u);
  EXPECT_EQ(read.symbols[1]->type, SYM_ELLIPSE);
  EXPECT_EQ(read.symbols[1]->fill.fillColor, 0x0000FFu);
  // A shape made by a Same opcode is not remembered.
  EXPECT_EQ(gPictReader.sameOvalSymbol, nullptr);
}

// A remembered shape may be changed only while lastRect is still its own rectangle. The oval
// replaced lastRect, so the outline becomes a third symbol around 100 to 200, and A keeps its
// place and its missing outline.
TEST(PictSame, ASameOpcodeNeverMovesAShapeDrawnOnAnotherRectangle) {
  PictBuilder b(2);
  b.Op(0x31).Rect(0, 0, 10, 10)  // PaintRect A
      .Op(0x51).Rect(100, 100, 200, 200)  // paintOval: lastRect is now the oval's
      .Op(0x38);                          // FrameSameRect on lastRect
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 3u);
  ExpectFrame(read.symbols[0], {0, 0, 10, 10}, "A unchanged");
  EXPECT_EQ(read.symbols[0]->penStyle, 5);
  EXPECT_EQ(read.symbols[2]->type, SYM_RECTANGLE);
  ExpectFrame(read.symbols[2], {100, 100, 200, 200}, "new outline");
}

TEST(PictSame, AnOriginInBetweenMakesANewShapeWhereLastRectNowLies) {
  PictBuilder b(2);
  b.Op(0x31).Rect(0, 0, 10, 10);  // PaintRect
  // The origin shifts the stored lastRect by -5 in both directions, but symbols already in the
  // list stay put, so the two no longer match.
  Origin(b, 5, 5).Op(0x38);        // FrameSameRect: lastRect now lies at -5, -5
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 2u);
  ExpectFrame(read.symbols[0], {0, 0, 10, 10}, "painted, unchanged");
  EXPECT_EQ(read.symbols[0]->penStyle, 5);
  ExpectFrame(read.symbols[1], {-5, -5, 5, 5}, "new outline");
  EXPECT_EQ(read.symbols[1]->penStyle, 0);

  // Without the Origin the painted rectangle takes the outline itself.
  PictBuilder same(2);
  same.Op(0x31).Rect(0, 0, 10, 10).Op(0x38);
  EXPECT_EQ(ReadPictBytes(same.Build()).symbols.size(), 1u);
}

TEST(PictSame, OvalsKeepTheirGeometryAndTakeFills) {
  PictBuilder b(2);
  // The pen of 4 insets the oval by 2 when it is first framed. The frame, paint and fill repeats
  // then work on that one symbol, changing its fill but not its rectangle.
  PenSize(b, 4, 4).Op(0x50).Rect(0, 0, 40, 40).Op(0x58).Op(0x59).Op(0x5C);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 1u);
  ExpectFrame(read.symbols[0], {2, 2, 38, 38}, "oval");
  EXPECT_EQ(read.symbols[0]->fill.fillStyle, FILL_SOLID);
}

TEST(PictSame, APatternFillIsReplacedAndItsDibReleased) {
  PictBuilder b(2);
  b.Op(0x0A).Bytes({0x80, 0, 0, 0, 0, 0, 0, 0});  // FillPattern: mixed
  b.Op(0x34).Rect(0, 0, 10, 10);
  // This pattern is a decoy: PaintSameRect takes the pen pattern, so changing the fill pattern
  // must not matter. The solid fill has to drop the pattern data of the earlier FillRect, leaving
  // extraData null.
  b.Op(0x0A).Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  b.Op(0x39);  // PaintSameRect: pen pattern black, solid
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.symbols.size(), 1u);
  EXPECT_EQ(read.symbols[0]->fill.fillStyle, FILL_SOLID);
  EXPECT_EQ(read.symbols[0]->extraData, nullptr);
}

// ---- text backgrounds ------------------------------------------------------------------

TEST(PictTextBackground, PaintsOnlyTheRectangleDrawnRightBeforeTheText) {
  // A page-sized PaintRect, then a line of text in notSrcCopy: the page is
  // not repainted in the foreground colour.
  PictBuilder page(2);
  page.Op(0x31).Rect(0, 0, 500, 500);
  // The polygon comes between the rectangle and the text, so the rectangle no longer counts as
  // drawn right before it. Without this line the page would qualify as the text's background.
  page.Op(0x71).Word(22).Rect(0, 0, 5, 5).Word(0).Word(0).Word(5).Word(0).Word(5).Word(5);
  // Text mode 4 is notSrcCopy. The text opcode takes 2 bytes, its position 4, the count 1 and the
  // letters 2, together 9, so Pad adds a byte to keep the next version 2 opcode on an even offset.
  page.Op(0x05).Word(4).Op(0x0D).Word(12).Op(0x28).Word(50).Word(50).Byte(2).Bytes({'H', 'i'}).Pad();
  auto read = ReadPictBytes(page.Build());
  ASSERT_EQ(read.code, 0);
  ASSERT_GE(read.symbols.size(), 3u);
  EXPECT_EQ(read.symbols[0]->fill.fillColor, 0x000000u);
  EXPECT_EQ(read.symbols.size(), 3u);  // rectangle, polygon, label

  // EraseRect right before: that rectangle is the text's background.
  PictBuilder box(2);
  box.Op(0x1A).Word(0).Word(0xFFFF).Word(0);  // RGBFgColor green
  box.Op(0x32).Rect(40, 40, 60, 90);
  // Text mode and size stand between the rectangle and the text, yet do not break the link, since
  // they draw nothing.
  box.Op(0x05).Word(4).Op(0x0D).Word(12).Op(0x28).Word(50).Word(50).Byte(2).Bytes({'H', 'i'}).Pad();
  auto boxed = ReadPictBytes(box.Build());
  ASSERT_EQ(boxed.code, 0);
  // EraseRect alone gives no symbol, so the rectangle here was made by the text, in the foreground
  // colour. It must come before the label, or it would cover the letters.
  ASSERT_EQ(boxed.symbols.size(), 2u);
  EXPECT_EQ(boxed.symbols[0]->type, SYM_RECTANGLE);
  ExpectFrame(boxed.symbols[0], {40, 40, 90, 60}, "background");
  EXPECT_EQ(boxed.symbols[0]->fill.fillColor, 0x00FF00u);
  EXPECT_EQ(boxed.symbols[1]->type, SYM_LABEL);
}

TEST(PictTextBackground, PenSizeIsOneDuringTheCallAndHiddenPenPaintsNothing) {
  // This test calls TextBackground directly, so it starts from a reset reader and sets by hand the
  // state that the opcodes would have left.
  InitPictReader();
  gPictReader.textMode = 4;
  gPictReader.penSize = {0, 0};
  gPictReader.lastRect = {1, 2, 3, 4};
  gPictReader.rectBeforeText = true;
  EXPECT_EQ(TextBackground(), 0);
  ASSERT_NE(gPictReader.list.head, nullptr);
  // The background was painted although the pen size was 0, and the caller's 0 must be back
  // afterwards, or later shapes would be drawn with the wrong pen.
  EXPECT_EQ(gPictReader.penSize.h, 0);
  FreeSymbolList(gPictReader.list.head);
  // Clearing the list after freeing it keeps head from pointing at released symbols and lets the
  // null checks below prove that nothing new was added.
  gPictReader.list = {};

  gPictReader.hiddenPen = true;
  // Painting nothing is not an error: the result is 0 here as well, so the list is what tells the
  // cases apart.
  EXPECT_EQ(TextBackground(), 0);
  EXPECT_EQ(gPictReader.list.head, nullptr);
  gPictReader.hiddenPen = false;
  gPictReader.textMode = 3;
  EXPECT_EQ(TextBackground(), 0);
  EXPECT_EQ(gPictReader.list.head, nullptr);
  // The reader state is global, so it is reset to keep the text mode and rectangle set here from
  // reaching tests that run later in the same process.
  InitPictReader();
}

}  // namespace
