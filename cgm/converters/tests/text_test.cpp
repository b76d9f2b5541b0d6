// Text objects: line breaking measured with real font metrics, tabs,
// alignment, line heights and the text attributes of each run.
#include <math.h>

#include "cgm/converters/tests/converter_fixture.h"
#include "gdi/gdi.h"
#include "user/user.h"

namespace {

using namespace cgmtest;
using namespace drawhost;

using CgmText = ConverterTest;

// Measures as the filter does: the default face with an em of the style's size.
int Width(const std::string& text, int size, bool bold = false) {
  LOGFONTA font = {};
  font.lfHeight = -size;
  font.lfWeight = bold ? 700 : 400;
  HDC dc = GetDC(nullptr);
  HFONT handle = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(dc, handle);
  SIZE extent = {0, 0};
  GetTextExtentPointA(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  DeleteObject(handle);
  ReleaseDC(nullptr, dc);
  return extent.cx;
}

TextStyle Style(int16_t size, Colour colour = {}, int16_t face = 0) {
  TextStyle style;
  style.size = size;
  style.ascent = static_cast<int16_t>(size * 4 / 5);
  style.colour = colour;
  style.face = face;
  return style;
}

// A text object at (left, top) of the given width with one paragraph and
// one style run, or with the runs given.
DrawingObject TextObject(const std::string& text, double left, double top, double width,
                         std::vector<TextRun> runs, std::vector<TextStyle> styles,
                         std::vector<TextParagraph> paragraphs = {TextParagraph{}}, bool caption = false,
                         int32_t objectClass = OBJ_TEXT) {
  DrawingObject object = MakeObject(objectClass, left, top, left + width, top + 100,
                                    TextData(caption, text, objectClass == OBJ_NOTE));
  AddAttribute(&object, ATTR_TEXT_STYLE, TextStyleRecord(runs, styles, paragraphs));
  return object;
}

DrawingObject SimpleText(const std::string& text, double width, int16_t size = 10, TextParagraph paragraph = {},
                         bool caption = false) {
  return TextObject(text, 20, 20, width, {{0, true, 0}, {0, false, 0}}, {Style(size)}, {paragraph}, caption);
}

struct Line {
  std::string text;
  int x, y;
};

std::vector<Line> Lines(const std::vector<CgmElement>& body) {
  std::vector<Line> lines;
  for (const CgmElement* e : All(body, kText)) lines.push_back({e->StringAt(6), e->Int(0), e->Int(1)});
  return lines;
}

std::vector<std::string> Texts(const std::vector<CgmElement>& body) {
  std::vector<std::string> texts;
  for (const Line& l : Lines(body)) texts.push_back(l.text);
  return texts;
}

TEST_F(CgmText, AttributesAndBaselineOfARun) {
  const auto body = Run({TextObject("Hi", 20, 20, 100, {{0, true, 0}, {0, false, 0}}, {Style(20, Rgb8(128, 0, 0))})});
  EXPECT_EQ(Codes(body), Sequence({kCharacterOrientation, kCharacterHeight, kTextFontIndex, kTextColour, kText}));
  EXPECT_EQ(Ints(body[0]), std::vector<int>({0, 100, 100, 0}));
  // CGM's character height is the capitals' height: 20 of the host's size
  // (the em) is 14 with the measuring face's capitals at 1409/2048 em.
  EXPECT_EQ(Ints(body[1]), std::vector<int>({14}));
  EXPECT_EQ(Ints(body[2]), std::vector<int>({1}));  // the face is not known: the first font
  EXPECT_EQ(Ints(body[3]), std::vector<int>({128, 0, 0}));
  // Top 20, ascent 16, size 20: the baseline at 40, flipped.
  EXPECT_EQ(body[4].Int(0), 20);
  EXPECT_EQ(body[4].Int(1), 160);
  EXPECT_EQ(body[4].StringAt(6), "Hi");
}

TEST_F(CgmText, LineBreaks) {
  const int aaaa = Width("aaaa ", 10);
  const int bbbb = Width("bbbb ", 10);
  struct Case {
    const char* name;
    DrawingObject object;
    std::vector<std::string> lines;
  } cases[] = {
      // (written as texts of at most 127 characters, which LibreOffice reads)
      {"a caption is one line however long", SimpleText(std::string(200, 'w') + " end", 10, 10, {}, true),
       {std::string(127, 'w'), std::string(73, 'w') + " end"}},
      {"a carriage return ends a line and is not written", SimpleText("one\rtwo", 500), {"one", "two"}},
      {"a word crossing the margin moves down; the space stays with its line",
       SimpleText("aaaa bbbb cccc", aaaa + bbbb + 3), {"aaaa bbbb ", "cccc"}},
      {"a word longer than the line is broken where it crosses the margin",
       SimpleText("abcdefghij", Width("abcde", 10)), {"abcde", "fghij"}},
      {"a character wider than the line stays on it", SimpleText("WW", 2), {"W", "W"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = Run({c.object});
    EXPECT_EQ(Texts(body), c.lines);
  }
}

// A stretch of more than 127 characters goes out in pieces on one
// baseline, each where the measured width of the ones before ends.
TEST_F(CgmText, LongStretchesInPieces) {
  std::string text;
  for (int i = 0; text.size() < 300; ++i) text += "word" + std::to_string(i) + " ";
  const auto lines = Lines(Run({SimpleText(text + "\tend", 5000, 10, {}, true)}));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text + lines[1].text + lines[2].text, text);
  EXPECT_EQ(lines[3].text, "end");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].y, lines[0].y);
  EXPECT_EQ(lines[0].text.size(), 127u);
  EXPECT_EQ(lines[1].text.size(), 127u);
  EXPECT_EQ(lines[0].x, 20);
  EXPECT_EQ(lines[1].x, 20 + Width(lines[0].text, 10));
  EXPECT_EQ(lines[2].x, 20 + Width(lines[0].text + lines[1].text, 10));
  // The tab stop counts from the whole stretch's width.
  const int afterStretch = 20 + Width(text, 10);
  EXPECT_EQ(lines[3].x, afterStretch + 36 - (afterStretch - 20) % 36);
}

TEST_F(CgmText, LinesStackByTheirHeight) {
  const auto sized = Run({SimpleText("one\rtwo\rthree", 500, 10)});
  auto lines = Lines(sized);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].y - lines[1].y, 10);
  EXPECT_EQ(lines[1].y - lines[2].y, 10);
  // A style of size 0 is measured at height 0 but takes 12 a line.
  const auto zero = Run({SimpleText("one\rtwo", 500, 0)});
  lines = Lines(zero);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].y - lines[1].y, 12);
}

TEST_F(CgmText, TabsAdvanceToStopsEvery36Units) {
  struct Case {
    const char* name;
    std::string text;
    double width;
    std::vector<std::string> texts;
    std::vector<int> xs;
  } cases[] = {
      {"a tab at the left bound goes to 36", "\tX", 500, {"X"}, {20 + 36}},
      {"a tab after a short piece goes to 36", "ab\tX", 500, {"ab", "X"}, {20, 20 + 36}},
      {"a second tab goes to 72", "\t\tX", 500, {"X"}, {20 + 72}},
      {"a tab that would pass the margin ends the line and is dropped", "ab\t\tcd", 50, {"ab", "cd"}, {20, 20}},
      {"a tab landing exactly on the margin ends the line too", "ab\tcd", 36, {"ab", "cd"}, {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = Lines(Run({SimpleText(c.text, c.width)}));
    ASSERT_EQ(lines.size(), c.texts.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.texts[i]);
      EXPECT_EQ(lines[i].x, c.xs[i]);
    }
  }
}

TEST_F(CgmText, Alignment) {
  const int w = Width("centre", 10);
  struct Case {
    const char* name;
    TextParagraph paragraph;
    int x;
  } cases[] = {
      {"left", {0, 0, 0}, 20},
      {"left with an indent", {0, 7, 0}, 27},
      {"centred", {1, 0, 0}, 20 + (100 + 1 - w) / 2},
      {"right", {-1, 0, 0}, 20 + 100 + 1 - w},
      {"right with indents", {-1, 5, 9}, 20 + 5 + (100 + 1 - 5 - 9 - w)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = Lines(Run({SimpleText("centre", 100, 10, c.paragraph)}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x, c.x);
  }
}

// A text's size is its em: widths are the face's advance widths at that
// em, each glyph a whole unit, as stated in Liberation Sans' (and Arial's)
// tables, in 2048ths of an em. Measured at the character cell instead, the
// text comes out about a tenth narrower: "Right" at 16 takes 33, not 38.
int AdvanceWidth(const std::string& text, int size) {
  struct Advance {
    char c;
    int units;
  } static constexpr kAdvances[] = {{'R', 1479}, {'i', 455}, {'g', 1139}, {'h', 1139},
                                    {'t', 569},  {'a', 1139}, {' ', 569}};
  int width = 0;
  for (char c : text) {
    for (const Advance& a : kAdvances) {
      if (a.c == c) width += static_cast<int>(lround(a.units * size / 2048.0));
    }
  }
  return width;
}

TEST_F(CgmText, TextIsMeasuredAtItsEm) {
  ASSERT_EQ(AdvanceWidth("Right", 16), 38);
  const auto right = Lines(Run({SimpleText("Right", 200, 16, {-1, 0, 0})}));
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(right[0].x, 20 + 200 + 1 - 38);
  // 18 a's and a space take 204 units at 20: more than the 200-unit box.
  const std::string line = "aaaaaaaaa aaaaaaaaa";
  ASSERT_EQ(AdvanceWidth(line, 20), 204);
  EXPECT_EQ(Texts(Run({SimpleText(line, 200, 20)})), std::vector<std::string>({"aaaaaaaaa ", "aaaaaaaaa"}));
}

TEST_F(CgmText, ABreakFallsBackIntoAnEarlierRun) {
  // "hello " in one style, "worldwide" in a bold one: the margin falls in
  // the second run, whose only break is the space of the first.
  const std::string text = "hello worldwide";
  const int width = Width("hello ", 10) + Width("world", 10, true);
  const auto body = Run({TextObject(text, 20, 20, width, {{0, true, 0}, {0, false, 0}, {6, false, 1}},
                                    {Style(10), Style(10, Rgb8(0, 0, 255), 1)})});
  const auto lines = Lines(body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "hello ");
  EXPECT_EQ(lines[1].text, "worldwide");
  EXPECT_EQ(lines[1].x, 20);
  EXPECT_EQ(lines[0].y - lines[1].y, 10);
  // The second line's run keeps its own colour.
  const auto colours = All(body, kTextColour);
  EXPECT_EQ(Ints(*colours.back()), std::vector<int>({0, 0, 255}));
}

TEST_F(CgmText, RunsOnOneLineFollowEachOther) {
  const auto body = Run({TextObject("ab", 20, 20, 500, {{0, true, 0}, {0, false, 0}, {1, false, 1}},
                                    {Style(10), Style(20)})});
  const auto lines = Lines(body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].x, 20 + Width("a", 10));
  // The line's ascent is the larger run's (16); each run sits at
  // top + 16 + its size - its own ascent: 38 and 40.
  EXPECT_EQ(lines[0].y, 200 - 38);
  EXPECT_EQ(lines[1].y, 200 - 40);
}

TEST_F(CgmText, EachRunIsMeasuredInItsOwnFontInEveryExport) {
  // Small "aaaa" then large "bbbb" with no break point: the line ends in
  // the large run only if that run is measured at its own size, and again
  // when the same object is exported a second time.
  const int width = Width("aaaa", 10) + Width("bbb", 30) + Width("b", 30) / 2;
  const DrawingObject object = TextObject("aaaabbbb", 20, 20, width, {{0, true, 0}, {0, false, 0}, {4, false, 1}},
                                          {Style(10), Style(30)});
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(Texts(Run({object})), std::vector<std::string>({"aaaa", "bbb", "b"})) << "export " << pass + 1;
  }
}

TEST_F(CgmText, NotesAndMissingParts) {
  DrawingObject note = TextObject("note text", 20, 20, 500, {{0, true, 0}, {0, false, 0}}, {Style(10)},
                                  {TextParagraph{}}, false, OBJ_NOTE);
  DrawingObject noStyle = MakeObject(OBJ_TEXT, 0, 0, 10, 10, TextData(false, "x", false));
  DrawingObject noRuns = TextObject("nothing", 20, 20, 500, {}, {Style(10)});
  DrawingObject pastTheEnd = TextObject("abc", 20, 20, 500, {{0, true, 0}, {0, false, 5}, {900, false, 0}}, {Style(10)});
  pastTheEnd.data[2] = 0xFF;  // a text length far past the record
  const auto body = Run({note, noStyle, noRuns, pastTheEnd});
  EXPECT_EQ(run().objectStatuses, std::vector<int16_t>({0, 0, 0, 0}));
  EXPECT_EQ(Texts(body), std::vector<std::string>({"note text", "abc"}));
}

}  // namespace
