// Text laid out by the program that drew it: characters placed one by one
// by the spacing an ExtTextOut record carries, runs of one character that
// follow the current position, and characters of symbol fonts. Each
// metafile, its PICT picture and the metafile made back from that are drawn
// by LibreOffice; no cell of the source's text may be left blank.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "picture/entry/entry_points.h"
#include "testsupport/document_text.h"
#include "testsupport/ink_cells.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/ink.h"
#include "picture/tests/support/pict_builder.h"
#include "picture/tests/support/round_trip_render.h"
#include "picture/tests/support/wmf_fixture.h"

namespace ts = testsupport;

namespace {

// A page of 2,000 by 1,000 units with a frame round it, so that every
// drawing is trimmed to the same box; a font of the face in slot 2.
ts::WmfBuilder Page(const std::string& face, int16_t height, uint8_t charSet = 0) {
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x020B, {0, 0});
  ts::AddWords(wmf, 0x020C, {1000, 2000});
  ts::AddCreatePen(wmf, 0, 1, 0x000000);
  ts::AddSelectObject(wmf, 0);
  ts::AddCreateBrush(wmf, 1, 0, 0);  // hollow
  ts::AddSelectObject(wmf, 1);
  ts::AddWords(wmf, 0x041B, {999, 1999, 0, 0});
  ts::AddCreateFont(wmf, height, 0, 0, 400, 0, 0, 0, face, charSet);
  ts::AddSelectObject(wmf, 2);
  ts::AddWords(wmf, 0x0209, {0, 0});  // SetTextColor black
  ts::AddWords(wmf, 0x012E, {0});     // left, top
  ts::AddWords(wmf, 0x0102, {1});     // transparent
  return wmf;
}

// ExtTextOut at (x, y) without a rectangle, with one advance per character.
void AddSpacedText(ts::WmfBuilder& wmf, int16_t x, int16_t y, const std::string& text,
                   const std::vector<int16_t>& advances) {
  std::vector<uint8_t> p = ts::Words({y, x, static_cast<int32_t>(text.size()), 0});
  p = ts::Concat(p, ts::EvenText(text));
  for (int16_t a : advances) ts::PutLE16(p, static_cast<uint16_t>(a));
  ts::AddRecord(wmf, 0x0A32, p);
}

// "ABC" with advances 800, 800 and 100: three letters far apart, the last
// two close.
std::vector<uint8_t> SpacedLetters() {
  ts::WmfBuilder wmf = Page("Arial", -250);
  AddSpacedText(wmf, 150, 350, "ABC", {800, 800, 100});
  return ts::BuildWmf(wmf);
}

// A formula set as its program sets one: one-character runs, each at its
// own point, and a centred spaced run below.
std::vector<uint8_t> Formula() {
  ts::WmfBuilder wmf = Page("Times New Roman", -220);
  AddSpacedText(wmf, 100, 200, "h", {120});
  AddSpacedText(wmf, 330, 200, "=", {150});
  AddSpacedText(wmf, 700, 200, "g", {110});
  AddSpacedText(wmf, 900, 200, "t", {80});
  AddSpacedText(wmf, 1500, 200, "x", {100});
  ts::AddWords(wmf, 0x012E, {6});  // centred
  AddSpacedText(wmf, 1000, 600, "a+b=c", {300, 300, 300, 300, 120});
  return ts::BuildWmf(wmf);
}

// One MoveTo, then one-character runs drawn at the current position
// (TA_UPDATECP with the baseline), each moving it by its advance.
std::vector<uint8_t> CurrentPosition() {
  ts::WmfBuilder wmf = Page("Arial", -220);
  ts::AddWords(wmf, 0x012E, {0x19});
  ts::AddWords(wmf, 0x0214, {500, 150});  // MoveTo (150, 500)
  AddSpacedText(wmf, 0, 0, "h", {400});
  AddSpacedText(wmf, 0, 0, "=", {500});
  AddSpacedText(wmf, 0, 0, "g", {350});
  AddSpacedText(wmf, 0, 0, "t", {300});
  AddSpacedText(wmf, 0, 0, "k", {200});
  return ts::BuildWmf(wmf);
}

const ts::RoundTripSource kCases[] = {
    {"spaced-letters", SpacedLetters, true},
    {"formula", Formula, true},
    {"current-position", CurrentPosition, true},
};

TEST(TextRender, TextLandsWhereTheMetafilePutsIt) {
  for (const char* tool : {"soffice", "convert", "compare"}) SKIP_WITHOUT_TOOL(tool);
  ts::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::vector<ts::RoundTripDrawings> drawings =
      ts::ConvertBothWaysAndRender({std::begin(kCases), std::end(kCases)}, dir.path());
  ASSERT_EQ(drawings.size(), std::size(kCases));
  for (const ts::RoundTripDrawings& d : drawings) {
    SCOPED_TRACE(d.source);
    ASSERT_TRUE(ts::FileExists(d.source)) << "LibreOffice did not render the source";
    ASSERT_TRUE(ts::FileExists(d.ours)) << "LibreOffice did not render our conversion";
    ASSERT_TRUE(ts::FileExists(d.back)) << "LibreOffice did not render our conversion back";
    for (const std::string& drawn : {d.ours, d.back}) {
      SCOPED_TRACE(drawn);
      // The frame alone is ink too: text must add to it.
      EXPECT_GT(ts::InkCoverage(drawn), ts::InkCoverage(d.source) * 0.5);
      const ts::InkCellReport cells = ts::CompareInkCells(d.source, drawn, dir.path());
      EXPECT_TRUE(ts::KeepsEveryInkedCell(cells));
    }
  }
}

// Symbols by their codes: infinity, root, at-least, sum and plus-minus in
// the Symbol font, large enough that each glyph's shape shows.
constexpr char kSymbols[] = "\xA5\xD6\xB3\xE5\xB1";

std::vector<uint8_t> SymbolMetafile() {
  ts::WmfBuilder wmf = Page("Symbol", -400, 2);
  ts::AddRecord(wmf, 0x0521, ts::Concat(ts::Words({5}), ts::Concat(ts::EvenText(kSymbols), ts::Words({300, 200}))));
  return ts::BuildWmf(wmf);
}

// The same symbols in a PICT picture, in the font named Symbol.
std::vector<uint8_t> SymbolPicture() {
  ts::PictBuilder b(2, true);
  b.Frame(0, 0, 200, 400);
  b.Op(0x30).Rect(0, 0, 199, 399);  // FrameRect round the page
  const char name[] = "Symbol";
  b.Op(0x2C).Word(3 + 6).Word(23).Byte(6);
  for (const char* c = name; *c != 0; ++c) b.Byte(*c);
  b.Pad();
  b.Op(0x03).Word(23);   // TxFont
  b.Op(0x0D).Word(60);   // TxSize
  b.Op(0x28).Word(120).Word(50).Byte(5);
  for (const char* c = kSymbols; *c != 0; ++c) b.Byte(static_cast<uint8_t>(*c));
  b.Pad();
  return b.Build(512);
}

// The characters LibreOffice gives the text of a drawing it turns into SVG,
// run by run, each run on a line of its own.
std::string SvgText(const std::string& svg) {
  const std::string text = ts::ReadTextFile(svg);
  const std::string mark = "white-space: pre\">";
  std::string runs;
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    at += mark.size();
    runs += text.substr(at, text.find('<', at) - at) + "\n";
  }
  return runs;
}

// Each source, converted and converted back, holds the same symbols as
// LibreOffice reads them: a symbol's code mapped as a letter's becomes
// another character.
TEST(TextRender, SymbolFontsKeepTheirCharacters) {
  SKIP_WITHOUT_TOOL("soffice");
  ts::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string wmf = dir.File("symbols.wmf"), pict = dir.File("symbols-pict.pict");
  ASSERT_TRUE(ts::WriteFileBytes(wmf, SymbolMetafile()));
  ASSERT_TRUE(ts::WriteFileBytes(pict, SymbolPicture()));
  const std::string wmfAsPict = dir.File("wmf-as-pict.pict"), wmfBack = dir.File("wmf-back.wmf");
  const std::string pictAsWmf = dir.File("pict-as-wmf.wmf"), pictBack = dir.File("pict-back.pict");
  for (const std::string& file : {wmfAsPict, wmfBack, pictAsWmf, pictBack}) ASSERT_TRUE(ts::WriteFileBytes(file, {}));
  ASSERT_EQ(ZRNSavePICT(wmf.c_str(), wmfAsPict.c_str(), nullptr), 0);
  ASSERT_EQ(ZRNImportFilter(wmfAsPict.c_str(), wmfBack.c_str(), nullptr), 0);
  ASSERT_EQ(ZRNImportFilter(pict.c_str(), pictAsWmf.c_str(), nullptr), 0);
  ASSERT_EQ(ZRNSavePICT(pictAsWmf.c_str(), pictBack.c_str(), nullptr), 0);
  ts::ConvertWithLibreOffice({wmf, pict, wmfAsPict, wmfBack, pictAsWmf, pictBack}, "svg", dir.File("svg"),
                             dir.File("profile"));
  auto text = [&](const char* name) { return SvgText(dir.File(std::string("svg/") + name + ".svg")); };
  // LibreOffice reads the PICT picture's symbols as the characters they are.
  const std::string inPict = text("symbols-pict");
  EXPECT_EQ(inPict, "\u221E\u221A\u2265\u2211\u00B1\n");
  const std::string inWmf = text("symbols");
  ASSERT_FALSE(inWmf.empty());
  EXPECT_EQ(text("wmf-as-pict"), inPict);
  EXPECT_EQ(text("wmf-back"), inWmf);
  EXPECT_EQ(text("pict-as-wmf"), inWmf);
  EXPECT_EQ(text("pict-back"), inPict);
}

}  // namespace
