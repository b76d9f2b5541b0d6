/*
 * Checks the bytes the symbol writer puts into a PICT stream, down to the order of opcodes.
 * Symbols are built by hand, sent through their row of SymbolToPictTable or through the list
 * walker, and the captured output is compared as hex with a sequence built by Expect. The writer
 * works on global state (divisors, mirroring, options, path and group stacks) and leaves out
 * settings already in force, so expected bytes depend on what was written before. That is why the
 * environment is reset before a second symbol whose output must start from the defaults.
 */
#include "picture/pict_writer/pict_symbols.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/pict_writer/pict_opcodes.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/tests/support/pict_capture.h"

namespace {

using testsupport::B;
using testsupport::Hex;
using testsupport::PictCapture;

// ---- expected bytes -------------------------------------------------------------

struct Expect {
  std::vector<uint8_t> b;
  Expect& Op(int op) { return Word(op); }
  // High byte first, since PICT is big-endian. The masks let a negative coordinate through as its
  // two's complement.
  Expect& Word(int v) {
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    return *this;
  }
  // Arguments come in SymbolRect order, but QuickDraw stores top, left, bottom, right, so Rect(0,
  // 0, 20, 10) ends in the words 10, 20. Points likewise go out with y before x.
  Expect& Rect(int l, int t, int r, int bottom) { return Word(t).Word(l).Word(bottom).Word(r); }
  Expect& Pt(int x, int y) { return Word(y).Word(x); }
  Expect& Bytes(std::initializer_list<int> v) {
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  // Colours hold red in the low byte, and each 8-bit part is doubled into a 16-bit one: 0x0000FF
  // becomes FF FF 00 00 00 00.
  Expect& Rgb(int op, uint32_t c) {
    Op(op);
    for (int i = 0; i < 3; ++i) Bytes({int((c >> (8 * i)) & 0xFF), int((c >> (8 * i)) & 0xFF)});
    return *this;
  }
  Expect& Fg(uint32_t c) { return Rgb(0x1A, c); }
  Expect& Bk(uint32_t c) { return Rgb(0x1B, c); }
  // The pen size also goes out vertical part first.
  Expect& PnSize(int w, int h) { return Op(0x07).Word(h).Word(w); }
  // Repeats one word into the eight pattern bytes. 0xFFFF draws entirely in the foreground colour,
  // as a solid pen does; 0 draws entirely in the background colour, which is how solid fills are
  // expected.
  Expect& PnPat(int word) { return Op(0x09).Word(word).Word(word).Word(word).Word(word); }
  Expect& PnMode(int mode) { return Op(0x08).Word(mode); }
  std::string hex() const { return Hex(b); }
};

// ---- symbol builders --------------------------------------------------------------

Symbol* Make(uint8_t type, uint8_t penStyle = 0, uint32_t penColor = 0) {
  // Pen style 0 is a solid line and 5 means no pen. The caller owns the symbol until Handle, Walk
  // or FreeSymbolList releases it.
  Symbol* s = AllocSymbol(type);
  s->penStyle = penStyle;
  s->penColor = penColor;
  s->penWidth = s->penHeight = 1;
  return s;
}

Symbol* Box(uint8_t type, SymbolRect r, uint8_t fill = FILL_HOLLOW, uint8_t penStyle = 0) {
  Symbol* s = Make(type, penStyle);
  s->frame = r;
  s->fill.fillStyle = fill;
  // The rectangle is stored twice, as the symbol's frame and as the shape inside the fill record;
  // both have to be filled in for a consistent symbol.
  s->fill.box.shapeRect = r;
  return s;
}

Symbol* ArcSymbol(uint8_t type, SymbolRect frame, SymbolPoint start, SymbolPoint end,
                  uint8_t fill = FILL_HOLLOW, uint8_t penStyle = 0) {
  Symbol* s = Make(type, penStyle);
  s->frame = frame;
  s->fill.fillStyle = fill;
  s->fill.arc.arcFrame = frame;
  s->fill.arc.arcStart = start;
  s->fill.arc.arcEnd = end;
  return s;
}

Symbol* Poly(uint8_t type, std::initializer_list<SymbolPoint> pts, uint8_t fill = FILL_HOLLOW,
             uint8_t penStyle = 0) {
  Symbol* s = Make(type, penStyle);
  s->fill.fillStyle = fill;
  s->fill.poly.points = AllocPoints(static_cast<int32_t>(pts.size()));
  s->fill.poly.pointCount = static_cast<int16_t>(pts.size());
  std::copy(pts.begin(), pts.end(), s->fill.poly.points);
  // The bounds start inside out so that the first point sets all four. An empty point list would
  // leave them that way, so callers pass at least one point.
  int16_t l = 32767, t = 32767, r = -32768, b = -32768;
  for (SymbolPoint p : pts) {
    l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
  }
  s->frame = {l, t, r, b};
  return s;
}

char* HeapString(const std::string& text) {
  // The extra byte carries the terminator along with the text.
  char* copy = static_cast<char*>(RtMalloc(text.size() + 1));
  memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

uint8_t* HeapBytes(std::vector<uint8_t> bytes) {
  // The copy has exactly the size of the data, with no slack. A symbol has no length field set
  // beside a fill pattern, so an over-long block would spoil the tests that count on a short one.
  uint8_t* block = static_cast<uint8_t*>(RtMalloc(bytes.size()));
  memcpy(block, bytes.data(), bytes.size());
  return block;
}

// A packed one-bit DIB: 40-byte header, two colours, `rows` rows of
// `width` pixels; row r's first byte is 0x10 + r.
std::vector<uint8_t> OneBitDib(int32_t width, int32_t height, uint16_t bitCount = 1) {
  int32_t rows = height < 0 ? -height : height;
  // Rows are padded to four bytes: 8 pixels of one bit give 1 and so 4, 40 pixels give 5 and so 8.
  // A negative height means rows stored top first, so only its magnitude counts here.
  int32_t stride = ((width + 7) / 8 * bitCount + 3) / 4 * 4;
  std::vector<uint8_t> dib(48 + static_cast<size_t>(stride) * rows, 0);
  PutLE32(&dib[0], 40);
  PutLE32(&dib[4], static_cast<uint32_t>(width));
  PutLE32(&dib[8], static_cast<uint32_t>(height));
  PutLE16(&dib[12], 1);
  PutLE16(&dib[14], bitCount);
  // The second palette entry, after the 40-byte header and the first entry, becomes white; the
  // first stays black from the zero fill.
  PutLE32(&dib[44], 0xFFFFFF);
  for (int32_t r = 0; r < rows; ++r) dib[48 + static_cast<size_t>(r) * stride] = static_cast<uint8_t>(0x10 + r);
  return dib;
}

// ---- fixture ---------------------------------------------------------------------

class PictSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetPictEnvironment();
    options_ = {};
  }
  void TearDown() override {
    FreeExtraFontList();
    // Lifts any allocation limit, so that it cannot carry over into the next test.
    StandInSetMemoryLimit(SIZE_MAX);
    testsupport::ResetPictEnvironment();
  }

  // Writes one symbol through its table row; frees it.
  std::vector<uint8_t> Handle(Symbol* s, int16_t expected = 0) {
    // The handler takes no stream, so the capture must exist before the call. Going straight to
    // the table row skips the walker, hence no PnMode in the output, and a symbol's children are
    // not visited.
    PictCapture out;
    EXPECT_EQ(SymbolToPictTable[s->type].handler(s), expected);
    FreeSymbolList(s);
    return out.Bytes();
  }
  // Walks a list (PnMode before every symbol); frees it.
  std::vector<uint8_t> Walk(Symbol* root, int16_t expected = 0) {
    // Needed instead of Handle wherever children, or the end of a path or group, matter.
    PictCapture out;
    EXPECT_EQ(WritePictSymbols(root), expected);
    FreeSymbolList(root);
    return out.Bytes();
  }
  // Kept in the fixture so that it outlives the writer calls of a test that points gOptions at it.
  FilterOptions options_;
};

// ---- the table ------------------------------------------------------------------------

TEST_F(PictSymbols, TableHasARowPerTypeAndAClosingRow) {
  EXPECT_STREQ(SymbolToPictTable[0].name, "Arc");
  EXPECT_STREQ(SymbolToPictTable[12].name, "NULL");
  EXPECT_EQ(SymbolToPictTable[12].typeCode, 7);
  EXPECT_STREQ(SymbolToPictTable[52].name, "Clip");
  EXPECT_STREQ(SymbolToPictTable[53].name, "");
  EXPECT_EQ(SymbolToPictTable[53].handler, nullptr);
  // Each row's position must equal its type number, because Handle indexes the table by type
  // directly.
  for (int i = 0; i < SYMBOL_TYPE_COUNT; ++i) {
    EXPECT_NE(SymbolToPictTable[i].handler, nullptr) << i;
    EXPECT_EQ(SymbolToPictTable[i].reserved, 0u);
    EXPECT_STREQ(SymbolToPictTable[i].name, SymbolTypeName(i)) << i;
  }
}

// ---- rectangles, ovals, round rectangles ----------------------------------------------

TEST_F(PictSymbols, RectanglePenIsDividedAndTheBoxGrowsByHalfThePen) {
  // The pen is divided first and the box then grows by half the result, rounded down: 8 / 2 = 4
  // moves each edge by 2, while 2 / 2 = 1 moves none. Width and height act separately, so a 3 by 1
  // pen widens only x. A zero or negative divisor gives a pen of 1.
  struct Case {
    int16_t penDivisor, penW, penH;
    int pnW, pnH;      // PnSize written
    SymbolRect grown;  // the rectangle written
  } cases[] = {
      {2, 8, 8, 4, 4, {8, 8, 52, 32}},
      {2, 2, 2, 1, 1, {10, 10, 50, 30}},
      {0, 8, 8, 1, 1, {10, 10, 50, 30}},
      {1, 3, 1, 3, 1, {9, 10, 51, 30}},
      {1, 1, 3, 1, 3, {10, 9, 50, 31}},
      {-2, 8, 8, 1, 1, {10, 10, 50, 30}},
  };
  for (const Case& c : cases) {
    // Without the reset, a pen size or pattern left by the previous case would be missing from
    // this one's output.
    testsupport::ResetPictEnvironment();
    penDivisor = c.penDivisor;
    Symbol* s = Box(SYM_RECTANGLE, {10, 10, 50, 30});
    s->penWidth = c.penW;
    s->penHeight = c.penH;
    Expect e;
    e.PnSize(c.pnW, c.pnH).PnPat(0xFFFF).Op(0x30).Rect(c.grown.left, c.grown.top, c.grown.right, c.grown.bottom);
    EXPECT_EQ(Hex(Handle(s)), e.hex()) << c.penDivisor << " " << c.penW << "x" << c.penH;
  }
}

TEST_F(PictSymbols, RectangleByFillKind) {
  {  // solid with a dashed red pen
    Symbol* s = Box(SYM_RECTANGLE, {0, 0, 20, 10}, FILL_SOLID, 1);
    s->penColor = 0x0000FF;
    s->fill.fillColor = 0x00FF00;
    Expect e;
    // The fill shows the background colour through an all-zero pattern, leaving the foreground
    // colour to the pen. Opcode 0x38 then frames the rectangle painted just before, so it carries
    // no coordinates and must follow 0x31 with no other rectangle between.
    e.Fg(0x0000FF).PnSize(1, 1).Bk(0x00FF00).PnPat(0).Op(0x31).Rect(0, 0, 20, 10).PnPat(0x0F00).Op(0x38);
    EXPECT_EQ(Hex(Handle(s)), e.hex());
  }
  {  // hatched, no pen: the hatch table's pattern shows the background colour
    testsupport::ResetPictEnvironment();
    Symbol* s = Box(SYM_RECTANGLE, {0, 0, 20, 10}, FILL_HATCHED + 4, 5);
    s->backColor = 0x00FFFF;
    s->fill.fillColor = 0xFF0000;
    // Set bits of a pattern take the foreground, here backColor, and clear bits take the
    // background, here fillColor. The pen size is written although there is no pen.
    Expect e;
    e.PnSize(1, 1).Fg(0x00FFFF).Bk(0xFF0000).Op(0x09).Bytes({0xEE, 0xEE, 0xEE, 0, 0xEE, 0xEE, 0xEE, 0});
    e.Op(0x31).Rect(0, 0, 20, 10);
    EXPECT_EQ(Hex(Handle(s)), e.hex());
  }
  {  // fill kind 128 on a rectangle: its frame only
    testsupport::ResetPictEnvironment();
    Symbol* s = Box(SYM_RECTANGLE, {0, 0, 20, 10}, 128);
    Expect e;
    e.PnSize(1, 1).PnPat(0xFFFF).Op(0x30).Rect(0, 0, 20, 10);
    EXPECT_EQ(Hex(Handle(s)), e.hex());
  }
  {  // hollow without a pen: nothing at all
    testsupport::ResetPictEnvironment();
    EXPECT_TRUE(Handle(Box(SYM_RECTANGLE, {0, 0, 20, 10}, FILL_HOLLOW, 5)).empty());
  }
}

TEST_F(PictSymbols, EllipsesAreOvalsAndAPointEllipseIsNothing) {
  // A zero width alone does not make an ellipse vanish: 0 by 4 is still framed, and only 0 by 0 is
  // dropped.
  Expect e;
  e.PnSize(1, 1).PnPat(0xFFFF).Op(0x50).Rect(5, 5, 5, 9);
  EXPECT_EQ(Hex(Handle(Box(SYM_ELLIPSE, {5, 5, 5, 9}))), e.hex());
  EXPECT_TRUE(Handle(Box(SYM_ELLIPSE, {5, 5, 5, 5})).empty());
}

TEST_F(PictSymbols, RoundRectangles) {
  gPictWriter.divisorX = gPictWriter.divisorY = 2.0f;
  {
    Symbol* s = Box(SYM_ROUND_RECT, {0, 0, 40, 20});
    // The corner is scaled with the shape: 21 / 2 = 10.5 is written as 10. The oval size has to
    // come before the round rectangle opcode that uses it.
    s->fill.box.cornerSize = 21;
    Expect e;
    e.PnSize(1, 1).PnPat(0xFFFF).Op(0x0B).Word(10).Word(10).Op(0x40).Rect(0, 0, 20, 10);
    EXPECT_EQ(Hex(Handle(s)), e.hex());
  }
  {
    testsupport::ResetPictEnvironment();
    Symbol* s = Box(SYM_ROUND_RECT, {0, 0, 40, 20}, FILL_SOLID);
    s->fill.fillColor = 0x123456;
    s->fill.box.cornerSize = 8;
    Expect e;
    e.PnSize(1, 1).Bk(0x123456).PnPat(0).Op(0x0B).Word(8).Word(8).Op(0x41).Rect(0, 0, 40, 20);
    e.PnPat(0xFFFF).Op(0x48);
    EXPECT_EQ(Hex(Handle(s)), e.hex());
  }
  testsupport::ResetPictEnvironment();
  // Unlike the plain rectangle, which keeps its frame for fill kind 128, a round rectangle writes
  // nothing at all, even with a pen.
  EXPECT_TRUE(Handle(Box(SYM_ROUND_RECT, {0, 0, 40, 20}, 128)).empty());
}

TEST_F(PictSymbols, RotatedRectangleBecomesAFivePointPolygon) {
  Symbol* s = Box(SYM_RECTANGLE, {0, 0, 20, 10}, FILL_HOLLOW);
  s->rotation = 450;  // off the axes; rotated about its pivot (0, 0)
  std::vector<uint8_t> bytes = Handle(s);
  // PnSize takes 6 bytes and PnPat 10, so the polygon opcode sits at offset 16 and its size word
  // at 18. That size counts itself, the bounding box and the points: 2 + 8 + 4 x 5 = 30.
  ASSERT_GE(bytes.size(), 30u);
  // PnSize, PnPat, then FramePoly of the four corners closed: 5 points.
  EXPECT_EQ(bytes[16], 0x00);
  EXPECT_EQ(bytes[17], 0x70);
  EXPECT_EQ((bytes[18] << 8) | bytes[19], 10 + 4 * 5);
}

// ---- arcs and pies -------------------------------------------------------------------------

TEST_F(PictSymbols, ClockwiseArcIsTheArcTheOtherWayRound) {
  // In this frame the centre is (50, 50), so (100, 50) is 3 o'clock and (50, 0) is 12 o'clock.
  // Symbol arcs run counter-clockwise, while PICT angles start at 12 o'clock and grow clockwise;
  // the quarter therefore becomes start 0, extent 90. For arcs the pattern goes out before the pen
  // size.
  const SymbolRect f = {0, 0, 100, 100};
  std::vector<uint8_t> arc = Handle(ArcSymbol(SYM_ARC, f, {100, 50}, {50, 0}));
  testsupport::ResetPictEnvironment();
  std::vector<uint8_t> cw = Handle(ArcSymbol(SYM_CLOCKWISE_ARC, f, {50, 0}, {100, 50}));
  Expect e;
  e.PnPat(0xFFFF).PnSize(1, 1).Op(0x60).Rect(0, 0, 100, 100).Word(0).Word(90);
  EXPECT_EQ(Hex(arc), e.hex());
  EXPECT_EQ(Hex(cw), e.hex());
}

TEST_F(PictSymbols, ArcWithoutAPenIsNothingAndAFullArcIs360) {
  EXPECT_TRUE(Handle(ArcSymbol(SYM_ARC, {0, 0, 100, 100}, {100, 50}, {50, 0}, FILL_HOLLOW, 5)).empty());
  testsupport::ResetPictEnvironment();
  Expect e;
  // Start and end coincide at 3 o'clock, which is 90 in PICT angles. The extent must be 360, as
  // the plain difference of 0 would draw nothing.
  e.PnPat(0xFFFF).PnSize(1, 1).Op(0x60).Rect(0, 0, 100, 100).Word(90).Word(360);
  EXPECT_EQ(Hex(Handle(ArcSymbol(SYM_ARC, {0, 0, 100, 100}, {100, 50}, {100, 50}))), e.hex());
}

TEST_F(PictSymbols, PatternFilledPieDrawsItsOutlineInThePenColour) {
  Symbol* s = ArcSymbol(SYM_PIE, {0, 0, 100, 100}, {100, 50}, {50, 0}, FILL_PATTERN);
  s->penColor = 0x0000FF;
  s->backColor = 0x00FF00;
  s->fill.fillColor = 0xFF0000;
  s->extraData = HeapBytes({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
  Expect e;
  e.Fg(0x0000FF).PnSize(1, 1);
  // The pattern needs the foreground for backColor, so the pen colour written first is lost and
  // has to be sent again before the outline.
  e.Fg(0x00FF00).Bk(0xFF0000).Op(0x09).Bytes({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
  e.Op(0x61).Rect(0, 0, 100, 100).Word(0).Word(90);
  // Opcode 0x68 frames the arc just painted and repeats only the angles. An arc has no sides, so
  // two lines follow, from the arc's end to the centre and back out to its start.
  e.Fg(0x0000FF).PnPat(0xFFFF).Op(0x68).Word(0).Word(90);
  e.Op(0x20).Pt(50, 0).Pt(50, 50).Op(0x20).Pt(50, 50).Pt(100, 50);
  EXPECT_EQ(Hex(Handle(s)), e.hex());
}

TEST_F(PictSymbols, HollowPieWithAndWithoutAPen) {
  // Walked rather than handled, to show that the pen mode still goes out for a symbol that draws
  // nothing.
  EXPECT_EQ(Hex(Walk(ArcSymbol(SYM_PIE, {0, 0, 100, 100}, {100, 50}, {50, 0}, FILL_HOLLOW, 5))),
            Expect().PnMode(8).hex());
  testsupport::ResetPictEnvironment();
  Expect e;
  e.PnSize(1, 1).PnPat(0xFFFF).Op(0x60).Rect(0, 0, 100, 100).Word(0).Word(90);
  e.Op(0x20).Pt(50, 0).Pt(50, 50).Op(0x20).Pt(50, 50).Pt(100, 50);
  EXPECT_EQ(Hex(Handle(ArcSymbol(SYM_PIE, {0, 0, 100, 100}, {100, 50}, {50, 0}))), e.hex());
}

TEST_F(PictSymbols, ChordIsAClosedPolygonOfTheArc) {
  Symbol* s = ArcSymbol(SYM_CHORD, {0, 0, 94, 62}, {94, 31}, {47, 0}, FILL_SOLID);
  s->fill.fillColor = 0xFFFFFF;
  std::vector<uint8_t> bytes = Handle(s);
  // PnSize, solid fill (RGBBk white is the default: only PnPat), PaintPoly.
  Expect head;
  head.PnSize(1, 1).PnPat(0).Op(0x71);
  // Makes sure the two bytes of the polygon's size word exist before they are read below.
  ASSERT_GT(bytes.size(), head.b.size() + 2);
  EXPECT_EQ(Hex({bytes.begin(), bytes.begin() + head.b.size()}), head.hex());
  // The 12 arc points and the first again, then the closing point: 14.
  EXPECT_EQ((bytes[head.b.size()] << 8) | bytes[head.b.size() + 1], 10 + 4 * 14);
}

// The points of a chord are mirrored with the picture after they are made;
// in a picture mirrored on one axis the chord still shows the segment
// between its mirrored points counter-clockwise, as FrameArc draws a pie:
// the same polygon as the chord of the mirrored points in a plain picture.
TEST_F(PictSymbols, ChordInAPictureMirroredOnOneAxisKeepsItsSegment) {
  // The shape's frame is also the mirror frame, so it maps onto itself and only the end points
  // move, x to 94 - x and y to 62 - y. With y flipped, 12 o'clock becomes 6 o'clock, and
  // counter-clockwise from 3 o'clock that is three quarters of the ellipse, by way of 12 and 9.
  const SymbolRect frame = {0, 0, 94, 62};
  const struct {
    int16_t orientation;
    SymbolPoint start, end;        // as read
    SymbolPoint shownStart, shownEnd;  // mirrored
  } cases[] = {
      {1, {94, 31}, {47, 0}, {94, 31}, {47, 62}},  // y flipped
      {3, {94, 31}, {47, 0}, {0, 31}, {47, 0}},    // x flipped
      {2, {94, 31}, {47, 0}, {0, 31}, {47, 62}},   // both: a half turn, the sense stays
  };
  for (const auto& c : cases) {
    testsupport::ResetPictEnvironment();
    gOrientation = c.orientation;
    gMirrorMode = 0;
    gMirrorFrame = frame;
    std::vector<uint8_t> mirrored = Handle(ArcSymbol(SYM_CHORD, frame, c.start, c.end, FILL_SOLID));
    testsupport::ResetPictEnvironment();
    std::vector<uint8_t> plain = Handle(ArcSymbol(SYM_CHORD, frame, c.shownStart, c.shownEnd, FILL_SOLID));
    EXPECT_EQ(Hex(mirrored), Hex(plain)) << "orientation " << c.orientation;
  }
}

TEST_F(PictSymbols, FailedFlatteningIsReturned) {
  // Off the axes an arc is flattened; a start at the centre cannot be.
  Symbol* s = ArcSymbol(SYM_ARC, {0, 0, 100, 100}, {50, 50}, {50, 0});
  // An unrotated arc goes out as a PICT arc and is never flattened, so the rotation is what
  // reaches the failure. A chord is flattened in any case and needs none. Both must fail before
  // writing a byte.
  s->rotation = 450;
  EXPECT_TRUE(Handle(s, ERR_BAD_FORMAT).empty());
  testsupport::ResetPictEnvironment();
  EXPECT_TRUE(Handle(ArcSymbol(SYM_CHORD, {0, 0, 100, 100}, {50, 50}, {50, 0}), ERR_BAD_FORMAT).empty());
}

// ---- polygons and curves -----------------------------------------------------------------

TEST_F(PictSymbols, HollowPolygonIsClosedOnlyWhenOpen) {
  Expect e;
  // The size is 10 + 4 x 4 = 26 for both inputs: four points that already return to the start, and
  // three to which the start is added.
  e.PnSize(1, 1).PnPat(0xFFFF).Op(0x70).Word(26).Rect(0, 0, 10, 10);
  e.Pt(0, 0).Pt(10, 0).Pt(10, 10).Pt(0, 0);
  EXPECT_EQ(Hex(Handle(Poly(SYM_POLYGON_CLOSED, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}))), e.hex());
  testsupport::ResetPictEnvironment();
  EXPECT_EQ(Hex(Handle(Poly(SYM_POLYGON_CLOSED, {{0, 0}, {10, 0}, {10, 10}}))), e.hex());
}

TEST_F(PictSymbols, FilledPolygonPaintsThenFrames) {
  Symbol* s = Poly(SYM_POLYGON_CLOSED, {{0, 0}, {10, 0}, {10, 10}}, FILL_SOLID);
  s->fill.fillColor = 0x0000FF;
  Expect e;
  e.PnSize(1, 1).Bk(0x0000FF).PnPat(0);
  // The polygon is written out in full twice, once to paint and once to frame, each time with the
  // closing point.
  e.Op(0x71).Word(26).Rect(0, 0, 10, 10).Pt(0, 0).Pt(10, 0).Pt(10, 10).Pt(0, 0);
  e.PnPat(0xFFFF).Op(0x70).Word(26).Rect(0, 0, 10, 10).Pt(0, 0).Pt(10, 0).Pt(10, 10).Pt(0, 0);
  EXPECT_EQ(Hex(Handle(s)), e.hex());
}

TEST_F(PictSymbols, PolylineAndItsPoints) {
  Symbol* s = Poly(SYM_POLYGON_OPEN, {{0, 0}, {10, 0}, {10, 10}}, FILL_HOLLOW, 2);
  s->penColor = 0x808080;
  Expect e;
  // An open polyline uses the same opcode as a framed polygon. Only the missing closing point
  // keeps it open, hence 10 + 4 x 3 = 22.
  e.Fg(0x808080).PnSize(1, 1).PnPat(0x000F).Op(0x70).Word(22).Rect(0, 0, 10, 10);
  e.Pt(0, 0).Pt(10, 0).Pt(10, 10);
  EXPECT_EQ(Hex(Handle(s)), e.hex());
  testsupport::ResetPictEnvironment();
  EXPECT_TRUE(Handle(Poly(SYM_POLYGON_OPEN, {{0, 0}, {5, 5}}, FILL_HOLLOW, 5)).empty());
}

TEST_F(PictSymbols, OversizedFilledPolygonIsRefused) {
  Symbol* s = Make(SYM_POLYGON_CLOSED);
  s->fill.fillStyle = FILL_SOLID;
  // Ten bytes plus four for each point come to 80010, more than the 16-bit size word can hold, so
  // the handler must return an error instead of writing a cut-off size.
  s->fill.poly.pointCount = 20000;
  s->fill.poly.points = AllocPoints(20000);
  for (int i = 0; i < 20000; ++i) s->fill.poly.points[i] = {static_cast<int16_t>(i % 1000), static_cast<int16_t>(i / 1000 + (i & 1))};
  s->frame = {0, 0, 1000, 21};
  PictCapture out;
  EXPECT_EQ(PictWritePolygon(s), ERR_BAD_FORMAT);
  FreeSymbolList(s);
}

TEST_F(PictSymbols, BezierIsFlattenedToAPolyline) {
  Symbol* s = Poly(SYM_OPEN_BEZIER, {{0, 0}, {30, 60}, {90, 60}, {120, 0}});
  std::vector<uint8_t> bytes = Handle(s);
  Expect e;
  // The box is the symbol's frame, which covers the control points down to y 60, although the
  // flattened curve gets no lower than 44.
  e.PnSize(1, 1).PnPat(0xFFFF).Op(0x70).Word(10 + 4 * 12).Rect(0, 0, 120, 60);
  // The curve is taken at 11 equal steps and cut to whole numbers. The first step gives x = (3 x
  // 100 x 30 + 3 x 10 x 90 + 120) / 1331 = 8.88 and y = 14.87, hence (8, 14).
  for (SymbolPoint p : {SymbolPoint{0, 0}, {8, 14}, {18, 26}, {30, 35}, {41, 41}, {53, 44}, {66, 44},
                        {78, 41}, {89, 35}, {101, 26}, {111, 14}, {120, 0}})
    e.Pt(p.x, p.y);
  EXPECT_EQ(Hex(bytes), e.hex());
}

TEST_F(PictSymbols, SplinesAreTheirControlPoints) {
  Expect e;
  // Spline points pass through unflattened, giving the same bytes as an open polyline through
  // them.
  e.PnSize(1, 1).PnPat(0xFFFF).Op(0x70).Word(22).Rect(0, 0, 10, 10).Pt(0, 0).Pt(10, 0).Pt(10, 10);
  EXPECT_EQ(Hex(Handle(Poly(SYM_OPEN_SPLINE, {{0, 0}, {10, 0}, {10, 10}}))), e.hex());
}

TEST_F(PictSymbols, LineIsDrawnWithThePen) {
  Symbol* s = Make(SYM_LINE, 0, 0x0000FF);
  // The record keeps the end before the start, the reverse of the order in which the line opcode
  // takes them.
  s->line = {30, 40, 10, 20};  // end (30, 40), start (10, 20)
  Expect e;
  e.Fg(0x0000FF).PnSize(1, 1).PnPat(0xFFFF).Op(0x20).Pt(10, 20).Pt(30, 40);
  EXPECT_EQ(Hex(Handle(s)), e.hex());
  testsupport::ResetPictEnvironment();
  Symbol* none = Make(SYM_LINE, 5);
  EXPECT_TRUE(Handle(none).empty());
}

// ---- paths and groups ----------------------------------------------------------------------

TEST_F(PictSymbols, ClosedPathCollectsItsMembersIntoOnePolygon) {
  Symbol* path = Make(SYM_CLOSED_PATH);
  path->frame = {0, 0, 20, 20};
  path->fill.fillColor = 0x00FF00;
  Symbol* a = Poly(SYM_POLYGON_OPEN, {{0, 0}, {20, 0}});
  Symbol* line = Make(SYM_LINE);
  // Runs from (20, 0), where the first member stops, down to (20, 20), so the members join up into
  // a square.
  line->line = {20, 20, 20, 0};
  Symbol* b = Poly(SYM_POLYGON_OPEN, {{0, 20}, {0, 0}});
  a->next = line;
  line->next = b;
  path->children = a;

  // The polygon can only be written once the last child has been visited, so the whole list has to
  // be walked.
  std::vector<uint8_t> bytes = Walk(path);
  Expect e;
  e.PnMode(8);  // the path
  e.PnMode(8);  // a: handed to the path
  e.PnMode(8).PnSize(1, 1).PnPat(0xFFFF).Op(0x20).Pt(20, 0).Pt(20, 20);  // the line is drawn too
  e.PnMode(8);  // b: handed over
  // The collected polygon, painted solid in the path's fill colour, then framed.
  e.Bk(0x00FF00).PnPat(0);
  // Six points: two from a, the line's far end, two from b, and a closing (0, 0) added although b
  // already ends there. The line's start equals a's last point and appears once. No pen size is
  // expected, as the line's 1 by 1 is still in force.
  e.Op(0x71).Word(10 + 4 * 6).Rect(0, 0, 20, 20).Pt(0, 0).Pt(20, 0).Pt(20, 20).Pt(0, 20).Pt(0, 0).Pt(0, 0);
  e.PnPat(0xFFFF);
  e.Op(0x70).Word(10 + 4 * 6).Rect(0, 0, 20, 20).Pt(0, 0).Pt(20, 0).Pt(20, 20).Pt(0, 20).Pt(0, 0).Pt(0, 0);
  EXPECT_EQ(Hex(bytes), e.hex());
  // Nothing may stay pending and the path stack must be empty again, or later symbols would be
  // collected into a path that has ended.
  EXPECT_EQ(pathPending, 0);
  EXPECT_EQ(gPath.top, -1);
}

TEST_F(PictSymbols, CompositePushesItsScales) {
  struct Case {
    // The values fit 100 / (100 + stretch): 100 gives 0.5 and -50 gives 2.0. At -100 the divisor
    // would be zero, and the scale is 1.0 instead.
    int16_t stretch;
    float scale;
  } cases[] = {{100, 0.5f}, {-100, 1.0f}, {0, 1.0f}, {-50, 2.0f}};
  for (const Case& c : cases) {
    testsupport::ResetPictEnvironment();
    Symbol* s = Make(SYM_COMPOSITE);
    s->frame = {0, 0, 100, 100};
    s->stretchX = c.stretch;
    PictCapture out;
    // Called directly so that the pushed entry stays on the stack to be looked at. It holds the
    // symbol's own address, so the symbol is freed only after the checks.
    EXPECT_EQ(PictWriteComposite(s), 0);
    ASSERT_EQ(gComp.top, 0);
    EXPECT_FLOAT_EQ(gComp.entries[0].xScale, c.scale) << c.stretch;
    EXPECT_FLOAT_EQ(gComp.entries[0].yScale, 1.0f);
    EXPECT_EQ(gComp.entries[0].symbol, s);
    EXPECT_TRUE(out.Bytes().empty());
    FreeSymbolList(s);
  }
}

TEST_F(PictSymbols, CompositeScalesItsMembers) {
  Symbol* group = Make(SYM_COMPOSITE);
  group->frame = {0, 0, 100, 100};
  group->stretchX = 100;  // half as wide
  // The members' x is halved and then moved by the origin: 10 + 20 / 2 = 20 and 10 + 60 / 2 = 40.
  // With no vertical stretch, y stays as it is.
  group->originX = 10;
  group->children = Box(SYM_RECTANGLE, {20, 0, 60, 10});
  std::vector<uint8_t> bytes = Walk(group);
  Expect e;
  e.PnMode(8).PnMode(8).PnSize(1, 1).PnPat(0xFFFF).Op(0x30).Rect(20, 0, 40, 10);
  EXPECT_EQ(Hex(bytes), e.hex());
}

// ---- labels -------------------------------------------------------------------------------

Symbol* Label(const std::string& text, int16_t length) {
  Symbol* s = Make(SYM_LABEL, 1);
  s->label.text = HeapString(text);
  s->label.faceName = HeapString("Arial");
  s->label.length = length;
  s->label.height = 12;
  s->originX = 100;
  s->originY = 50;
  // The frame has no width, so it says nothing about the text's extent; tests that depend on a
  // width replace it.
  s->frame = {100, 50, 100, 62};
  return s;
}

TEST_F(PictSymbols, LabelWritesColourFontFaceSizeAndText) {
  Expect e;
  // The length 8 covers the font number (2), the count byte (1) and five letters. The same number,
  // 139, then selects the font that was just named.
  e.Op(0x2C).Word(8).Word(139).Bytes({5, 'A', 'r', 'i', 'a', 'l'}).Op(0x03).Word(139);
  e.Op(0x04).Bytes({1, 0}).Op(0x0D).Word(12);
  // The text sits on its baseline, y = 50 + 12 = 62. The label's length decides how much is
  // written, not the terminator, so three of the six letters go out.
  e.Op(0x28).Pt(100, 62).Bytes({3, 'a', 'b', 'c'});
  EXPECT_EQ(Hex(Handle(Label("abcdef", 3))), e.hex());
  EXPECT_TRUE(Handle(Label("abc", 0)).empty());
}

TEST_F(PictSymbols, LabelSizeIsDividedAndTheTextMovesDownByItsHeight) {
  gPictWriter.divisorX = gPictWriter.divisorY = 2.0f;
  // The accented bytes are Latin-1 and must come out in Mac Roman, where 0xE9 becomes 0x8E.
  Symbol* s = Label("\xE9t\xE9", 3);
  s->penColor = 0x0000FF;
  s->label.alignment = 2;  // right: the box's width to the left
  s->frame = {100, 50, 140, 62};
  Expect e;
  e.Fg(0x0000FF).Op(0x2C).Word(8).Word(139).Bytes({5, 'A', 'r', 'i', 'a', 'l'}).Op(0x03).Word(139);
  e.Op(0x04).Bytes({1, 0}).Op(0x0D).Word(6);
  // (100, 50) - (40, 0) + (0, 6 x 2) scaled by 2.
  e.Op(0x28).Pt(30, 31).Bytes({3, 0x8E, 't', 0x8E});
  EXPECT_EQ(Hex(Handle(s)), e.hex());
}

TEST_F(PictSymbols, LongLabelIsSplitInto255CharacterRuns) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += static_cast<char>('a' + i % 26);
  Symbol* s = Label(text, 600);
  s->frame = {100, 50, 1300, 62};  // 2 units per character
  std::vector<uint8_t> bytes = Handle(s);
  // Find the LongText opcodes and check count, position and characters.
  std::vector<size_t> at;
  // Finds the text records by their opcode bytes. The jump of 200 keeps a chance match inside a
  // record just found from being counted as another.
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0 && bytes[i + 1] == 0x28 && (at.empty() || i > at.back() + 200)) at.push_back(i);
  ASSERT_EQ(at.size(), 3u);
  // The count is a single byte, so a run holds at most 255 characters and 600 split into 255 + 255
  // + 90.
  int expectedCount[] = {255, 255, 90};
  // Each run starts where the one before it ends: 100 + 255 x 2 = 610, then 610 + 510 = 1120.
  int expectedX[] = {100, 610, 1120};
  size_t offset = 0;
  for (int k = 0; k < 3; ++k) {
    // Within a record, y is at offset 2, x at 4, the count at 6 and the characters from 7.
    const uint8_t* p = &bytes[at[k]];
    EXPECT_EQ((p[4] << 8) | p[5], expectedX[k]);
    EXPECT_EQ((p[2] << 8) | p[3], 62);
    EXPECT_EQ(p[6], expectedCount[k]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 7), expectedCount[k]),
              text.substr(offset, expectedCount[k]));
    offset += expectedCount[k];
  }
  // The last run (90, even) ends with its pad byte and the picture with it.
  EXPECT_EQ(at[2] + 7 + 90 + 1, bytes.size());
}

// ---- comments and clips ---------------------------------------------------------------------

struct CommentHookState {
  // State of the hook below, kept global because the hook has no argument through which a test
  // could pass it. Substitute bytes live here so that they are still there when the writer reads
  // them after the hook has returned.
  int16_t answer = 0;
  uint16_t kind = 0;
  std::vector<uint8_t> substitute;
  int calls = 0;
  uint16_t seenKind = 0;
} gHook;

// Gets the addresses of the writer's data pointer, count and kind as 32-bit numbers, so it can
// only work where addresses fit in 32 bits. It records the kind before changing it and replaces
// only what the test has set.
int16_t __attribute__((stdcall)) CommentHook(uint32_t dataAddress, uint32_t countAddress, uint32_t kindAddress) {
  ++gHook.calls;
  uint8_t** data = reinterpret_cast<uint8_t**>(static_cast<uintptr_t>(dataAddress));
  uint16_t* count = reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(countAddress));
  uint16_t* kind = reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(kindAddress));
  gHook.seenKind = *kind;
  if (!gHook.substitute.empty()) {
    *data = gHook.substitute.data();
    *count = static_cast<uint16_t>(gHook.substitute.size());
  }
  if (gHook.kind != 0) *kind = gHook.kind;
  return gHook.answer;
}

Symbol* Comment(std::vector<uint8_t> bytes) {
  Symbol* s = Make(SYM_COMMENT);
  // A comment keeps its byte count in the pen colour field; the writer has no other length to go
  // by.
  s->penColor = static_cast<uint32_t>(bytes.size());
  s->extraData = bytes.empty() ? nullptr : HeapBytes(bytes);
  return s;
}

TEST_F(PictSymbols, CommentCarriesTheSignatureAndPadsToAWord) {
  Expect e;
  // Signature 4, two zero bytes and 5 data bytes make 11. The pad byte is counted in the size
  // word, so 12 is written.
  e.Op(0xA1).Word(100).Word(12).Bytes({'Z', 'R', 'N', ' ', 0, 0, 1, 2, 3, 4, 5, 0});
  EXPECT_EQ(Hex(Handle(Comment({1, 2, 3, 4, 5}))), e.hex());

  memcpy(options_.commentTag, "ABCD", 4);
  gOptions = &options_;
  Expect tagged;
  // A tag from the options replaces the four signature characters but not the two zero bytes after
  // them. 6 + 4 = 10 is even, so there is no pad.
  tagged.Op(0xA1).Word(100).Word(10).Bytes({'A', 'B', 'C', 'D', 0, 0, 7, 8, 9, 10});
  EXPECT_EQ(Hex(Handle(Comment({7, 8, 9, 10}))), tagged.hex());
  EXPECT_TRUE(Handle(Comment({})).empty());
}

TEST_F(PictSymbols, CommentTooLargeForItsSizeWordIsLeftOut) {
  // The signature and zeros add 6: 65529 + 6 = 65535, which padding would take to 65536, one past
  // the size word. One byte less gives 65534, which fits and needs no pad.
  EXPECT_TRUE(Handle(Comment(std::vector<uint8_t>(65529, 0x41))).empty());
  std::vector<uint8_t> bytes = Handle(Comment(std::vector<uint8_t>(65528, 0x41)));
  ASSERT_EQ(bytes.size(), 6u + 6 + 65528);
  EXPECT_EQ((bytes[4] << 8) | bytes[5], 65534);
}

TEST_F(PictSymbols, CommentHookChoosesHowTheCommentIsWritten) {
  options_.commentHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&CommentHook));
  gOptions = &options_;
  gHook = {};
  // Answer 2 writes the hook's bytes as they are, under the hook's kind and without the signature,
  // though still padded: 3 bytes become 4. Answer 1 leaves the comment out, and 0 writes it in the
  // usual form.
  gHook.answer = 2;
  gHook.kind = 200;
  gHook.substitute = {9, 8, 7};
  Expect e;
  e.Op(0xA1).Word(200).Word(4).Bytes({9, 8, 7, 0});
  EXPECT_EQ(Hex(Handle(Comment({1, 2, 3, 4, 5}))), e.hex());
  EXPECT_EQ(gHook.seenKind, 100);

  gHook = {};
  gHook.answer = 1;
  EXPECT_TRUE(Handle(Comment({1, 2})).empty());
  EXPECT_EQ(gHook.calls, 1);

  gHook = {};
  Expect usual;
  usual.Op(0xA1).Word(100).Word(8).Bytes({'Z', 'R', 'N', ' ', 0, 0, 1, 2});
  EXPECT_EQ(Hex(Handle(Comment({1, 2}))), usual.hex());
}

TEST_F(PictSymbols, CommentBytesAreReleased) {
  Symbol* s = Comment({1, 2, 3});
  PictCapture out;
  // Called directly because Handle would free the symbol before its pointer could be checked.
  EXPECT_EQ(PictWriteComment(s), 0);
  EXPECT_EQ(s->extraData, nullptr);
  FreeSymbolList(s);
}

TEST_F(PictSymbols, ClipIsTheOrderedFrameUntransformed) {
  Symbol* s = Make(SYM_CLIP);
  // The corners are given the wrong way round. Ordered they are (10, 0) to (50, 40), and the
  // divisor of 2 still applies, giving 5, 0, 25, 20. The region's size is 10, for its own word and
  // the box.
  s->frame = {50, 40, 10, 0};
  s->originX = 1000;  // not applied
  gPictWriter.divisorX = gPictWriter.divisorY = 2.0f;
  Expect e;
  e.Op(0x01).Word(10).Rect(5, 0, 25, 20);
  EXPECT_EQ(Hex(Handle(s)), e.hex());
}

// A clip lies in the picture's coordinates like the shapes it clips, so it
// is mirrored with them within the mirror frame, on the axes the picture's
// orientation turns over (none while mirroring is off).
TEST_F(PictSymbols, ClipIsMirroredWithThePicture) {
  // A flipped edge lands at the sum of the frame's two sides less its old place, so the two edges
  // trade roles: y 50 to 200 becomes 540 - 200 = 340 to 540 - 50 = 490. In the frame from -100 to
  // 620 the sum is 520, which turns x 100 to 400 into 120 to 420.
  const struct {
    int16_t orientation, mirrorMode;
    SymbolRect mirrorFrame;
    int l, t, r, b;  // written
  } cases[] = {
      {0, 0, {0, 0, 720, 540}, 100, 50, 400, 200},
      {1, 0, {0, 0, 720, 540}, 100, 340, 400, 490},   // y flipped
      {3, 0, {0, 0, 720, 540}, 320, 50, 620, 200},    // x flipped
      {2, 0, {0, 0, 720, 540}, 320, 340, 620, 490},   // both
      {3, 0, {-100, 20, 620, 560}, 120, 50, 420, 200},  // within a frame off the origin
      {2, -1, {0, 0, 720, 540}, 100, 50, 400, 200},   // mirroring off
      {3, 3, {0, 0, 720, 540}, 100, 50, 400, 200},    // mirrored as read: nothing to turn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " mode " << c.mirrorMode);
    testsupport::ResetPictEnvironment();
    gOrientation = c.orientation;
    gMirrorMode = c.mirrorMode;
    gMirrorFrame = c.mirrorFrame;
    Symbol* s = Make(SYM_CLIP);
    s->frame = {100, 50, 400, 200};
    Expect e;
    e.Op(0x01).Word(10).Rect(c.l, c.t, c.r, c.b);
    EXPECT_EQ(Hex(Handle(s)), e.hex());
  }
}

// ---- fill patterns ---------------------------------------------------------------------------

TEST_F(PictSymbols, FillPatternFromADibOnlyWhenItCanBeRead) {
  // A DIB normally stores its bottom row first, while a pattern starts at the top, so the row
  // bytes come out reversed unless the height is negative. An 8 by 8 one-bit DIB needs 48 + 8 x 4
  // = 80 bytes, which the blocks cut to 60 and 40 lack. Wider rows give only their first byte.
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    bool patterned;
    std::vector<uint8_t> pattern;
  } cases[] = {
      {"1-bit 8x8", OneBitDib(8, 8), true, B({0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x10})},
      {"1-bit 8x10: the bottom eight rows", OneBitDib(8, 10), true,
       B({0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x10})},
      {"1-bit top-down", OneBitDib(8, -8), true, B({0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17})},
      {"1-bit 40 wide", OneBitDib(40, 8), true, B({0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x10})},
      {"4 rows", OneBitDib(8, 4), false, {}},
      {"4-bit", OneBitDib(8, 8, 4), false, {}},
      {"short block", [] { auto d = OneBitDib(8, 8); d.resize(60); return d; }(), false, {}},
      {"huge width", [] { auto d = OneBitDib(8, 8); PutLE32(&d[4], 0x7FFFFFFF); return d; }(), false, {}},
      {"header only", [] { auto d = OneBitDib(8, 8); d.resize(40); return d; }(), false, {}},
      {"8 pattern bytes", B({1, 2, 3, 4, 5, 6, 7, 8}), true, B({1, 2, 3, 4, 5, 6, 7, 8})},
      {"3 pattern bytes", B({1, 2, 3}), false, {}},
  };
  for (const Case& c : cases) {
    testsupport::ResetPictEnvironment();
    Symbol* s = Box(SYM_RECTANGLE, {0, 0, 8, 8}, FILL_PATTERN, 5);
    s->backColor = 0x00FF00;
    s->fill.fillColor = 0x0000FF;
    s->extraData = HeapBytes(c.data);
    Expect e;
    e.PnSize(1, 1);
    if (c.patterned) {
      e.Fg(0x00FF00).Bk(0x0000FF).Op(0x09);
      for (uint8_t b : c.pattern) e.Bytes({b});
    } else {
      // Data that cannot be used falls back to a solid fill. No foreground colour is written then,
      // because an all-zero pattern shows only the background.
      e.Bk(0x0000FF).PnPat(0);  // solid in the fill colour
    }
    e.Op(0x31).Rect(0, 0, 8, 8);
    EXPECT_EQ(Hex(Handle(s)), e.hex()) << c.what;
  }
  // No pattern at all: solid as well.
  testsupport::ResetPictEnvironment();
  Symbol* s = Box(SYM_RECTANGLE, {0, 0, 8, 8}, FILL_PATTERN, 5);
  s->fill.fillColor = 0x0000FF;
  Expect e;
  e.PnSize(1, 1).Bk(0x0000FF).PnPat(0).Op(0x31).Rect(0, 0, 8, 8);
  EXPECT_EQ(Hex(Handle(s)), e.hex());
}

TEST_F(PictSymbols, HatchStylesAboveFiveTakeTheLastRow) {
  for (int style = 0; style < 8; ++style) {
    testsupport::ResetPictEnvironment();
    Symbol* s = Box(SYM_RECTANGLE, {0, 0, 8, 8}, static_cast<uint8_t>(FILL_HATCHED + style), 5);
    std::vector<uint8_t> bytes = Handle(s);
    // Styles 0 to 5 have rows of their own, and 6 and 7 share row 5, so that a larger style cannot
    // index past the rows in use.
    const uint8_t* row = HatchPatternTable[style > 5 ? 5 : style];
    auto found = std::search(bytes.begin(), bytes.end(), row, row + 8);
    EXPECT_NE(found, bytes.end()) << style;
  }
}

}  // namespace
