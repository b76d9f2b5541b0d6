/*
 * Checks the opcode writers byte for byte: a test sets the divisors or version in gPictWriter
 * where it needs to, calls the writers and compares the captured bytes with a literal list.
 * Geometry comes first, then arcs and pies, polygons, and last the pen, colours and failing
 * writes. Polygons too long to spell out are parsed back into point lists by ParsePolys. The
 * writers remember pen size and colours in the global state, so the order of calls within a test
 * matters.
 */
#include "picture/pict_writer/pict_opcodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "hostif/converter_codes.h"
#include "picture/tests/support/pict_capture.h"

namespace {

using testsupport::B;
using testsupport::Hex;
using testsupport::PictCapture;
using testsupport::W;

// Resets the global writer state before and after a test, so that a divisor, version or remembered
// colour set in one cannot change the bytes expected in the next.
class PictOpcodes : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetPictEnvironment(); }
  void TearDown() override { testsupport::ResetPictEnvironment(); }
};

// ---- numbers, scaling, rectangles ---------------------------------------------

TEST_F(PictOpcodes, NumbersAndRectanglesAreBigEndianTopLeftFirst) {
  PictCapture out;
  EXPECT_EQ(PutOpcode(0xA1), 0);
  EXPECT_EQ(PutWord(0x1234), 0);
  EXPECT_EQ(PutLong(0x9AC6CDD7u), 0);
  EXPECT_EQ(PutRect(1, 2, 3, 4), 0);            // left, top, right, bottom
  EXPECT_EQ(PutPoint(SymbolPoint{5, -2}), 0);   // x, y
  // Points go out y first, so the -2 (0xFF, 0xFE) comes before the 5.
  EXPECT_EQ(Hex(out.Bytes()), Hex(B({0x00, 0xA1, 0x12, 0x34, 0x9A, 0xC6, 0xCD, 0xD7,  //
                                     0, 2, 0, 1, 0, 4, 0, 3,                          //
                                     0xFF, 0xFE, 0, 5})));
}

// In version 1 the leading zero byte, seen in the other expected lists, is gone.
TEST_F(PictOpcodes, VersionOneOpcodesTakeOneByte) {
  gPictWriter.outputVersion = 1;
  PictCapture out;
  EXPECT_EQ(PutOpcode(PICT_LINE), 0);
  EXPECT_EQ(out.Bytes(), B({0x20}));
}

// Worked values: -3 / 2 is -1.5 and becomes -1, not -2; 100 / 1.5 is 66.67 and becomes 66; 70000
// keeps its low 16 bits, 70000 - 65536 = 4464.
TEST_F(PictOpcodes, CoordinatesAreDividedTruncatedTowardZeroAndCutTo16Bits) {
  struct Case {
    float divisor;
    int32_t value;
    int16_t expected;
  } cases[] = {
      {2.0f, 7, 3},     {2.0f, -3, -1},       {2.0f, -4, -2},
      {1.5f, 100, 66},  {1.0f, 70000, 4464},  {1.0f, -70000, -4464},
      {1.9986f, 720, 360},
  };
  for (const Case& c : cases) {
    gPictWriter.divisorX = c.divisor;
    gPictWriter.divisorY = c.divisor;
    EXPECT_EQ(ScaleX(c.value), c.expected) << c.divisor << " " << c.value;
    EXPECT_EQ(ScaleY(c.value), c.expected) << c.divisor << " " << c.value;
  }
}

// ---- angles -----------------------------------------------------------------------

TEST_F(PictOpcodes, PictAngleGoesClockwiseFromTheTop) {
  // dx and dy are offsets from the centre with y growing downwards; a and b are the half axes that
  // scale them. For the wide ellipse (20, -10) becomes (1, -1), which is 45 degrees. For the flat
  // one 3 / 0 counts as 0, so only the offset to the right is left: 90.
  struct Case {
    int16_t dx, dy, a, b, angle;
  } cases[] = {
      {10, 0, 10, 10, 90},  {0, 10, 10, 10, 180}, {-10, 0, 10, 10, 270}, {0, -10, 10, 10, 0},
      {10, -10, 10, 10, 45}, {10, 10, 10, 10, 135}, {-10, 10, 10, 10, 225},
      {-10, -10, 10, 10, 315}, {0, 0, 10, 10, 0},
      // A wide ellipse: the corner of its box is 45 degrees round.
      {20, -10, 20, 10, 45},
      // Flat ellipses: a division by 0 gives 0.
      {5, 3, 10, 0, 90},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictAngle(c.dx, c.dy, c.a, c.b), c.angle) << c.dx << "," << c.dy << " " << c.a << "x" << c.b;
}

// The metafile's arc runs counter-clockwise from start to end, the PICT arc clockwise from its
// start angle, so the end point gives the start angle. In the first case the end (50, 0) lies at 0
// degrees and the start (100, 50) at 90: from 0, sweep 90.
TEST_F(PictOpcodes, ArcAnglesRunClockwiseFromTheEndPoint) {
  const SymbolRect box = {0, 0, 100, 100};
  struct Case {
    SymbolPoint start, end;
    int16_t startAngle, arcAngle;
  } cases[] = {
      {{100, 50}, {50, 0}, 0, 90},    // 3 o'clock counter-clockwise to 12 o'clock
      {{50, 0}, {100, 50}, 90, 270},  // the rest of the ellipse
      {{0, 50}, {100, 50}, 90, 180},
      // Start and end on one radial: Windows draws the whole ellipse.
      {{100, 50}, {100, 50}, 90, 360},
      {{100, 50}, {200, 50}, 90, 360},
      // Ends on two rays that round to one angle: a sweep under a degree
      // is one degree, a sweep just short of the whole ellipse 359.
      // (Counter-clockwise from 12 o'clock to just left of it is short, to
      // just right of it the long way round.)
      {{50, 0}, {45, -1000}, 0, 1},
      {{45, -1000}, {50, 0}, 0, 359},
      {{50, 0}, {55, -1000}, 0, 359},
  };
  for (const Case& c : cases) {
    // Starting at -1, a value no case expects, shows up an output that was never set.
    int16_t from = -1, sweep = -1;
    ArcAngles(box, c.start, c.end, &from, &sweep);
    EXPECT_EQ(from, c.startAngle);
    EXPECT_EQ(sweep, c.arcAngle);
  }
  PictCapture out;
  // The rectangle comes first, then the start angle and the sweep, each as a word; the opcode
  // itself is left to the caller.
  EXPECT_EQ(PutArcAngles(box, {100, 50}, {50, 0}), 0);
  EXPECT_EQ(out.Bytes(), B({0, 0, 0, 0, 0, 100, 0, 100, 0, 0, 0, 90}));
}

TEST_F(PictOpcodes, AnglesComeFromTheUnscaledPoints) {
  // The box of 300 shrinks to 100, while the angles stay 0 and 90 as in the undivided case.
  gPictWriter.divisorX = gPictWriter.divisorY = 3.0f;
  PictCapture out;
  EXPECT_EQ(PutArcAngles({0, 0, 300, 300}, {300, 150}, {150, 0}), 0);
  EXPECT_EQ(out.Bytes(), B({0, 0, 0, 0, 0, 100, 0, 100, 0, 0, 0, 90}));
}

TEST_F(PictOpcodes, PieLinesRunFromTheEndToTheCentreAndOnToTheStart) {
  PictCapture out;
  EXPECT_EQ(PutPieLines({0, 0, 100, 100}, {100, 50}, {50, 0}), 0);
  // Each line is opcode 0x20 with its two points, y first: (50, 0) to (50, 50), then (50, 50) to
  // (100, 50).
  EXPECT_EQ(out.Bytes(), B({0, 0x20, 0, 0, 0, 50, 0, 50, 0, 50,  //
                            0, 0x20, 0, 50, 0, 50, 0, 50, 0, 100}));
}

// Points off the ellipse: each edge stops where its ray meets the curve, as
// Windows draws it, not at the point (here the picture's far corner).
TEST_F(PictOpcodes, PieLinesEndOnTheEllipse) {
  PictCapture out;
  // (700, 50) lies straight right of the centre and (50, -540) straight above it, so the rays meet
  // the circle at (100, 50) and (50, 0), giving the bytes of the test before.
  EXPECT_EQ(PutPieLines({0, 0, 100, 100}, {700, 50}, {50, -540}), 0);
  EXPECT_EQ(out.Bytes(), B({0, 0x20, 0, 0, 0, 50, 0, 50, 0, 50,  //
                            0, 0x20, 0, 50, 0, 50, 0, 50, 0, 100}));
  // The ray (670, 490) is about 830 long, so the edge point is 50 + 40.4 and 50 + 29.5, cut to
  // (90, 79). With start and end equal the second line retraces the first.
  PictCapture diagonal;
  EXPECT_EQ(PutPieLines({0, 0, 100, 100}, {720, 540}, {720, 540}), 0);
  // (50, 50) plus 50 along the ray (670, 490): (90, 79), y first.
  EXPECT_EQ(diagonal.Bytes(), B({0, 0x20, 0, 79, 0, 90, 0, 50, 0, 50,  //
                                 0, 0x20, 0, 50, 0, 50, 0, 79, 0, 90}));
}

// ---- polygons ---------------------------------------------------------------------

TEST_F(PictOpcodes, ClosedPolygonDropsRepeatsAndIsClosedByItsFirstPoint) {
  SymbolPoint points[] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
  PictCapture out;
  // Three distinct points and the closing one make four: the size word is 2 + 8 + 4 * 4 = 26,
  // counting itself and the bounding box but not the opcode.
  EXPECT_EQ(PutClosedPoly(PICT_PAINT_POLY, points, 4, {0, 0, 10, 10}), 0);
  EXPECT_EQ(Hex(out.Bytes()), Hex(B({0, 0x71, 0, 26, 0, 0, 0, 0, 0, 10, 0, 10,  //
                                     0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 10, 0, 0, 0, 0})));
}

// Divided by 1000, every coordinate truncates to 0 and the repeats collapse into one point. The
// closed form still adds its closing point (size 10 + 2 * 4 = 18); the open one keeps the single
// point (size 14).
TEST_F(PictOpcodes, PolygonThatScalesToOnePoint) {
  gPictWriter.divisorX = gPictWriter.divisorY = 1000.0f;
  SymbolPoint points[] = {{1, 1}, {5, 9}, {900, 3}};
  {
    PictCapture out;
    EXPECT_EQ(PutClosedPoly(PICT_FRAME_POLY, points, 3, {0, 0, 900, 9}), 0);
    EXPECT_EQ(out.Bytes(), B({0, 0x70, 0, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  {
    PictCapture out;
    EXPECT_EQ(PutOpenPoly(points, 3, {0, 0, 900, 9}), 0);
    EXPECT_EQ(out.Bytes(), B({0, 0x70, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
}

// Both arrays must give the same four points: the one that already ends on its first point gets no
// second closing point.
TEST_F(PictOpcodes, OutlineIsClosedOnlyWhenItIsOpen) {
  SymbolPoint closed[] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  SymbolPoint open[] = {{0, 0}, {10, 0}, {10, 10}};
  for (auto* pts : {closed, open}) {
    PictCapture out;
    EXPECT_EQ(PutOutlinePoly(pts, pts == closed ? 4 : 3, {0, 0, 10, 10}), 0);
    EXPECT_EQ(Hex(out.Bytes()), Hex(B({0, 0x70, 0, 26, 0, 0, 0, 0, 0, 10, 0, 10,  //
                                       0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 10, 0, 0, 0, 0})));
  }
}

// Reads the FramePoly/PaintPoly opcodes of a byte run back as point lists.
std::vector<std::vector<SymbolPoint>> ParsePolys(const std::vector<uint8_t>& b, uint8_t opcode) {
  // A record is the opcode (2 bytes), the size word, the box (8) and the points (4 each). The size
  // counts itself, so the points start 12 bytes in and the next record is 2 + size further on.
  std::vector<std::vector<SymbolPoint>> polys;
  size_t i = 0;
  auto word = [&](size_t at) { return static_cast<int16_t>((b[at] << 8) | b[at + 1]); };
  while (i + 4 <= b.size()) {
    EXPECT_EQ(b[i], 0);
    EXPECT_EQ(b[i + 1], opcode);
    // Back to unsigned: a full polygon's size, 65534, would be negative as the int16_t that word
    // returns.
    uint16_t size = static_cast<uint16_t>(word(i + 2));
    EXPECT_EQ((size - 10) % 4, 0);
    std::vector<SymbolPoint> pts;
    for (size_t p = i + 12; p + 4 <= i + 2 + size; p += 4) pts.push_back({word(p + 2), word(p)});
    polys.push_back(pts);
    i += 2 + size;
  }
  // No bytes may be left over after the last whole record.
  EXPECT_EQ(i, b.size());
  return polys;
}

// Neighbouring points always differ in x, also at the wrap from 999 to 0, so at divisor 1 none is
// dropped as a repeat and the counts stay exact.
std::vector<SymbolPoint> ZigZag(int32_t count) {
  std::vector<SymbolPoint> pts;
  for (int32_t i = 0; i < count; ++i)
    pts.push_back({static_cast<int16_t>(i % 1000), static_cast<int16_t>(i / 1000 + (i & 1))});
  return pts;
}

TEST_F(PictOpcodes, LongPolylineIsSplitIntoJoinedOpcodes) {
  std::vector<SymbolPoint> pts = ZigZag(20000);
  PictCapture out;
  ASSERT_EQ(PutOpenPoly(pts.data(), 20000, {0, 0, 1000, 21}), 0);
  auto polys = ParsePolys(out.Bytes(), PICT_FRAME_POLY);
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(polys[0].size(), static_cast<size_t>(PICT_MAX_POLY_POINTS));
  // The joint is written twice, at the end of the first piece and the start of the second, hence
  // the + 1: 20000 - 16381 + 1 = 3620.
  EXPECT_EQ(polys[1].size(), 20000u - PICT_MAX_POLY_POINTS + 1);
  // Together they are the polyline, each piece starting where the last ended.
  std::vector<SymbolPoint> joined = polys[0];
  // Skips the second piece's first point, which repeats the joint.
  joined.insert(joined.end(), polys[1].begin() + 1, polys[1].end());
  ASSERT_EQ(joined.size(), pts.size());
  for (size_t k = 0; k < pts.size(); ++k) {
    ASSERT_EQ(joined[k].x, pts[k].x) << k;
    ASSERT_EQ(joined[k].y, pts[k].y) << k;
  }
}

// An outline can be drawn in pieces, but a filled area cut in two would paint something else. The
// refusal must come before any byte is written, because the symbol walk leaves out a shape with
// ERR_BAD_FORMAT and carries on in the same stream.
TEST_F(PictOpcodes, LongClosedOutlineIsSplitButALongPaintIsRefused) {
  std::vector<SymbolPoint> pts = ZigZag(20000);
  {
    PictCapture out;
    ASSERT_EQ(PutClosedPoly(PICT_FRAME_POLY, pts.data(), 20000, {0, 0, 1000, 21}), 0);
    auto polys = ParsePolys(out.Bytes(), PICT_FRAME_POLY);
    ASSERT_EQ(polys.size(), 2u);
    // The closing point makes 20001 points, and it must end the last piece, not the first.
    EXPECT_EQ(polys[1].size(), 20001u - PICT_MAX_POLY_POINTS + 1);
    EXPECT_EQ(polys[1].back().x, pts[0].x);
    EXPECT_EQ(polys[1].back().y, pts[0].y);
  }
  {
    PictCapture out;
    EXPECT_EQ(PutClosedPoly(PICT_PAINT_POLY, pts.data(), 20000, {0, 0, 1000, 21}), ERR_BAD_FORMAT);
    EXPECT_TRUE(out.Bytes().empty());
  }
  {
    // At the limit a polygon still goes out whole, its size word 65534.
    PictCapture out;
    // One point below the limit, as the closing point fills the last place: 10 + 4 * 16381 =
    // 65534.
    ASSERT_EQ(PutClosedPoly(PICT_PAINT_POLY, pts.data(), PICT_MAX_POLY_POINTS - 1, {0, 0, 1, 1}), 0);
    std::vector<uint8_t> bytes = out.Bytes();
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xFE);
  }
}

// ---- pen and colours --------------------------------------------------------------

TEST_F(PictOpcodes, PenSizeAndColoursAreWrittenOnlyWhenTheyChange) {
  // One capture for the whole sequence: calls that repeat the remembered value add nothing, so the
  // list below holds four records for ten calls.
  PictCapture out;
  EXPECT_EQ(PutPenSize(0, 0), 0);          // the picture starts with (0, 0)
  EXPECT_EQ(PutPenSize(3, 1), 0);          // height first
  EXPECT_EQ(PutPenSize(3, 1), 0);
  EXPECT_EQ(PutForeColor(0), 0);           // black to begin with
  EXPECT_EQ(PutForeColor(0x00123456), 0);  // red 56, green 34, blue 12
  EXPECT_EQ(PutForeColor(0x00123456), 0);
  // Only the top byte differs, which is not written, so the same record appears a second time.
  EXPECT_EQ(PutForeColor(0x01123456), 0);  // all 32 bits are compared
  EXPECT_EQ(PutBackColor(0xFFFFFF), 0);    // white to begin with
  EXPECT_EQ(PutBackColor(0x0000FF), 0);
  EXPECT_EQ(Hex(out.Bytes()),
            Hex(B({0, 0x07, 0, 1, 0, 3,                                     //
                   0, 0x1A, 0x56, 0x56, 0x34, 0x34, 0x12, 0x12,             //
                   0, 0x1A, 0x56, 0x56, 0x34, 0x34, 0x12, 0x12,             //
                   0, 0x1B, 0xFF, 0xFF, 0, 0, 0, 0})));
}

TEST_F(PictOpcodes, PenPatternsAndModes) {
  // The word is repeated four times to fill the 8-byte pattern. Styles 6 and 15 fall back to
  // solid, and 0x15 gives the same empty pattern as 5.
  struct Style {
    uint8_t style;
    uint16_t word;
  } styles[] = {{0, 0xFFFF}, {1, 0x0F00}, {2, 0x000F}, {3, 0x0F0F}, {4, 0x0FFF},
                {5, 0x0000}, {6, 0xFFFF}, {15, 0xFFFF}, {0x15, 0x0000}};
  for (const Style& s : styles) {
    PictCapture out;
    EXPECT_EQ(PutPenStylePattern(s.style), 0);
    std::vector<uint8_t> expected = {0, 0x09};
    for (int i = 0; i < 4; ++i) W(expected, s.word);
    EXPECT_EQ(out.Bytes(), expected) << int(s.style);
  }
  // Raster operations to QuickDraw pattern modes: 7 (xor) gives 10, 15 (or) 9, 12 (or with the
  // inverted pen) 13 and 13 (copy) 8. Black (1) and the undefined 0 are written as copy too.
  struct Mode {
    int16_t rop2;
    uint16_t mode;
  } modes[] = {{7, 10}, {12, 13}, {15, 9}, {13, 8}, {1, 8}, {0, 8}};
  for (const Mode& m : modes) {
    PictCapture out;
    EXPECT_EQ(PutPenMode(m.rop2), 0);
    EXPECT_EQ(out.Bytes(), B({0, 0x08, 0, m.mode})) << m.rop2;
  }
  const uint8_t pattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  PictCapture out;
  EXPECT_EQ(PutPenPat(pattern), 0);
  EXPECT_EQ(out.Bytes(), B({0, 9, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(PictOpcodes, FailedWritesAreReported) {
  // A memory stream opened for reading refuses writes, so each writer has to pass ERR_WRITE up to
  // its caller.
  MemoryBlockSpec spec = {};
  spec.tag[1] = 'm';
  Stream* readOnly = StreamOpen(&spec, "rbm");
  ASSERT_NE(readOnly, nullptr);
  gPictWriter.stream = readOnly;
  SymbolPoint points[] = {{0, 0}, {5, 5}, {9, 0}};
  EXPECT_EQ(PutWord(1), ERR_WRITE);
  EXPECT_EQ(PutRect(0, 0, 1, 1), ERR_WRITE);
  EXPECT_EQ(PutClosedPoly(PICT_PAINT_POLY, points, 3, {0, 0, 9, 5}), ERR_WRITE);
  EXPECT_EQ(PutOpenPoly(points, 3, {0, 0, 9, 5}), ERR_WRITE);
  // Must differ from the remembered black, or nothing would be written and the call would return
  // 0.
  EXPECT_EQ(PutForeColor(0xFF), ERR_WRITE);
  EXPECT_EQ(PutArcAngles({0, 0, 10, 10}, {10, 5}, {5, 0}), ERR_WRITE);
  StreamClose(readOnly);
  // The stream is closed, so the global pointer must not outlive it.
  gPictWriter.stream = nullptr;
}

}  // namespace
