// The PICT opcodes that set the drawing state, the clip, the skippers that
// the table gives no test of its own, and the line opcodes joined into
// polylines.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/symbol.h"
#include "picture/tests/support/pict_builder.h"

namespace {

using testsupport::PictBuilder;
using testsupport::ReadPictBytes;
using Bytes = std::vector<uint8_t>;
using Points = std::vector<std::pair<int, int>>;  // x (h), y (v)

// PICT points are v, h.
PictBuilder& Pt(PictBuilder& b, int h, int v) { return b.Word(v).Word(h); }

// The pen ends at the second point, and that is where a following 0x21 or 0x23 opcode begins. The
// arguments are in h, v order and Pt swaps them for the stream.
void Line(PictBuilder& b, int h0, int v0, int h1, int v1) {
  b.Op(0x20);
  Pt(b, h0, v0);
  Pt(b, h1, v1);
}
void LineFrom(PictBuilder& b, int h, int v) {
  b.Op(0x21);
  Pt(b, h, v);
}
// The two deltas are one byte each and are read back as signed, so a case can move at most 127
// forward or 128 back on either axis.
void Shortline(PictBuilder& b, int h, int v, int dh, int dv) {
  b.Op(0x22);
  Pt(b, h, v).Byte(dh).Byte(dv);
}
void ShortlineFrom(PictBuilder& b, int dh, int dv) { b.Op(0x23).Byte(dh).Byte(dv); }
// The second word is the comment's data length. With 0 there the next opcode follows directly,
// which ShortComment gets without any length word.
void LongComment(PictBuilder& b, int kind) { b.Op(0xA1).Word(kind).Word(0); }
void ShortComment(PictBuilder& b, int kind) { b.Op(0xA0).Word(kind); }

// Picks out the open polygons in symbol order and turns each into a plain list of points, so that
// a whole read can be compared with one ==. Symbols of other types, such as clips, are passed
// over, so a test that cares about them has to look at read.symbols itself.
std::vector<Points> Polylines(const testsupport::PictRead& read) {
  std::vector<Points> out;
  for (const Symbol* s : read.symbols) {
    if (s->type != SYM_POLYGON_OPEN) continue;
    Points points;
    for (int i = 0; i < s->fill.poly.pointCount; ++i)
      points.push_back({s->fill.poly.points[i].x, s->fill.poly.points[i].y});
    out.push_back(points);
  }
  return out;
}

// ---- lines -----------------------------------------------------------------------

struct LineCase {
  const char* name;
  void (*body)(PictBuilder&);
  // One inner list per polyline. A point shared by two polylines is written in both, as the end of
  // one and the start of the next.
  std::vector<Points> expected;
};

const LineCase kLineCases[] = {
    {"LineFromExtendsLine",
     [](PictBuilder& b) {
       Line(b, 0, 0, 10, 0);
       // 0x21 carries just the new end point; its start is where the pen was left, here (10, 0).
       // Two of them after one Line therefore add two points, giving four in a single polyline.
       LineFrom(b, 10, 10);
       LineFrom(b, 0, 10);
     },
     {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}},
    {"AnyStateOpcodeEndsIt",
     [](PictBuilder& b) {
       Line(b, 0, 0, 10, 0);
       // The size has no bearing on lines, yet the opcode closes the polyline. The next LineFrom
       // opens a second one at the pen, so (10, 0) appears twice in the expected lists.
       b.Op(0x0D).Word(12);  // TxSize
       LineFrom(b, 10, 10);
     },
     {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}},
    {"NopEndsIt",
     [](PictBuilder& b) {
       Line(b, 0, 0, 10, 0);
       b.Op(0x00);
       LineFrom(b, 10, 10);
     },
     {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}},
    {"CommentEndsIt",
     [](PictBuilder& b) {
       Line(b, 0, 0, 10, 0);
       LongComment(b, 100);
       LineFrom(b, 10, 10);
     },
     {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}},
    // From 0x00A2 up the opcode loop leaves the polyline open.
    {"HeaderOpLeavesItOpen",
     [](PictBuilder& b) {
       Line(b, 0, 0, 10, 0);
       // The 24 zero bytes are the full length of the header's data. Their version word is 0, not
       // 0xFFFE, so no source rectangle comes into play and the coordinates stay as written.
       b.Op(0x0C00).Bytes(Bytes(24, 0));
       LineFrom(b, 10, 10);
     },
     {{{0, 0}, {10, 0}, {10, 10}}}},
    {"ReservedA5LeavesItOpen",
     [](PictBuilder& b) {
       Line(b, 0, 0, 10, 0);
       // The first word is a data length of 2 and the second is that data. If the reader did not
       // step over both, the LineFrom after it would be read out of step.
       b.Op(0x00A5).Word(2).Word(0);
       LineFrom(b, 10, 10);
     },
     {{{0, 0}, {10, 0}, {10, 10}}}},
    {"LineAndShortlineAlwaysBegin",
     [](PictBuilder& b) {
       Line(b, 0, 0, 10, 0);
       // This line starts exactly where the pen already is, and still opens a new polyline: 0x20
       // and 0x22 carry their own start point and are not compared with the pen. Three opcodes
       // give three polylines.
       Line(b, 10, 0, 10, 10);
       Shortline(b, 10, 10, -10, 0);
     },
     {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}}},
    {"ShortlineFromMovesBySignedBytes",
     [](PictBuilder& b) {
       // From (5, 5) the deltas 10 and -3 lead to (15, 2), then -5 and 4 to (10, 6). Read as
       // unsigned, -3 would be 253 and the point would land far below.
       Shortline(b, 5, 5, 10, -3);
       ShortlineFrom(b, -5, 4);
       ShortlineFrom(b, 0, 0);  // no move, no point
       LineFrom(b, 0, 0);
     },
     {{{5, 5}, {15, 2}, {10, 6}, {0, 0}}}},
    // A pen moved without drawing never draws a connecting stroke.
    {"UndrawnShortlineMovesThePenOnly",
     [](PictBuilder& b) {
       Line(b, 0, 0, 10, 0);
       // Zero deltas draw nothing, but the start point still becomes the pen position. The next
       // opcode therefore runs from (50, 50) to (55, 55) in a polyline of its own, with no stroke
       // from (10, 0).
       Shortline(b, 50, 50, 0, 0);
       ShortlineFrom(b, 5, 5);
     },
     {{{0, 0}, {10, 0}}, {{50, 50}, {55, 55}}}},
    {"ShortlineEndingAtMinus100DrawsNothing",
     [](PictBuilder& b) {
       // The end is h = 0 - 100 = -100. No symbol comes from this opcode, yet the pen does move,
       // as the next line starts at (-100, 20).
       Shortline(b, 0, 20, -100, 0);
       LineFrom(b, -90, 20);
     },
     {{{-100, 20}, {-90, 20}}}},
    {"ShortlineFromMinus100StaysPut",
     [](PictBuilder& b) {
       Line(b, 0, 0, -100, -100);
       // With the pen at (-100, -100) this opcode neither draws nor moves: a move would have put
       // (-95, -95) into the list. The polyline also stays open, so the LineFrom after it adds
       // (10, 10) to the same one.
       ShortlineFrom(b, 5, 5);
       LineFrom(b, 10, 10);
     },
     {{{0, 0}, {-100, -100}, {10, 10}}}},
    {"HiddenPenAndEmptyPenDrawNothing",
     [](PictBuilder& b) {
       // Mode 23 hides the pen until another mode is set. The hidden line still moves the pen, and
       // so does the one drawn with the 0 x 0 pen, which is why the only visible stroke starts at
       // (10, 10).
       b.Op(0x08).Word(23);  // PnMode hidden
       Line(b, 0, 0, 10, 0);
       b.Op(0x08).Word(8);
       b.Op(0x07).Word(0).Word(0);  // PnSize 0 x 0
       Line(b, 0, 0, 10, 10);
       b.Op(0x07).Word(1).Word(0);  // 0 x 1 still draws
       LineFrom(b, 20, 20);
     },
     {{{10, 10}, {20, 20}}}},
    {"BracketsSuppressLinesButMoveThePen",
     [](PictBuilder& b) {
       // Three pairs of comments are tried: 164 with 163, 216 with 217, and 200 with 201. Between
       // the two of a pair a line leaves no symbol but moves the pen, so the first line after 163
       // starts at (10, 10) and the one after 201 at (40, 40).
       LongComment(b, 164);
       Line(b, 0, 0, 10, 10);
       ShortComment(b, 163);
       LineFrom(b, 20, 20);
       LongComment(b, 216);
       LineFrom(b, 30, 30);
       ShortComment(b, 217);
       LongComment(b, 200);
       LineFrom(b, 40, 40);
       ShortComment(b, 201);
       LineFrom(b, 50, 50);
     },
     {{{10, 10}, {20, 20}}, {{40, 40}, {50, 50}}}},
    {"OriginIsSubtracted",
     [](PictBuilder& b) {
       // The operands are dh, dv and they add up over both opcodes: 5 + 1 = 6 and 7 + 1 = 8. The
       // start (10, 10) becomes (4, 2) and the end (20, 20) becomes (14, 12).
       b.Op(0x0C).Word(5).Word(7);
       b.Op(0x0C).Word(1).Word(1);
       Line(b, 10, 10, 20, 20);
     },
     {{{4, 2}, {14, 12}}}},
};

// The parameter is a whole LineCase, so adding a row to the table is enough to add a test; its
// name becomes the test's name and has to be unique and made of letters, digits or underscores.
class PictLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(PictLineTest, JoinsIntoPolylines) {
  const LineCase& c = GetParam();
  for (int version : {1, 2}) {
    // The choice rests on the case's name: any name with "Open" in it runs for version 2 alone. A
    // new case that uses an opcode above 0xFF needs the word in its name, and other cases have to
    // avoid it or they lose their version 1 run.
    if (version == 1 && strstr(c.name, "Open") != nullptr) continue;  // two-byte opcodes
    PictBuilder b(version);
    c.body(b);
    auto read = ReadPictBytes(b.Build());
    // A failed read ends the test here, since the polylines of a broken picture would only add a
    // misleading second failure.
    ASSERT_EQ(read.code, 0) << c.name;
    EXPECT_EQ(Polylines(read), c.expected) << c.name << " v" << version;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictLines, PolylineCarriesFramePenAndColour) {
  PictBuilder b(2);
  // PnSize gives the height first, so 2 and 3 have to come out as penHeight 2 and penWidth 3.
  // Different values are used so that a swap shows.
  b.Op(0x07).Word(2).Word(3);       // PnSize v 2, h 3
  b.Op(0x1A).Word(0xFFFF).Word(0).Word(0);  // RGBFgColor red
  // The points are (30, 40), (10, 50) and (60, 5). No single one holds the frame's corner: left 10
  // comes from the second, top 5 and right 60 from the third, bottom 50 from the second.
  Line(b, 30, 40, 10, 50);
  LineFrom(b, 60, 5);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  ASSERT_EQ(read.symbols.size(), 1u);
  const Symbol* s = read.symbols[0];
  EXPECT_EQ(s->type, SYM_POLYGON_OPEN);
  EXPECT_EQ(s->fill.fillStyle, FILL_HOLLOW);
  // Colours are held with red in the lowest byte, so pure red is 0x0000FF and not 0xFF0000.
  EXPECT_EQ(s->penColor, 0x0000FFu);
  EXPECT_EQ(s->penStyle, 0);
  EXPECT_EQ(s->penWidth, 3);
  EXPECT_EQ(s->penHeight, 2);
  EXPECT_EQ(s->frame.left, 10);
  EXPECT_EQ(s->frame.top, 5);
  EXPECT_EQ(s->frame.right, 60);
  EXPECT_EQ(s->frame.bottom, 50);
  EXPECT_EQ(gPictReader.penLocation.h, 60);
  EXPECT_EQ(gPictReader.penLocation.v, 5);
}

TEST(PictLines, LongRunsSplitBeforeTheCountOverflows) {
  PictBuilder b(2);
  Line(b, 0, 0, 1, 0);
  // The steps alternate between (-1, -1) and (1, 1), so the pen swings between (1, 0) and (0, -1)
  // and the coordinates stay small however long the run is. With the two points of the first line
  // this makes 33002 points.
  for (int i = 0; i < 33000; ++i) ShortlineFrom(b, (i % 2) ? 1 : -1, (i % 2) ? 1 : -1);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  const auto lines = Polylines(read);
  ASSERT_EQ(lines.size(), 2u);
  // 32767 is the largest count a signed 16-bit field holds. The rest goes to a second polyline
  // that repeats the joining point, 236 points in all, so the drawn line has no gap at the split.
  EXPECT_EQ(lines[0].size(), 32767u);
  EXPECT_EQ(lines[1].size(), 33002u - 32767u + 1u);  // the second starts where the first ends
  EXPECT_EQ(lines[1].front(), lines[0].back());
}

// ---- pen mode and raster operations ----------------------------------------------------

TEST(PictPenMode, ChangesOfTheRasterOperationBecomeSymbols) {
  // Thirteen modes yield seven symbols because a mode that leaves the raster operation as it was
  // adds none; the repeated 10 gives a single 7. The operation travels in the symbol's penStyle
  // field.
  PictBuilder b(2);
  for (int mode : {10, 10, 23, 8, 9, 11, 33, 37, 32, 38, 39, 34, 35})
    b.Op(0x08).Word(mode);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  std::vector<int> rops;
  for (const Symbol* s : read.symbols) {
    ASSERT_EQ(s->type, SYM_SET_ROP2);
    rops.push_back(s->penStyle);
  }
  EXPECT_EQ(rops, (std::vector<int>{7, 13, 8, 15, 13, 15, 13}));
  EXPECT_EQ(gPictReader.currentRop2, 13);
  // Mode 23 came earlier in the run, so a later mode must have shown the pen again. penMode keeps
  // the PICT number 35 as it was read, apart from the operation derived from it.
  EXPECT_FALSE(gPictReader.hiddenPen);
  EXPECT_EQ(gPictReader.penMode, 35);
}

// ---- state opcodes ----------------------------------------------------------------------

TEST(PictState, OpcodesSetTheDrawingState) {
  PictBuilder b(2);
  b.Op(0x07).Word(4).Word(6);                        // PnSize v, h
  b.Op(0x0B).Word(8).Word(12);                       // OvalSize v, h
  // The two origins add up: 3 + 2 = 5 across and -4 + 1 = -3 down.
  b.Op(0x0C).Word(3).Word(-4).Op(0x0C).Word(2).Word(1);  // Origin dh, dv twice
  // A mixed pattern is kept as FILL_PATTERN with its bytes, while the eight zero bytes on the next
  // line turn the fill into FILL_HOLLOW. The all-ones case, which becomes FILL_SOLID, is in the
  // next test.
  b.Op(0x09).Bytes({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
  b.Op(0x0A).Bytes(Bytes(8, 0));
  b.Op(0x04).Bytes({0x01, 0x04});                    // TxFace, second byte ORed in
  b.Op(0x05).Word(3);                                // TxMode
  b.Op(0x0D).Word(18);                               // TxSize
  b.Op(0x0E).Long(205);                              // FgColor red
  b.Op(0x0F).Long(409);                              // BkColor blue
  b.Op(0x1D).Word(0xFFFF).Word(0x8000).Word(0);     // HiliteColor
  b.Op(0x1F).Word(1).Word(2).Word(3);                // opColor: no effect
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  const PictReaderState& r = gPictReader;
  EXPECT_EQ(r.penSize.h, 6);
  EXPECT_EQ(r.penSize.v, 4);
  EXPECT_EQ(r.ovalSize.h, 12);
  EXPECT_EQ(r.ovalSize.v, 8);
  EXPECT_EQ(r.originOffset.h, 5);
  EXPECT_EQ(r.originOffset.v, -3);
  EXPECT_EQ(r.penPatternKind, FILL_PATTERN);
  EXPECT_EQ(r.penPattern[1], 0x55);
  EXPECT_EQ(r.fillPatternKind, FILL_HOLLOW);
  // 0x01 | 0x04 = 0x05. Version 2 pads the face to two bytes, and taking just the first would give
  // 0x01.
  EXPECT_EQ(r.textFace, 0x05);
  EXPECT_EQ(r.textMode, 3);
  EXPECT_EQ(r.textSize, 18);
  EXPECT_EQ(r.textWidth, 0);
  EXPECT_EQ(r.fgColor, 0x0000FFu);
  EXPECT_EQ(r.bgColor, 0xFF0000u);
  // The green component 0x8000 comes out as 0x80 here, whereas RGBFgColor in the next test turns
  // the same value into 0x7F (32768 / 257 = 127). The two opcodes are expected to convert
  // differently, so they can't share one helper without changing a result.
  EXPECT_EQ(r.hiliteColor, 0x0080FFu);
  // HiliteColor sets the colour alone; switching highlighting on takes HiliteMode, 0x1C, which
  // this picture does not use.
  EXPECT_FALSE(r.hiliteOn);
}

TEST(PictState, RgbColoursAndHilite) {
  PictBuilder b(1);
  b.Op(0x1A).Word(0xFFFF).Word(0x8000).Word(0);  // RGBFgColor
  b.Op(0x1B).Word(0x0101).Word(0x0202).Word(0xFEFF);
  b.Op(0x09).Bytes(Bytes(8, 0xFF));
  b.Op(0x0A).Bytes(Bytes(8, 0xFF));
  // The DefHilite opcode follows at once. If the reader took two bytes here as in version 2, it
  // would swallow 0x1E and the hilite colour would not be set.
  b.Op(0x04).Byte(0x02);  // version 1: one byte
  b.Op(0x1E);              // DefHilite
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  EXPECT_EQ(gPictReader.fgColor, 0x007FFFu);
  EXPECT_EQ(gPictReader.bgColor, 0xFE0201u);  // 0xFEFF / 257 = 254
  EXPECT_EQ(gPictReader.penPatternKind, FILL_SOLID);
  EXPECT_EQ(gPictReader.fillPatternKind, FILL_SOLID);
  EXPECT_EQ(gPictReader.textFace, 0x02);
  EXPECT_EQ(gPictReader.hiliteColor, 0xFFFF00u);

  PictBuilder h(2);
  // DefHilite alone left the background colour untouched in the picture above, so it is HiliteMode
  // that copies the hilite colour 0xFFFF00 into bgColor.
  h.Op(0x1E).Op(0x1C);  // DefHilite, HiliteMode
  ASSERT_EQ(ReadPictBytes(h.Build()).code, 0);
  EXPECT_EQ(gPictReader.bgColor, 0xFFFF00u);
  EXPECT_TRUE(gPictReader.hiliteOn);
}

TEST(PictState, VersionBytesOtherThanOneOrTwoAreRefused) {
  PictBuilder b(1);
  b.Op(0x11).Byte(3);
  EXPECT_EQ(ReadPictBytes(b.Build()).code, ERR_BAD_FORMAT);
  // A version 1 picture stays with one-byte opcodes.
  PictBuilder v1(1);
  // Rect takes top, left, bottom, right, so the left edge checked below is 2. A reader that took
  // two-byte opcodes here would read 0x30 together with the first coordinate byte.
  v1.Op(0x30).Rect(1, 2, 3, 4);
  auto read = ReadPictBytes(v1.Build());
  ASSERT_EQ(read.code, 0);
  EXPECT_EQ(gPictReader.pictVersion, 1);
  ASSERT_EQ(read.symbols.size(), 1u);
  EXPECT_EQ(read.symbols[0]->frame.left, 2);
}

// ---- clip ----------------------------------------------------------------------------

TEST(PictClip, EveryClipIsASymbolNarrowedToTheFrame) {
  PictBuilder b(2);
  b.Frame(10, 10, 400, 400);
  // The size word counts itself: 2 + 8 for the rectangle + 18 of region data = 28. The data bytes
  // are skipped, and the symbol carries the bounding rectangle with no extraData.
  b.Op(0x01).Word(28).Rect(0, 0, 500, 500).Bytes(Bytes(18, 0x7F));  // a region
  b.Op(0x01).Word(10).Rect(20, 30, 40, 50);                          // a rectangle
  b.Op(0x0C).Word(5).Word(6);
  b.Op(0x01).Word(10).Rect(20, 30, 40, 50);                          // less the origin
  b.Op(0x30).Rect(1, 2, 3, 4);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  ASSERT_EQ(read.symbols.size(), 4u);
  struct Expected {
    // This order differs from the Rect calls above, which give top first. The third row is the
    // second less the origin: 30 - 5 = 25 across and 20 - 6 = 14 down.
    int left, top, right, bottom;
  } expected[] = {{10, 10, 400, 400}, {30, 20, 50, 40}, {25, 14, 45, 34}};
  for (int i = 0; i < 3; ++i) {
    const Symbol* s = read.symbols[static_cast<size_t>(i)];
    EXPECT_EQ(s->type, SYM_CLIP);
    EXPECT_EQ(s->frame.left, expected[i].left) << i;
    EXPECT_EQ(s->frame.top, expected[i].top) << i;
    EXPECT_EQ(s->frame.right, expected[i].right) << i;
    EXPECT_EQ(s->frame.bottom, expected[i].bottom) << i;
    EXPECT_EQ(s->originX, expected[i].left) << i;
    EXPECT_EQ(s->originY, expected[i].top) << i;
    EXPECT_EQ(s->extraData, nullptr);
  }
  EXPECT_EQ(read.symbols[3]->type, SYM_RECTANGLE);
  EXPECT_FALSE(gPictReader.clipEmpty);
}

// An extended header (version -2) draws in the space of its source
// rectangle: the drawing lands on the frame, and the clip is narrowed there,
// not to nothing. The ordinary header leaves the coordinates as they are.
TEST(PictHeader, ExtendedHeaderSourceIsMovedOntoTheFrame) {
  struct Case {
    const char* name;
    uint16_t version;
    int sourceTop, sourceLeft, sourceBottom, sourceRight;
    int dh, dv;  // what is subtracted from the drawing's coordinates
  } cases[] = {
      {"extended, far from the frame", 0xFFFE, -1954, 786, -1854, 986, 786, -1954},
      {"extended, source at the frame", 0xFFFE, 0, 0, 100, 200, 0, 0},
      {"extended, empty source", 0xFFFE, 50, 50, 50, 50, 0, 0},
      {"ordinary", 0xFFFF, -1954, 786, -1854, 986, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictBuilder b(2, false);
    b.Frame(0, 0, 100, 200);
    // The fields are the version, a reserved word, two resolutions in 16.16 fixed point, the
    // source rectangle and a reserved long, 24 bytes in all. Only the version and the rectangle
    // differ between the cases.
    b.Op(0x0C00).Word(c.version).Word(0).Long(72u << 16).Long(72u << 16);
    b.Rect(c.sourceTop, c.sourceLeft, c.sourceBottom, c.sourceRight).Long(0);
    b.Op(0x01).Word(10).Rect(c.sourceTop, c.sourceLeft, c.sourceBottom, c.sourceRight);
    // The rectangle is built from the offset the case expects, so the result is the same in each.
    // In the first case left is 786 + 20 = 806 in the stream and 806 - 786 = 20 in the symbol.
    b.Op(0x31).Rect(c.dv + 10, c.dh + 20, c.dv + 90, c.dh + 180);  // PaintRect
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0);
    ASSERT_EQ(read.symbols.size(), 2u);
    const Symbol* rect = read.symbols[1];
    EXPECT_EQ(rect->type, SYM_RECTANGLE);
    EXPECT_EQ(rect->frame.left, 20);
    EXPECT_EQ(rect->frame.top, 10);
    EXPECT_EQ(rect->frame.right, 180);
    EXPECT_EQ(rect->frame.bottom, 90);
    // Where nothing is subtracted the clip may miss the frame, as for the ordinary header whose
    // rectangle starts at 786 against a frame 200 wide. The clip and the painted rectangle still
    // each give a symbol, but the clip's edges are not compared.
    if (c.dh != 0) {
      const Symbol* clip = read.symbols[0];
      EXPECT_EQ(clip->frame.left, 0);
      EXPECT_EQ(clip->frame.top, 0);
      EXPECT_EQ(clip->frame.right, 200);
      EXPECT_EQ(clip->frame.bottom, 100);
    }
  }
}

// A source rectangle of another size than the frame (another resolution):
// the drawing is scaled onto the frame, pens and all, and the picture's
// bounds are the frame's.
TEST(PictHeader, ExtendedHeaderSourceOfAnotherSizeIsScaledToTheFrame) {
  PictBuilder b(2, false);
  b.Frame(10, 20, 110, 220);  // 200 by 100 at 72 dpi
  // The source is 800 wide and 400 high against a frame of 200 by 100, so each distance from the
  // source's corner (1000, -400) is divided by 4 and added to the frame's corner (20, 10).
  b.Op(0x0C00).Word(0xFFFE).Word(0).Long(288u << 16).Long(288u << 16).Rect(-400, 1000, 0, 1800).Long(0);
  b.Op(0x01).Word(10).Rect(-400, 1000, 0, 1800);  // clip to the source
  b.Op(0x07).Word(8).Word(8);                      // PnSize
  b.Op(0x31).Rect(-360, 1080, -40, 1400);          // PaintRect
  Line(b, 1000, -400, 1800, 0);                    // corner to corner
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  ASSERT_EQ(read.symbols.size(), 3u);
  const Symbol* clip = read.symbols[0];
  EXPECT_EQ(clip->frame.left, 20);
  EXPECT_EQ(clip->frame.top, 10);
  EXPECT_EQ(clip->frame.right, 220);
  EXPECT_EQ(clip->frame.bottom, 110);
  const Symbol* rect = read.symbols[1];
  EXPECT_EQ(rect->frame.left, 20 + 80 / 4);
  EXPECT_EQ(rect->frame.top, 10 + 40 / 4);
  EXPECT_EQ(rect->frame.right, 20 + 400 / 4);
  EXPECT_EQ(rect->frame.bottom, 10 + 360 / 4);
  // The symbol holds the rectangle twice, in its frame and in its fill. Both have to be scaled, or
  // outline and fill would come apart.
  EXPECT_EQ(rect->fill.box.shapeRect.right, rect->frame.right);
  EXPECT_EQ(Polylines(read), (std::vector<Points>{{{20, 10}, {220, 110}}}));
  // The pen of 8 is divided by 4 like the coordinates. The line's ends fall exactly on two corners
  // of the frame.
  EXPECT_EQ(read.symbols[2]->penWidth, 2);
  EXPECT_EQ(pictureBounds.left, 20);
  EXPECT_EQ(pictureBounds.top, 10);
  // The bounds reach one past the frame's right and bottom edges, 220 and 110.
  EXPECT_EQ(pictureBounds.right, 221);
  EXPECT_EQ(pictureBounds.bottom, 111);
}

// A source wider than 16-bit coordinates reach from the frame: while it is
// read the clip stops at 32767 (it never wraps round to nothing), and what
// it keeps is scaled onto the frame with the rest.
TEST(PictHeader, ExtendedHeaderSourceBeyondTheCoordinatesStaysInTheFrame) {
  PictBuilder b(2, false);
  b.Frame(0, 0, 100, 200);
  b.Op(0x0C00).Word(0xFFFE).Word(0).Long(72u << 16).Long(72u << 16).Rect(-30000, -30000, 30000, 30000).Long(0);
  b.Op(0x01).Word(10).Rect(-30000, -30000, 30000, 30000);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  ASSERT_EQ(read.symbols.size(), 1u);
  const SymbolRect& clip = read.symbols[0]->frame;
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.top, 0);
  // Moved to the frame's corner the source would run from 0 to 60000, but the clip stops at 32767.
  // Scaled by 200 / 60000 that is 109, and 54 downwards, both rounded down by the integer
  // division.
  EXPECT_EQ(clip.right, 32767 * 200 / 60000);
  EXPECT_EQ(clip.bottom, 32767 * 100 / 60000);
}

TEST(PictClip, EmptyClipIsMarkedAndStaysEmpty) {
  PictBuilder b(2);
  b.Op(0x01).Word(10).Rect(40, 30, 20, 50);  // bottom above top
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  EXPECT_TRUE(gPictReader.clipEmpty);
  ASSERT_EQ(read.symbols.size(), 1u);
  // An empty clip still gives its symbol, with top and bottom equal. Leaving it out would keep the
  // earlier clip in force for whatever draws the list.
  EXPECT_EQ(read.symbols[0]->frame.top, read.symbols[0]->frame.bottom);
}

TEST(PictClip, RegionsTooSmallForTheirFieldsAreRefused) {
  struct Case {
    uint16_t op;
    int size;
    int16_t code;
  } cases[] = {{0x01, 9, ERR_BAD_FORMAT}, {0x01, 0, ERR_BAD_FORMAT}, {0x80, 1, ERR_BAD_FORMAT},
               {0x86, 0, ERR_BAD_FORMAT}, {0x80, 2, 0},                {0x82, 10, 0}};
  for (const Case& c : cases) {
    PictBuilder b(2);
    // The size includes its own two bytes, so size - 2 bytes follow. The max keeps sizes 0 and 1
    // from turning into a huge unsigned count.
    b.Op(c.op).Word(c.size).Bytes(Bytes(static_cast<size_t>(std::max(0, c.size - 2)), 0));
    // For the accepted sizes this rectangle shows that the reader stopped at the right byte. 0x80
    // passes with size 2, which has no room for a rectangle, while 0x01 needs at least 10.
    b.Op(0x30).Rect(1, 2, 3, 4);
    auto read = ReadPictBytes(b.Build());
    EXPECT_EQ(read.code, c.code) << std::hex << c.op << " size " << std::dec << c.size;
    if (c.code == 0) {
      ASSERT_FALSE(read.symbols.empty());
      EXPECT_EQ(read.symbols.back()->type, SYM_RECTANGLE);
    }
  }
}

// ---- pixel patterns ----------------------------------------------------------------------

// A full-colour pixel pattern: the one-bit pattern, a pixel map, its colour
// table and its rows, as BkPixPat (0x12), PnPixPat (0x13) or FillPixPat.
void ColourPattern(PictBuilder& b, uint16_t op, int rowBytes, int height, bool packed) {
  b.Op(op).Word(1).Bytes(Bytes(8, 0x0F));
  // The high bit of the row length marks a pixel map as opposed to a one-bit map. At 8 bits a
  // pixel the width equals the row length.
  b.Word(0x8000 | rowBytes).Rect(0, 0, height, rowBytes);
  b.Word(0).Word(0).Long(0).Long(0x480000).Long(0x480000);
  b.Word(0).Word(8).Word(1).Word(8).Long(0).Long(0).Long(0);
  // The table's size word is the number of entries less one, so 2 stands for the three entries
  // written by the loop.
  b.Long(0).Word(0).Word(2);  // three colours
  for (int i = 0; i < 3; ++i) b.Word(i).Word(i * 0x4000).Word(0).Word(0);
  for (int y = 0; y < height; ++y) {
    if (!packed) {
      b.Bytes(Bytes(static_cast<size_t>(rowBytes), static_cast<uint8_t>(y)));
      continue;
    }
    // Each packed row begins with its packed length, one byte for short rows and a word for rows
    // over 250 bytes. Here the length is 3 in either form.
    if (rowBytes > 250) b.Word(3);
    else b.Byte(3);
    // The first byte is a PackBits repeat count, where n means 257 - n copies: for rows of 8 it is
    // 0xF9, and 257 - 249 = 8. The third byte is covered by the row's length of 3 alone, so a
    // reader has to advance by that length and not by what it unpacked.
    b.Bytes({0xFF - (rowBytes - 2), y, y});  // a repeat and a stray byte
  }
  // The case of three plain rows of 7 bytes has 21 bytes of pixels. Version 2 opcodes begin on an
  // even offset, so the odd byte has to be filled up.
  b.Pad();
}

TEST(PictPixPat, ColourPatternsAreParsedPast) {
  struct Case {
    uint16_t op;
    int rowBytes, height;
    bool packed;
  } cases[] = {{0x12, 2, 8, false}, {0x13, 8, 8, true}, {0x14, 16, 3, true},
               {0x14, 7, 3, false}, {0x12, 300, 2, true}};
  for (const Case& c : cases)
    for (int version : {1, 2}) {
      PictBuilder b(version);
      ColourPattern(b, c.op, c.rowBytes, c.height, c.packed);
      b.Op(0x30).Rect(1, 2, 3, 4);
      auto read = ReadPictBytes(b.Build());
      ASSERT_EQ(read.code, 0) << c.rowBytes << " v" << version;
      // One symbol means that the pattern itself adds none, and the frame's left edge of 2 shows
      // that the rectangle was read from the right offset.
      ASSERT_EQ(read.symbols.size(), 1u) << c.rowBytes << " v" << version;
      EXPECT_EQ(read.symbols[0]->frame.left, 2) << c.rowBytes << " v" << version;
    }
}

TEST(PictPixPat, DitherPatternsAreReadAndOtherTypesRefused) {
  PictBuilder b(2);
  // A type 2 pattern is the type word, the one-bit pattern and a single RGB colour, with no pixel
  // map after it.
  b.Op(0x13).Word(2).Bytes(Bytes(8, 0xAA)).Word(0xFFFF).Word(0).Word(0);
  b.Op(0x30).Rect(1, 2, 3, 4);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  ASSERT_EQ(read.symbols.size(), 1u);
  // 0x8001 differs from the valid type 1 in its top bit alone, so the type has to be compared as a
  // whole word.
  for (int type : {0, 3, 0x8001}) {
    PictBuilder bad(2);
    bad.Op(0x14).Word(type).Bytes(Bytes(32, 0));
    EXPECT_EQ(ReadPictBytes(bad.Build()).code, ERR_BAD_FORMAT) << type;
  }
}

// ---- short data -------------------------------------------------------------------------

// The data of a small colour pixel pattern (even, so without a pad byte).
Bytes ColourPatternData() {
  PictBuilder p(2);
  ColourPattern(p, 0x13, 2, 1, false);
  // Two bytes are dropped from the front because a version 2 opcode is a word, and the cases below
  // write the opcode themselves.
  return Bytes(p.body().begin() + 2, p.body().end());
}

TEST(PictState, ShortDataIsAReadErrorAndTextAttributesTheirOwn) {
  struct Case {
    uint16_t op;
    Bytes data;
    int16_t code;
  };
  // Writes each number as a big-endian word, the byte order of PICT, so that the operands below
  // can be read as numbers.
  auto w = [](std::initializer_list<int> words) {
    Bytes out;
    for (int v : words) {
      out.push_back(static_cast<uint8_t>(v >> 8));
      out.push_back(static_cast<uint8_t>(v));
    }
    return out;
  };
  // Each row holds the complete operands of its opcode and no more. An extra byte would let the
  // longest cut succeed and fail the test.
  const Case cases[] = {
      {0x01, w({10, 0, 0, 5, 5}), ERR_READ},
      {0x03, w({21}), ERR_READ},
      {0x04, {1, 0}, ERR_TEXT_ATTR},
      {0x05, w({1}), ERR_TEXT_ATTR},
      {0x07, w({1, 1}), ERR_READ},
      {0x08, w({8}), ERR_READ},
      {0x09, Bytes(8, 1), ERR_READ},
      {0x0A, Bytes(8, 1), ERR_READ},
      {0x0B, w({1, 1}), ERR_READ},
      {0x0C, w({1, 1}), ERR_READ},
      {0x0D, w({12}), ERR_READ},
      {0x0E, w({0, 205}), ERR_READ},
      {0x0F, w({0, 30}), ERR_READ},
      {0x12, w({2, 0, 0, 0, 0, 1, 2, 3}), ERR_READ},
      {0x13, ColourPatternData(), ERR_READ},
      {0x1A, w({1, 2, 3}), ERR_READ},
      {0x1B, w({1, 2, 3}), ERR_READ},
      {0x1D, w({1, 2, 3}), ERR_READ},
      {0x1F, w({1, 2, 3}), ERR_READ},
      {0x20, w({1, 2, 3, 4}), ERR_READ},
      {0x21, w({1, 2}), ERR_READ},
      {0x22, {0, 1, 0, 2, 3, 4}, ERR_READ},
      {0x23, {3, 4}, ERR_READ},
      {0x24, {0, 4, 1, 2, 3, 4}, ERR_READ},
      {0x80, w({12, 0, 0, 1, 1, 7}), ERR_READ},
      {0x0C00, Bytes(24, 0), ERR_READ},
      {0x0100, {1, 2}, ERR_READ},
      {0x8100, {0, 0, 0, 2, 1, 2}, ERR_READ},
  };
  for (const Case& c : cases)
    for (size_t cut = 0; cut < c.data.size(); ++cut) {
      PictBuilder b(2);
      b.Op(c.op).Bytes(Bytes(c.data.begin(), c.data.begin() + static_cast<long>(cut)));
      // The picture has to stop at the cut, since closing bytes after it would be read as the
      // missing operands.
      auto read = ReadPictBytes(b.Build(0, 0, false));
      EXPECT_EQ(read.code, c.code) << std::hex << c.op << " cut " << std::dec << cut;
    }
}

}  // namespace
