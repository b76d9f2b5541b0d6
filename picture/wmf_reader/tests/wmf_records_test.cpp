// The metafile record handlers: record bytes in, symbols out.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "picture/model/symbol.h"
#include "testsupport/oracle_tools.h"
#include "picture/tests/support/wmf_fixture.h"
#include "picture/wmf_reader/wmf_reader.h"

namespace ts = testsupport;

namespace {

// The builder is turned into metafile bytes first, so the handlers are driven through the same
// byte stream as a real file. The result carries both the result code and the symbols.
ts::WmfRead ReadBuilt(const ts::WmfBuilder& wmf) { return ts::ReadWmfSymbols(ts::BuildWmf(wmf)); }

// Expected edges are given as left, top, right, bottom, while most box records here list them the
// other way round, bottom first. Each edge is a non-fatal check, so one wrong rectangle reports
// all of its wrong edges at once.
void ExpectRect(const SymbolRect& r, int32_t l, int32_t t, int32_t rt, int32_t b, const std::string& what) {
  EXPECT_EQ(r.left, l) << what;
  EXPECT_EQ(r.top, t) << what;
  EXPECT_EQ(r.right, rt) << what;
  EXPECT_EQ(r.bottom, b) << what;
}

// Splits a colour into two record words, low word first: 0x00112233 becomes 0x2233, 0x0011. Read
// back as a little-endian 32-bit value, that is the colour again.
std::vector<uint8_t> Color(uint32_t c) { return ts::Words({int32_t(c & 0xFFFF), int32_t(c >> 16)}); }

// One row of the table: build appends the records to an empty builder, check looks at the symbols
// they became. The check runs only when the read returned 0, so a case that expects an error
// leaves it empty.
struct Case {
  const char* name;
  std::function<void(ts::WmfBuilder&)> build;
  std::function<void(const std::vector<Symbol*>&)> check;
  // The result code the read must return. A value other than 0 also keeps the case out of the
  // libwmf comparison.
  int16_t code = 0;
  bool validForLibwmf = true;  // false for cases that break the format on purpose
};

// The table is built on the first call and then shared by both tests that walk it. The builders
// keep no state of their own, so the same case can be replayed into a fresh WmfBuilder each time.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"Rectangle (bottom 10, right 20, top 50, left 80) is normalised",
       [](ts::WmfBuilder& w) { ts::AddWords(w, 0x041B, {10, 20, 50, 80}); },
       [](const std::vector<Symbol*>& s) {
         // A fatal check inside a lambda leaves only that lambda. That is enough to keep the lines
         // below from indexing an empty vector, and the loop over the cases goes on.
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_RECTANGLE);
         // Both axes arrive reversed: left 80 and right 20 become 20 to 80, top 50 and bottom 10
         // become 10 to 50.
         ExpectRect(s[0]->frame, 20, 10, 80, 50, "frame");
         ExpectRect(s[0]->fill.box.shapeRect, 20, 10, 80, 50, "shapeRect");
         EXPECT_EQ(s[0]->penStyle, 5);  // no pen selected yet
         // No brush has been selected either, and the fill without one is hollow.
         EXPECT_EQ(s[0]->fill.fillStyle, FILL_HOLLOW);
       }},
      {"Ellipse with a selected pen and solid brush",
       [](ts::WmfBuilder& w) {
         // Objects are addressed by the slot they were created in: this pen is 0 and the brush
         // after it is 1. Swapping the two creations would swap what the SelectObject records
         // below pick.
         ts::AddCreatePen(w, 2, 3, 0x0000FF);
         ts::AddCreateBrush(w, 0, 0x00FF00, 0);
         ts::AddSelectObject(w, 0);
         ts::AddSelectObject(w, 1);
         ts::AddWords(w, 0x0418, {40, 30, 20, 10});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_ELLIPSE);
         EXPECT_EQ(s[0]->penStyle, 2);
         EXPECT_EQ(s[0]->penWidth, 3);
         // The builder is given a single width, 3, and the symbol's pen height takes the same
         // value.
         EXPECT_EQ(s[0]->penHeight, 3);
         EXPECT_EQ(s[0]->penColor, 0x0000FFu);
         EXPECT_EQ(s[0]->fill.fillStyle, FILL_SOLID);
         EXPECT_EQ(s[0]->fill.fillColor, 0x00FF00u);
       }},
      {"RoundRect corners 10 and 20 give cornerSize 20",
       [](ts::WmfBuilder& w) { ts::AddWords(w, 0x061C, {10, 20, 40, 30, 20, 10}); },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_ROUND_RECT);
         // The symbol keeps one corner size for the two in the record; of 10 and 20 it is the 20.
         EXPECT_EQ(s[0]->fill.box.cornerSize, 20);
       }},
      {"PatBlt fills a box one larger without outline",
       [](ts::WmfBuilder& w) { ts::AddWords(w, 0x061D, {0x0021, 0x00F0, 5, 10, 2, 1}); },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_RECTANGLE);
         // Style 5 is also what a symbol gets before any pen is selected, so the box is drawn as
         // fill alone.
         EXPECT_EQ(s[0]->penStyle, 5);
         // After the two words of the raster operation come height 5, width 10, y 2 and x 1. The
         // far edges are 1 + 10 + 1 = 12 and 2 + 5 + 1 = 8.
         ExpectRect(s[0]->frame, 1, 2, 12, 8, "frame");
       }},
      {"Hatched brush: 192 plus the hatch style",
       [](ts::WmfBuilder& w) {
         ts::AddCreateBrush(w, 2, 0x123456, 3);
         ts::AddSelectObject(w, 0);
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         // Hatch style 3 gives 192 + 3 = 195, so hatched fills share the fillStyle field with the
         // named styles.
         EXPECT_EQ(s[0]->fill.fillStyle, 195);
         EXPECT_EQ(s[0]->fill.fillColor, 0x123456u);
       }},
      {"Arc: points, normalised box, frame within it",
       [](ts::WmfBuilder& w) { ts::AddWords(w, 0x0817, {50, 0, 0, 100, 100, 0, 0, 100}); },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_ARC);
         // The record runs backwards: end y 50, end x 0, start y 0, start x 100, then bottom,
         // right, top and left of the box. The start is therefore (100, 0) and the end (0, 50).
         EXPECT_EQ(s[0]->fill.arc.arcStart.x, 100);
         EXPECT_EQ(s[0]->fill.arc.arcStart.y, 0);
         EXPECT_EQ(s[0]->fill.arc.arcEnd.x, 0);
         EXPECT_EQ(s[0]->fill.arc.arcEnd.y, 50);
         ExpectRect(s[0]->fill.arc.arcFrame, 0, 0, 100, 100, "arcFrame");
         // The frame is the box around the two end points, (100, 0) and (0, 50), and not the whole
         // ellipse box: it stops at 50 where arcFrame goes on to 100.
         ExpectRect(s[0]->frame, 0, 0, 100, 50, "frame");
       }},
      {"Arc boxes are in order after a window that turns y over",
       [](ts::WmfBuilder& w) {
         ts::AddWords(w, 0x020C, {100, 100});
         // Extent records give y before x. The second one turns the sign of y against the first,
         // so a y of 50 in the records after it comes out as -50 while x is unchanged.
         ts::AddWords(w, 0x020C, {-100, 100});
         ts::AddWords(w, 0x0830, {50, 0, 0, 100, 100, 0, 0, 100});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_CHORD);
         EXPECT_EQ(s[0]->fill.arc.arcStart.y, 0);
         EXPECT_EQ(s[0]->fill.arc.arcEnd.y, -50);
         // Mapping sends top 0 and bottom 100 to 0 and -100, which reverses them. The edges must
         // therefore be put in order after the mapping; ordering them only before it would leave
         // top above bottom in value.
         ExpectRect(s[0]->fill.arc.arcFrame, 0, -100, 100, 0, "arcFrame");
         ExpectRect(s[0]->frame, 0, -50, 100, 0, "frame");
       }},
      {"Pie and Chord",
       [](ts::WmfBuilder& w) {
         // Both records share the arc's layout, so only the symbol type and the order of the two
         // symbols are of interest here.
         ts::AddWords(w, 0x081A, {0, 0, 0, 0, 10, 10, 0, 0});
         ts::AddWords(w, 0x0830, {0, 0, 0, 0, 10, 10, 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 2u);
         EXPECT_EQ(s[0]->type, SYM_PIE);
         EXPECT_EQ(s[1]->type, SYM_CHORD);
       }},
      {"Polyline and Polygon of count 0 make nothing",
       [](ts::WmfBuilder& w) {
         ts::AddWords(w, 0x0325, {0});
         ts::AddWords(w, 0x0324, {0});
       },
       [](const std::vector<Symbol*>& s) { EXPECT_TRUE(s.empty()); }},
      {"Polygon with points and its frame",
       [](ts::WmfBuilder& w) {
         ts::AddCreateBrush(w, 0, 0xABCDEF, 0);
         ts::AddSelectObject(w, 0);
         // After the count the points are x first, unlike the y-first order of MoveTo and the box
         // records: (0, 0), (10, -5), (4, 20).
         ts::AddWords(w, 0x0324, {3, 0, 0, 10, -5, 4, 20});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_POLYGON_CLOSED);
         EXPECT_EQ(s[0]->fill.poly.pointCount, 3);
         EXPECT_EQ(s[0]->fill.poly.points[2].y, 20);
         // The frame is the smallest and largest coordinate on each axis: x from 0 to 10, y from
         // -5 to 20.
         ExpectRect(s[0]->frame, 0, -5, 10, 20, "frame");
         EXPECT_EQ(s[0]->fill.fillStyle, FILL_SOLID);
         EXPECT_EQ(s[0]->fill.fillColor, 0xABCDEFu);
       }},
      {"PolyPolygon of two triangles, alternate: BeginGroup, 6 points, EndGroup",
       [](ts::WmfBuilder& w) {
         // Polygon fill mode 1 is alternate and 2 is winding. It must come before the PolyPolygon,
         // which is read under the mode in force at that moment.
         ts::AddWords(w, 0x0106, {1});
         // Two polygons of 3 points each, all counts ahead of all points: (0, 0), (10, 0), (0,
         // 10), then (20, 20), (30, 20), (20, 30).
         ts::AddWords(w, 0x0538, {2, 3, 3, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 3u);
         EXPECT_EQ(s[0]->type, SYM_BEGIN_GROUP);
         EXPECT_EQ(s[1]->type, SYM_POLYGON_CLOSED);
         // The triangles are joined into one polygon of 3 + 3 points, whose frame spans both. The
         // group symbols around it are what tells alternate filling from winding.
         EXPECT_EQ(s[1]->fill.poly.pointCount, 6);
         EXPECT_EQ(s[1]->fill.poly.points[5].y, 30);
         ExpectRect(s[1]->frame, 0, 0, 30, 30, "frame");
         EXPECT_EQ(s[2]->type, SYM_END_GROUP);
       }},
      {"PolyPolygon in winding mode: the polygon alone",
       [](ts::WmfBuilder& w) {
         ts::AddWords(w, 0x0106, {2});
         ts::AddWords(w, 0x0538, {2, 3, 3, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_POLYGON_CLOSED);
         EXPECT_EQ(s[0]->fill.poly.pointCount, 6);
       }},
      {"PolyPolygon counts beyond the record are refused",
       [](ts::WmfBuilder& w) { ts::AddWords(w, 0x0538, {2, 3, 300, 0, 0, 10, 0, 0, 10}); },
       [](const std::vector<Symbol*>&) {}, ERR_BAD_FORMAT},
      {"Polygons of more than 32767 points are left out and the rest is read",
       [](ts::WmfBuilder& w) {
         // Two counts of 65535 make 131070 points, which is 0x1FFFE, at 4 bytes each. The record
         // really holds them all, so it is left out for its size and not refused for counts that
         // overrun it.
         std::vector<uint8_t> p = ts::Words({2, 0xFFFF, 0xFFFF});
         p.resize(p.size() + 0x1FFFE * 4, 0);
         ts::AddRecord(w, 0x0538, p);
         // 40000 fits an unsigned word but is past 32767, so the single Polygon record meets the
         // same limit. Its points are all present too.
         std::vector<uint8_t> q = ts::Words({40000});
         q.resize(q.size() + 40000 * 4, 0);
         ts::AddRecord(w, 0x0324, q);
         // This rectangle is the only symbol expected, which shows that reading picked up at the
         // right place after both large records.
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_RECTANGLE);
       }},
      {"Polyline count beyond the record is refused",
       [](ts::WmfBuilder& w) { ts::AddWords(w, 0x0325, {5, 1, 1}); }, [](const std::vector<Symbol*>&) {},
       ERR_BAD_FORMAT},
      {"MoveTo and LineTo",
       [](ts::WmfBuilder& w) {
         // MoveTo and LineTo give y before x, so the line starts at (10, 20) and its first end is
         // (30, 5).
         ts::AddWords(w, 0x0214, {20, 10});
         ts::AddWords(w, 0x0213, {5, 30});
         ts::AddWords(w, 0x0213, {40, 30});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 2u);
         EXPECT_EQ(s[0]->type, SYM_LINE);
         EXPECT_EQ(s[0]->line.startX, 10);
         EXPECT_EQ(s[0]->line.startY, 20);
         EXPECT_EQ(s[0]->line.endX, 30);
         EXPECT_EQ(s[0]->line.endY, 5);
         // The line runs upwards from y 20 to y 5, yet its frame is in order. The direction
         // survives only in the start and end fields.
         ExpectRect(s[0]->frame, 10, 5, 30, 20, "frame");
         EXPECT_EQ(s[1]->line.startY, 5);  // from the previous end
       }},
      {"Pen style 6 with width y 0: solid, height equals width",
       [](ts::WmfBuilder& w) {
         ts::AddCreatePen(w, 6, 7, 0);
         ts::AddSelectObject(w, 0);
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         // Style 6 does not reach the symbol as it is; the pen is drawn with style 0 and keeps its
         // width of 7.
         EXPECT_EQ(s[0]->penStyle, 0);
         EXPECT_EQ(s[0]->penWidth, 7);
         EXPECT_EQ(s[0]->penHeight, 7);
       }},
      {"Font weight 700 is bold, 701 is not; style bits and width",
       [](ts::WmfBuilder& w) {
         ts::AddCreateFont(w, -20, 0, 900, 700, 1, 1, 1, "Arial");
         ts::AddCreateFont(w, 12, 5, 0, 701, 0, 0, 0, "Times New Roman");
         ts::AddSelectObject(w, 0);
         // Two characters share a word with the first in the low byte, so the bytes in the file
         // read "AB". The position follows the text, y 10 and then x 5.
         ts::AddWords(w, 0x0521, {2, 'A' | ('B' << 8), 10, 5});
         ts::AddSelectObject(w, 1);
         ts::AddWords(w, 0x0521, {1, 'C', 10, 5});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 2u);
         EXPECT_EQ(s[0]->type, SYM_LABEL);
         // Weight 700 supplies one of the four bits and the three flags set to 1 in the font
         // record supply the others. The second font, with weight 701 and no flags, ends at 0.
         EXPECT_EQ(s[0]->penStyle, 1 | 2 | 4 | 8);
         EXPECT_STREQ(s[0]->label.text, "AB");
         EXPECT_STREQ(s[0]->label.faceName, "Arial");
         EXPECT_EQ(s[0]->label.height, -20);
         EXPECT_EQ(s[0]->label.width, -10);  // height / 2
         EXPECT_EQ(s[0]->label.angle, 900);
         EXPECT_EQ(s[0]->rotation, 900);
         EXPECT_EQ(s[0]->originX, 5);
         EXPECT_EQ(s[0]->originY, 10);
         // The font's height is negative and its width was 0, so the frame uses sizes without
         // their sign: two characters of 10 reach from 5 to 25, and a height of 20 from 10 to 30.
         ExpectRect(s[0]->frame, 5, 10, 25, 30, "TextOut frame");
         EXPECT_EQ(s[1]->penStyle, 0);
         EXPECT_STREQ(s[1]->label.faceName, "Times New Roman");
       }},
      {"Text before any font takes the default face",
       [](ts::WmfBuilder& w) {
         ts::AddWords(w, 0x0209, {0x00FF, 0});  // SetTextColor
         ts::AddWords(w, 0x0521, {1, 'x', 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         // Text does not need a font record before it: a default face stands in, and the text
         // colour still applies.
         EXPECT_STREQ(s[0]->label.faceName, "System");
         EXPECT_EQ(s[0]->penColor, 0xFFu);
       }},
      {"ExtTextOut without rectangle or spacing",
       [](ts::WmfBuilder& w) {
         ts::AddCreateFont(w, 16, 0, 0, 400, 0, 0, 0, "Arial");
         ts::AddSelectObject(w, 0);
         // The words are y 30, x 20, the character count and the options. Option 0 means no
         // rectangle, so the text follows at once, padded to a whole number of words.
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Words({30, 20, 3, 0}), ts::EvenText("abc")));
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_STREQ(s[0]->label.text, "abc");
         EXPECT_EQ(s[0]->label.length, 3);
         EXPECT_EQ(s[0]->label.spacingCount, 0);
         EXPECT_EQ(s[0]->label.charExtra, 0);
         // With a font width of 0 and no spacing to add up, the frame gets the height of 16 but no
         // breadth: right stays at 20.
         ExpectRect(s[0]->frame, 20, 30, 20, 46, "frame");
       }},
      {"ExtTextOut with rectangle and no spacing: spacingCount 0",
       [](ts::WmfBuilder& w) {
         ts::AddCreateFont(w, 16, 8, 0, 400, 0, 0, 0, "Arial");
         ts::AddSelectObject(w, 0);
         // Option 2 announces a rectangle, so four more words stand between the options and the
         // text. Reading the text without stepping over them would take the rectangle for
         // characters.
         ts::AddRecord(w, 0x0A32,
                       ts::Concat(ts::Words({30, 20, 3, 2, 0, 0, 100, 100}), ts::EvenText("abc")));
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->label.spacingCount, 0);
         EXPECT_EQ(s[0]->label.spacing, nullptr);
         // The frame comes from the text and not from the record's rectangle of 0 to 100: three
         // characters of width 8 give 20 + 24 = 44, and the height of 16 gives 30 + 16 = 46.
         ExpectRect(s[0]->frame, 20, 30, 44, 46, "frame encloses the text");
       }},
      {"ExtTextOut with spacing values",
       [](ts::WmfBuilder& w) {
         ts::AddCreateFont(w, 16, 0, 0, 400, 0, 0, 0, "Arial");
         ts::AddSelectObject(w, 0);
         // The spacing values start on the word after the padded text. With 3 characters the pad
         // byte matters: without it each value would be read one byte off.
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Concat(ts::Words({30, 20, 3, 0}), ts::EvenText("abc")),
                                             ts::Words({6, 7, 8})));
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->label.spacingCount, 3);
         ASSERT_NE(s[0]->label.spacing, nullptr);
         EXPECT_EQ(s[0]->label.spacing[2], 8);
         EXPECT_EQ(s[0]->label.charExtra, 7);  // 21 / 3
         // The right edge is the start plus the sum of the spacing, 6 + 7 + 8 = 21, even though
         // the font's width is 0.
         EXPECT_EQ(s[0]->frame.right, 20 + 21);
       }},
      {"ExtTextOut with count 0 and trailing bytes draws nothing",
       [](ts::WmfBuilder& w) { ts::AddWords(w, 0x0A32, {30, 20, 0, 0, 1, 2, 3}); },
       [](const std::vector<Symbol*>& s) { EXPECT_TRUE(s.empty()); }},
      {"DrawText keeps its box",
       [](ts::WmfBuilder& w) {
         // This record lists its box left first: after format 0 and count 2 come left 1, top 2,
         // right 30 and bottom 40.
         ts::AddRecord(w, 0x062F, ts::Concat(ts::Words({0, 2, 1, 2, 30, 40}), ts::EvenText("hi")));
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_STREQ(s[0]->label.text, "hi");
         ExpectRect(s[0]->frame, 1, 2, 30, 40, "frame");
       }},
      {"SetTextAlign: centre + bottom, update position",
       [](ts::WmfBuilder& w) {
         // Centre is 6, bottom is 8, and the 1 makes text start at the current position.
         ts::AddWords(w, 0x012E, {6 | 8 | 1});
         ts::AddWords(w, 0x0214, {7, 9});
         ts::AddWords(w, 0x0521, {1, 'x', 100, 100});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         // The symbol holds its own alignment code, 9, and not the record's word, which is 15.
         EXPECT_EQ(s[0]->label.alignment, 9);
         EXPECT_EQ(s[0]->originX, 9);  // the current position, not the record's point
         EXPECT_EQ(s[0]->originY, 7);
       }},
      {"Text at the current position moves it by its spacing, else by its estimated width",
       [](ts::WmfBuilder& w) {
         ts::AddCreateFont(w, 16, 6, 0, 400, 0, 0, 0, "Arial");
         ts::AddSelectObject(w, 0);
         ts::AddWords(w, 0x012E, {0x19});  // update position, baseline
         ts::AddWords(w, 0x0214, {7, 9});  // MoveTo (9, 7)
         // The points inside these records are 0, so any x other than 0 among the results must
         // come from the tracked position. The letter h starts at 9 and its spacing of 40 moves
         // the position to 49.
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Concat(ts::Words({0, 0, 1, 0}), ts::EvenText("h")), ts::Words({40})));
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Concat(ts::Words({0, 0, 2, 0}), ts::EvenText("=g")), ts::Words({25, 30})));
         // TextOut has no spacing array, so "ab" moves the position by the estimate: 2 characters
         // of width 6 take it from 104 to 116.
         ts::AddRecord(w, 0x0521, ts::Concat(ts::Words({2}), ts::Concat(ts::EvenText("ab"), ts::Words({0, 0}))));
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Words({0, 0, 1, 0}), ts::EvenText("t")));
         // Without the update bit, "u" lands at its own x of 60 and leaves the position alone. The
         // next text that uses the position therefore goes on from 122, where "t" left it.
         ts::AddWords(w, 0x012E, {0x18});  // the record's own point again
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Words({50, 60, 1, 0}), ts::EvenText("u")));
         ts::AddWords(w, 0x012E, {0x1B});  // right-aligned at the position: it moves back
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Concat(ts::Words({0, 0, 1, 0}), ts::EvenText("v")), ts::Words({20})));
         // This last text exists to show where "v" left the position: 122 - 20 = 102.
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Words({0, 0, 1, 0}), ts::EvenText("w")));
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 7u);
         // 9, then + 40, + 55, + two characters of the font's width 6, + one; a
         // right-aligned one moves the position back by its spacing.
         const int expectedX[] = {9, 49, 104, 116, 60, 122, 102};
         for (int i = 0; i < 7; ++i) EXPECT_EQ(s[i]->originX, expectedX[i]) << s[i]->label.text;
         EXPECT_EQ(s[6]->originY, 7);
       }},
      {"IntersectClipRect makes a Clip, not normalised",
       [](ts::WmfBuilder& w) { ts::AddWords(w, 0x0416, {10, 20, 30, 40}); },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_CLIP);
         // Read as bottom 10, right 20, top 30, left 40, the edges stay as given: left 40 is
         // beyond right 20 and top 30 beyond bottom 10. The same kind of input is put in order for
         // a Rectangle.
         ExpectRect(s[0]->frame, 40, 30, 20, 10, "frame");
       }},
      {"RestoreDC without SaveDC changes nothing",
       [](ts::WmfBuilder& w) {
         ts::AddCreatePen(w, 1, 2, 0xFF);
         ts::AddSelectObject(w, 0);
         ts::AddWords(w, 0x0127, {-1});
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         // With nothing on the save stack the selected pen stays in force, and the read still
         // returns 0.
         EXPECT_EQ(s[0]->penStyle, 1);
       },
       0, false},
      {"RestoreDC(-2) after two SaveDC pops one level",
       [](ts::WmfBuilder& w) {
         ts::AddCreatePen(w, 1, 1, 0x01);
         ts::AddCreatePen(w, 2, 1, 0x02);
         ts::AddCreatePen(w, 3, 1, 0x03);
         // The first SaveDC holds pen 0 and the second holds pen 1, while pen 2 is current when
         // the restores begin. Each pen has its own colour, so the rectangles show which level was
         // restored.
         ts::AddSelectObject(w, 0);
         ts::AddRecord(w, 0x001E, {});
         ts::AddSelectObject(w, 1);
         ts::AddRecord(w, 0x001E, {});
         ts::AddSelectObject(w, 2);
         ts::AddWords(w, 0x0127, {-2});
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
         ts::AddWords(w, 0x0127, {-1});
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 2u);
         // The -2 gives back the latest save, pen 1 with colour 0x02. The older one is still there
         // for the -1 that follows, which brings pen 0 with colour 0x01.
         EXPECT_EQ(s[0]->penColor, 0x02u);
         EXPECT_EQ(s[1]->penColor, 0x01u);
       }},
      {"RestoreDC brings back a wider clip as a Clip symbol",
       [](ts::WmfBuilder& w) {
         // The window extent is set before SaveDC so that the saved clip is the 100 by 100 area
         // expected back below.
         ts::AddWords(w, 0x020C, {100, 100});
         ts::AddRecord(w, 0x001E, {});
         ts::AddWords(w, 0x0416, {50, 50, 10, 10});
         ts::AddWords(w, 0x0127, {-1});
       },
       [](const std::vector<Symbol*>& s) {
         // The first symbol is the narrowed clip from IntersectClipRect. The second is made by
         // RestoreDC itself, since the picture needs a symbol to widen the clip again.
         ASSERT_EQ(s.size(), 2u);
         EXPECT_EQ(s[1]->type, SYM_CLIP);
         ExpectRect(s[1]->frame, 0, 0, 100, 100, "restored clip");
       }},
      {"RestoreDC brings back the background mode and colour, pattern colour and raster operation",
       [](ts::WmfBuilder& w) {
         ts::AddRecord(w, 0x01F9, ts::Words({0, 0, 0, 0, 0, 0, 0}));  // CreatePatternBrush
         // The brush is added as a raw record, so the object is counted by hand.
         ++w.objectCount;
         ts::AddSelectObject(w, 0);
         ts::AddCreateFont(w, 16, 0, 0, 400, 0, 0, 0, "Arial");
         ts::AddSelectObject(w, 1);
         ts::AddWords(w, 0x0102, {1});             // SetBkMode transparent
         ts::AddRecord(w, 0x0209, Color(0x11));    // SetTextColor: text and pattern colour
         ts::AddRecord(w, 0x0201, Color(0x0A));    // SetBkColor
         ts::AddWords(w, 0x0104, {7});             // SetROP2
         ts::AddRecord(w, 0x001E, {});
         // All four values are changed after the save. The first rectangle must show these later
         // ones and the second, drawn after RestoreDC, the earlier ones.
         ts::AddWords(w, 0x0102, {2});
         ts::AddRecord(w, 0x0209, Color(0x22));
         ts::AddRecord(w, 0x0201, Color(0x0B));
         ts::AddWords(w, 0x0104, {13});
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
         ts::AddWords(w, 0x0127, {-1});
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
         ts::AddRecord(w, 0x0521, ts::Concat(ts::Words({1}), ts::Concat(ts::EvenText("x"), ts::Words({0, 0}))));
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 3u);
         const struct {
           uint32_t fill, back;
           int bkMode, rop2;
         } expected[] = {{0x22, 0x0B, 2, 13}, {0x11, 0x0A, 1, 7}};
         for (int i = 0; i < 2; ++i) {
           SCOPED_TRACE(i);
           EXPECT_EQ(s[i]->fill.fillStyle, FILL_PATTERN);
           // A pattern brush fills with the text colour in force when the shape is drawn, 0x22 and
           // then 0x11, and not with a colour of its own.
           EXPECT_EQ(s[i]->fill.fillColor, expected[i].fill);
           EXPECT_EQ(s[i]->backColor, expected[i].back);
           EXPECT_EQ(s[i]->bkMode, expected[i].bkMode);
           EXPECT_EQ(s[i]->rop2, expected[i].rop2);
         }
         // The text colour is not saved: the text keeps the later one.
         EXPECT_EQ(s[2]->type, SYM_LABEL);
         EXPECT_EQ(s[2]->penColor, 0x22u);
       }},
      {"TextOut and DrawText carry the character extra; ExtTextOut without spacing does not",
       [](ts::WmfBuilder& w) {
         ts::AddCreateFont(w, 16, 0, 0, 400, 0, 0, 0, "Arial");
         ts::AddSelectObject(w, 0);
         ts::AddWords(w, 0x0108, {5});  // SetTextCharExtra
         ts::AddRecord(w, 0x0521, ts::Concat(ts::Words({2}), ts::Concat(ts::EvenText("ab"), ts::Words({0, 0}))));
         ts::AddRecord(w, 0x062F, ts::Concat(ts::Words({0, 2, 0, 0, 50, 20}), ts::EvenText("cd")));
         ts::AddRecord(w, 0x0A32, ts::Concat(ts::Words({30, 20, 2, 0}), ts::EvenText("ef")));
         ts::AddWords(w, 0x0108, {-3});
         ts::AddRecord(w, 0x0521, ts::Concat(ts::Words({2}), ts::Concat(ts::EvenText("gh"), ts::Words({0, 0}))));
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 4u);
         // The ExtTextOut in third place gets 0 although an extra of 5 is in force. The last value
         // shows that a negative extra keeps its sign.
         const int expected[] = {5, 5, 0, -3};
         for (int i = 0; i < 4; ++i) {
           EXPECT_EQ(s[i]->type, SYM_LABEL);
           EXPECT_EQ(s[i]->label.charExtra, expected[i]) << s[i]->label.text;
         }
       }},
      {"Escape 15 becomes a Comment, others are skipped",
       [](ts::WmfBuilder& w) {
         // The words are the escape function, 15, and the length of its data in bytes, 5. The data
         // is padded to 6 bytes, so the length and the record size differ by one.
         ts::AddRecord(w, 0x0626, ts::Concat(ts::Words({15, 5}), ts::EvenText("hello")));
         ts::AddRecord(w, 0x0626, ts::Concat(ts::Words({16, 2}), ts::EvenText("xy")));
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->type, SYM_COMMENT);
         // A Comment has no pen; penColor carries the length of its data.
         EXPECT_EQ(s[0]->penColor, 5u);
         // Six bytes are compared for five letters, so a zero after the data is required as well.
         EXPECT_EQ(memcmp(s[0]->extraData, "hello", 6), 0);
       }},
      {"Escape longer than its record is refused",
       [](ts::WmfBuilder& w) { ts::AddRecord(w, 0x0626, ts::Concat(ts::Words({15, 50}), ts::EvenText("hi"))); },
       [](const std::vector<Symbol*>&) {}, ERR_BAD_FORMAT},
      {"A region keeps its slot: later indices do not shift",
       [](ts::WmfBuilder& w) {
         ts::AddCreatePen(w, 1, 1, 0x11);  // 0
         ts::AddRecord(w, 0x06FF, ts::Words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));  // 1: region
         ts::AddCreatePen(w, 2, 1, 0x22);  // 2
         ts::AddWords(w, 0x01F0, {0});     // slot 0 free
         ts::AddCreatePen(w, 3, 1, 0x33);  // takes slot 0, not the region's
         ts::AddSelectObject(w, 2);
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
         ts::AddSelectObject(w, 0);
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 2u);
         // Index 2 still finds the second pen, which it would not if the region had been dropped
         // without holding slot 1.
         EXPECT_EQ(s[0]->penColor, 0x22u);
         EXPECT_EQ(s[1]->penColor, 0x33u);
       }},
      {"SelectObject of a missing index is ignored",
       [](ts::WmfBuilder& w) {
         // Selecting, deleting and selecting as a palette an index that was never created must
         // each be passed over, with the read still returning 0.
         ts::AddSelectObject(w, 9);
         ts::AddWords(w, 0x01F0, {9});
         ts::AddWords(w, 0x0234, {9});
       },
       [](const std::vector<Symbol*>& s) { EXPECT_TRUE(s.empty()); }, 0, false},
      {"SetBkColor, SetROP2 and SetBkMode are stamped",
       [](ts::WmfBuilder& w) {
         ts::AddRecord(w, 0x0201, Color(0x00112233));
         ts::AddWords(w, 0x0104, {7});
         ts::AddWords(w, 0x041B, {10, 10, 0, 0});
       },
       [](const std::vector<Symbol*>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->backColor, 0x00112233u);
         EXPECT_EQ(s[0]->rop2, 7);
       }},
      {"Palette records: create, select, save and restore",
       [](ts::WmfBuilder& w) {
         // The words are the palette version, 2 entries, and then 4 bytes for each entry. Nothing
         // here draws, so the case checks only that the records are accepted and leave no symbol.
         ts::AddWords(w, 0x00F7, {0x300, 2, 1, 2, 3, 4});
         ++w.objectCount;
         ts::AddWords(w, 0x0234, {0});
         ts::AddRecord(w, 0x001E, {});
         ts::AddWords(w, 0x0127, {-1});
         ts::AddWords(w, 0x0037, {0, 1, 5, 5});
         ts::AddWords(w, 0x0436, {0, 1, 5, 5});
       },
       [](const std::vector<Symbol*>& s) { EXPECT_TRUE(s.empty()); }},
  };
  return cases;
}

// Each case gets a builder of its own, so no object, window or saved state carries over from the
// case before.
TEST(WmfRecordHandlers, RecordsToSymbols) {
  for (const Case& c : Cases()) {
    // The checks sit in lambdas far from this loop; the trace puts the case's name into each of
    // their failure messages.
    SCOPED_TRACE(c.name);
    ts::WmfBuilder wmf;
    c.build(wmf);
    ts::WmfRead r = ReadBuilt(wmf);
    EXPECT_EQ(r.code, c.code);
    // After a failed read the symbols are not looked at. If the failure was not expected, the
    // comparison of the codes has already reported it.
    if (r.code == 0) c.check(r.symbols);
  }
}

// Every well-formed case is a metafile libwmf reads too.
TEST(WmfRecordHandlers, FixturesAreValidForLibwmf) {
  SKIP_WITHOUT_TOOL("wmf2svg");
  for (const Case& c : Cases()) {
    // Cases that must be refused, and those that break the format on purpose, say nothing about
    // whether libwmf can read the builder's output.
    if (c.code != 0 || !c.validForLibwmf) continue;
    ts::WmfBuilder wmf;
    c.build(wmf);
    ts::AddWords(wmf, 0x041B, {10, 10, 0, 0});  // libwmf wants something drawn
    std::string errors;
    EXPECT_TRUE(ts::Wmf2SvgAccepts(ts::BuildWmf(wmf), &errors)) << c.name << ": " << errors;
  }
}

// A brush whose pattern was deleted while selected (and while saved) still
// fills with its own copy; the object's DIB is gone.
TEST(WmfRecordHandlers, DeletedPatternBrushLeavesNoDanglingPattern) {
  ts::WmfBuilder wmf;
  // An 8 pixel row at 1 bit is 1 byte, padded to 4, so 8 rows take 32 bytes. Each of them is 0xAA,
  // which makes the pattern easy to recognise in the symbol.
  std::vector<uint8_t> dib = ts::PackedDib(8, 8, 1, 0, {0, 0xFFFFFF}, std::vector<uint8_t>(32, 0xAA), 0);
  ts::AddRecord(wmf, 0x0142, ts::Concat(ts::Words({5, 0}), dib));
  ts::AddSelectObject(wmf, 0);
  ts::AddRecord(wmf, 0x001E, {});  // SaveDC holds the brush too
  // Slot 0 is deleted while the brush is both selected and on the save stack. The rectangle before
  // RestoreDC uses the selected brush and the one after it the saved brush, so both must have
  // outlived the object.
  ts::AddWords(wmf, 0x01F0, {0});
  ts::AddWords(wmf, 0x041B, {10, 10, 0, 0});
  ts::AddWords(wmf, 0x0127, {-1});
  ts::AddWords(wmf, 0x041B, {10, 10, 0, 0});
  ts::WmfRead r = ReadBuilt(wmf);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.symbols.size(), 2u);
  for (Symbol* s : r.symbols) {
    EXPECT_EQ(s->fill.fillStyle, FILL_PATTERN);
    // The pointer is checked fatally because the next line reads 48 bytes into it: a 40 byte
    // header and two colours of 4 bytes.
    ASSERT_NE(s->extraData, nullptr);
    EXPECT_EQ(s->extraData[40 + 8], 0xAA);  // the rows follow the two colours
  }
}

// Style 3 asks for a pattern, but a plain brush record brings none. The rectangle keeps the
// pattern fill style with a null extraData, so code that draws a pattern fill has to allow for a
// missing image. The arc takes the same brush through a second handler.
TEST(WmfRecordHandlers, PatternStyleBrushWithoutDibFillsWithoutPattern) {
  ts::WmfBuilder wmf;
  ts::AddCreateBrush(wmf, 3, 0xFF, 0);
  ts::AddSelectObject(wmf, 0);
  ts::AddWords(wmf, 0x041B, {10, 10, 0, 0});
  ts::AddWords(wmf, 0x0817, {0, 0, 0, 0, 10, 10, 0, 0});
  ts::WmfRead r = ReadBuilt(wmf);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.symbols.size(), 2u);
  EXPECT_EQ(r.symbols[0]->fill.fillStyle, FILL_PATTERN);
  EXPECT_EQ(r.symbols[0]->extraData, nullptr);
}

// A created object takes the first free slot, and a free slot at the end of
// the table goes; the indices hold in a table of 40000 objects.
TEST(WmfRecordHandlers, ObjectsTakeTheFirstFreeSlotInALargeTable) {
  constexpr int kPens = 40000;
  ts::WmfBuilder wmf;
  // Each pen's colour is its own index, so a table that had shifted by even one slot would show as
  // a wrong colour.
  for (int i = 0; i < kPens; ++i) ts::AddCreatePen(wmf, 0, 1, static_cast<uint32_t>(i));
  // The order is deliberately mixed: slots 100, 5 and 7 become holes, while 39999 and then 39998
  // are at the end of the table when they go and so shorten it. Free slots must be reused lowest
  // first, not in the order they were freed.
  for (int index : {100, 5, kPens - 1, kPens - 2, 7}) ts::AddWords(wmf, 0x01F0, {index});
  ts::AddWords(wmf, 0x01F0, {100});  // already free: nothing changes
  // Five brushes: into 5, 7 and 100, then at the end again (the two last
  // slots went with their pens).
  for (uint32_t colour : {0xA0u, 0xA1u, 0xA2u, 0xA3u, 0xA4u}) ts::AddCreateBrush(wmf, 0, colour, 0);
  const struct {
    int index;
    bool brush;
    uint32_t colour;
  } expected[] = {{5, true, 0xA0},         {7, true, 0xA1},         {100, true, 0xA2},
                  {kPens - 2, true, 0xA3}, {kPens - 1, true, 0xA4}, {6, false, 6},
                  {kPens - 3, false, static_cast<uint32_t>(kPens - 3)}};
  for (const auto& e : expected) {
    // Indices up to 39999 pass the signed 16-bit limit of 32767, so they have to travel as
    // unsigned words.
    ts::AddSelectObject(wmf, static_cast<uint16_t>(e.index));
    ts::AddWords(wmf, 0x041B, {10, 10, 0, 0});
  }
  ts::WmfRead r = ReadBuilt(wmf);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.symbols.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].index);
    // Selecting a brush leaves the earlier pen in place and the reverse, so only the colour of the
    // kind just selected says anything about the slot.
    if (expected[i].brush) {
      EXPECT_EQ(r.symbols[i]->fill.fillColor, expected[i].colour);
    } else {
      EXPECT_EQ(r.symbols[i]->penColor, expected[i].colour);
    }
  }
}

TEST(WmfRecordHandlers, OutOfMemoryIsReportedAndNothingLeaks) {
  ts::WmfBuilder wmf;
  ts::AddCreateFont(wmf, 16, 0, 0, 400, 0, 0, 0, "Arial");
  ts::AddSelectObject(wmf, 0);
  // Together with the font and the text, twenty polygons make the reader ask for memory many
  // times, so that it can run short at many different points of the read.
  for (int i = 0; i < 20; ++i) ts::AddWords(wmf, 0x0324, {3, 0, 0, 10, 0, 0, 10});
  ts::AddWords(wmf, 0x0521, {1, 'x', 0, 0});
  ts::ExpectEveryBudgetReadsCleanly(ts::BuildWmf(wmf), 8000, 97);
}

}  // namespace
