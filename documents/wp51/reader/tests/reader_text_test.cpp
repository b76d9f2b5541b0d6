// The text loop on files built byte by byte: run splitting, attributes and
// sizes, returns, colours, spacing, tabs, extended characters, notes,
// columns, dates and page numbers, and codes the reader does not know.
#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"
#include "documents/wp51/tests/support/recording_host.h"
#include "documents/wp51/tests/support/wp_file_builder.h"

namespace {

using wp51test::Bytes;
using wp51test::RecordedDocument;
using wp51test::WpFileBuilder;

class Wp51ReaderText : public ::testing::Test {
 protected:
  RecordedDocument Import(const WpFileBuilder& builder) {
    std::string path = dir_.File("doc.wp");
    EXPECT_TRUE(wp51test::WriteFile(path, builder.Build()));
    RecordedDocument doc = wp51test::ImportWpFile(path);
    EXPECT_EQ(doc.openError, 0);
    EXPECT_TRUE(doc.padsZero);
    return doc;
  }
  const wp51test::RecordedStory& Main(const RecordedDocument& doc) {
    static const wp51test::RecordedStory kEmpty;
    const wp51test::RecordedStory* main = doc.Find(DOC_STORY_MAIN);
    EXPECT_NE(main, nullptr);
    return main != nullptr ? *main : kEmpty;
  }
  testsupport::TempDir dir_;
};

TEST_F(Wp51ReaderText, SplitsLongRunsAt250) {
  RecordedDocument doc = Import(WpFileBuilder().Text(std::string(300, 'x')));
  const auto& runs = Main(doc).runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text.size(), 250u);
  EXPECT_EQ(runs[1].text.size(), 50u);
}

TEST_F(Wp51ReaderText, AttributesStartRunsMidWord) {
  RecordedDocument doc = Import(WpFileBuilder().Text("Bo").On(12).Text("ld").Off(12).Text(" ").On(8).On(14).Text("iu")
                                    .Off(8).Off(14).On(0).Text("big").Off(0).On(4).Text("fine"));
  const auto& runs = Main(doc).runs;
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, "Bo");
  EXPECT_EQ(runs[0].flags, 0);
  EXPECT_EQ(runs[1].text, "ld");
  EXPECT_EQ(runs[1].flags, DOC_CHAR_BOLD);
  EXPECT_EQ(runs[2].flags, 0);
  EXPECT_EQ(runs[3].text, "iu");
  EXPECT_EQ(runs[3].flags, DOC_CHAR_ITALIC | DOC_CHAR_UNDERLINE);
  EXPECT_EQ(runs[3].fontSize, 12);
  EXPECT_EQ(runs[4].text, "big");
  EXPECT_EQ(runs[4].fontSize, 24);  // extra large: twice 12 points
  EXPECT_EQ(runs[5].fontSize, 7);   // fine: 0.6 x 12, rounded
}

TEST_F(Wp51ReaderText, ReturnsPagesAndHardCharacters) {
  RecordedDocument doc = Import(
      WpFileBuilder().Text("one").Byte(0x0D).Text("two").Byte(0x0A).Text("a").Byte(0xA0).Text("b").Byte(0xA9).Byte(0x0C).Text("p"));
  const auto& runs = Main(doc).runs;
  std::vector<std::string> texts;
  for (const auto& r : runs) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", " two", "\r", "a b-", "\f", "p"}));
}

// WordPerfect puts a page end where a return stood: 0x0B for a soft
// return, 0x8C for a hard one. Neither may join the words or paragraphs on
// either side.
TEST_F(Wp51ReaderText, ReturnsAtAPageEndStayReturns) {
  RecordedDocument doc = Import(WpFileBuilder().Text("those").Byte(0x0B).Text("portions end.").Byte(0x8C).Text("Next").Byte(0x0A));
  EXPECT_EQ(wp51test::PlainText(Main(doc)), "those portions end.\nNext\n");
  // The hard return at the page end ends the paragraph as 0x0A does: an
  // indent made inside it comes back.
  RecordedDocument indented =
      Import(WpFileBuilder().Raw({0xC2, 0, 0x58, 0x02, 0, 0, 0, 0, 0, 0, 0xC2}).Text("in").Byte(0x8C).Text("out"));
  const auto& runs = Main(indented).runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].paragraph.leftIndent, (72 + 36) << 16);
  EXPECT_EQ(runs[1].text, "\r");
  EXPECT_EQ(runs[2].paragraph.leftIndent, 72 << 16);
}

// Table codes: a cell start (0xDC 0) parts cells with a tab, except before
// a row's first cell; a row start (0xDC 1) is a line break, except the
// first row's; the table's end (0xDC 2, or 0xDD 2 at a page end) ends the
// paragraph.
TEST_F(Wp51ReaderText, TableCellsAndRowsStayApart) {
  const Bytes cell = {0, 1, 1, 0, 0, 0, 0, 0};
  const Bytes row = wp51test::Zeros(12);
  for (uint8_t endCode : {uint8_t{0xDC}, uint8_t{0xDD}}) {
    WpFileBuilder b;
    b.Text("Before").Byte(0x0A).Group(0xD2, 11, wp51test::Zeros(60));
    b.Group(0xDC, 1, row).Group(0xDC, 0, cell).Text("567,845.56").Group(0xDC, 0, cell).Text("Centered");
    b.Group(0xDC, 1, row).Group(0xDC, 0, cell).Text("Right Aligned").Group(0xDC, 0, cell).Text("67,887.47");
    b.Group(endCode, 2, wp51test::Zeros(8)).Text("After").Byte(0x0A);
    RecordedDocument doc = Import(b);
    EXPECT_EQ(wp51test::PlainText(Main(doc)), "Before\n567,845.56\tCentered\nRight Aligned\t67,887.47\nAfter\n") << int(endCode);
    std::string codes;
    for (const auto& r : Main(doc).runs) {
      if (r.text.size() == 1 && r.text[0] < 32) codes += std::to_string(r.text[0]) + " ";
    }
    EXPECT_EQ(codes, "13 9 7 9 13 13 ") << int(endCode);
  }
  // A second table starts afresh: its first row gives no line break.
  WpFileBuilder two;
  for (int t = 0; t < 2; ++t) {
    two.Group(0xDC, 1, row).Group(0xDC, 0, cell).Text("a").Group(0xDC, 0, cell).Text("b").Group(0xDC, 2, wp51test::Zeros(8));
  }
  EXPECT_EQ(wp51test::PlainText(Main(Import(two))), "a\tb\na\tb\n");
}

TEST_F(Wp51ReaderText, StrikeoutReadsBack) {
  RecordedDocument doc = Import(WpFileBuilder().On(13).Text("struck").Off(13).Text("plain"));
  const auto& runs = Main(doc).runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].flags, DOC_CHAR_STRIKEOUT);
  EXPECT_EQ(runs[1].flags, 0);
}

TEST_F(Wp51ReaderText, ColoursByThreshold) {
  struct Case {
    uint8_t r, g, b;
    uint8_t color;
  };
  const Case cases[] = {{255, 128, 0, DOC_COLOR_YELLOW}, {85, 85, 85, DOC_COLOR_BLACK}, {86, 86, 86, DOC_COLOR_WHITE},
                        {0, 200, 200, DOC_COLOR_CYAN},    {200, 0, 200, DOC_COLOR_MAGENTA}, {0, 0, 90, DOC_COLOR_BLUE}};
  for (const Case& c : cases) {
    RecordedDocument doc = Import(WpFileBuilder().Group(0xD1, 0, {0, 0, 0, c.r, c.g, c.b}).Text("x"));
    ASSERT_FALSE(Main(doc).runs.empty());
    EXPECT_EQ(Main(doc).runs.back().color, c.color) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST_F(Wp51ReaderText, LineSpacingAndHeight) {
  struct Case {
    Bytes group;  // D0 subfunction, then data
    int32_t spacing;
    int32_t unit;
  };
  const Case cases[] = {
      {{2, 0, 0, 128, 1}, 0x8000, DOC_UNIT_LINES},       // 1.5 lines: half a line more
      {{2, 0, 0, 128, 0}, 6 << 16, DOC_UNIT_POINTS},     // 0.5: six points
      {{2, 0, 0, 0, 200}, 44 << 16, DOC_UNIT_LINES},     // held at 44 lines
      {{0, 0, 0, 0x58, 0x02}, 0x240000, DOC_UNIT_POINTS}, // 600 units: 36 points
  };
  for (const Case& c : cases) {
    Bytes data(c.group.begin() + 1, c.group.end());
    RecordedDocument doc = Import(WpFileBuilder().Group(0xD0, c.group[0], data).Text("x"));
    ASSERT_FALSE(Main(doc).runs.empty());
    EXPECT_EQ(Main(doc).runs.back().paragraph.lineSpacing, c.spacing);
    EXPECT_EQ(Main(doc).runs.back().paragraph.lineSpacingUnit, c.unit);
  }
}

TEST_F(Wp51ReaderText, ExtendedCharactersAndUnknownPairs) {
  RecordedDocument doc = Import(WpFileBuilder().Raw({0xC0, 41, 1, 0xC0}).Raw({0xC0, 99, 9, 0xC0}).Raw({0xC0, 23, 1, 0xC0}));
  EXPECT_EQ(Main(doc).Text(), "\xE9\xDF");  // e acute; an unknown pair dropped; sharp s
  // The closing quote is 4,28 (4,27 is the reversed quote, which ANSI
  // lacks); Z and z with caron are 1,206 and 1,207; the box 4,38 that
  // stands in for missing characters is none of them.
  RecordedDocument quotes = Import(WpFileBuilder().Text("it").Raw({0xC0, 28, 4, 0xC0}).Text("s ").Raw({0xC0, 27, 4, 0xC0})
                                       .Raw({0xC0, 206, 1, 0xC0}).Raw({0xC0, 207, 1, 0xC0}).Raw({0xC0, 38, 4, 0xC0}));
  EXPECT_EQ(Main(quotes).Text(), "it\x92s \x8E\x9E");
}

// The column count has five bits: 24 columns are capped at 10, not read
// as 8, and 16 not as none.
TEST_F(Wp51ReaderText, ColumnCountTakesFiveBits) {
  struct Case {
    uint8_t stored;
    int expected;
  };
  // 0xE3: the top bits are not the count's.
  for (Case c : {Case{24, 10}, Case{16, 10}, Case{0xE3, 3}}) {
    const uint8_t count = c.stored;
    Bytes columns = wp51test::Zeros(194);
    columns[97] = count;
    for (int k = 0; k < 24; ++k) {
      wp51test::PutU16(&columns, 98 + 4 * k, static_cast<uint16_t>(1200 + 300 * k));
      wp51test::PutU16(&columns, 100 + 4 * k, static_cast<uint16_t>(1200 + 300 * k + 200));
    }
    RecordedDocument doc = Import(WpFileBuilder().Group(0xD2, 1, columns).Text("x"));
    EXPECT_EQ(doc.afterOpen.columnCount, c.expected) << int(count);
    EXPECT_EQ(+doc.afterOpen.columnGap, 6 << 16) << int(count);  // 100 units between neighbours
  }
}

TEST_F(Wp51ReaderText, TabSetEndsAtTheFirstEmptySlot) {
  Bytes data = wp51test::Zeros(204);
  const uint16_t stops[3] = {1200, 2400, 3600};
  for (int j = 0; j < 20; ++j) wp51test::PutU16(&data, 100 + 2 * j, j < 3 ? stops[j] : 0xFFFF);
  data[180] = 0x12;  // stop 0 centre, stop 1 right
  data[181] = 0x70;  // stop 2 decimal with dots
  RecordedDocument doc = Import(WpFileBuilder().Group(0xD0, 4, data).Text("x").Raw({0xC1, 0, 0, 0, 0, 0, 0, 0, 0xC1}).Text("y").Byte(0x0A).Text("z"));
  const auto& runs = Main(doc).runs;
  ASSERT_GE(runs.size(), 3u);
  const TabEntry* tabs = runs[0].tabs;
  EXPECT_EQ(+tabs[0].tabPosition, 72 << 16);
  EXPECT_EQ(tabs[0].tabType, DOC_TAB_CENTER);
  EXPECT_EQ(tabs[1].tabType, DOC_TAB_RIGHT);
  EXPECT_EQ(tabs[2].tabType, DOC_TAB_DECIMAL);
  EXPECT_EQ(tabs[2].tabLeader, '.');
  EXPECT_EQ(+tabs[3].tabPosition, -1);
  // A tab code of flags 0 makes every stop left-aligned until the paragraph ends.
  EXPECT_EQ(runs[1].text, "\t");
  EXPECT_EQ(runs[1].tabs[0].tabType, DOC_TAB_LEFT);
  EXPECT_EQ(runs.back().tabs[0].tabType, DOC_TAB_CENTER);
}

TEST_F(Wp51ReaderText, FootnoteReferenceAndText) {
  RecordedDocument doc = Import(WpFileBuilder().Text("See").Footnote({0x8D, 'N', 'o', 't', 'e'}).Text(" more"));
  const auto& main = Main(doc);
  ASSERT_EQ(main.runs.size(), 3u);
  EXPECT_EQ(main.runs[1].text, "\x05");
  EXPECT_EQ(main.runs[1].noteMark, "");
  EXPECT_EQ(main.runs[1].flags & DOC_CHAR_SUPERSCRIPT, DOC_CHAR_SUPERSCRIPT);
  EXPECT_EQ(main.runs[2].text, " more");
  EXPECT_EQ(main.runs[2].flags, 0);
  const auto* note = doc.Find(DOC_STORY_NOTE);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Text(), "\x03Note");
  EXPECT_EQ(note->runs[0].flags & DOC_CHAR_SUPERSCRIPT, DOC_CHAR_SUPERSCRIPT);
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 1), nullptr);
}

TEST_F(Wp51ReaderText, EndnotesFollowTheFootnotes) {
  Bytes endnote = wp51test::Zeros(7);
  endnote.insert(endnote.end(), {'E', 'n', 'd'});
  RecordedDocument doc = Import(WpFileBuilder().Text("a").Group(0xD6, 1, endnote).Text("b").Footnote({'F', 'o', 'o', 't'}));
  EXPECT_EQ(wp51test::PlainText(Main(doc)), "a[1]b[2]");
  ASSERT_NE(doc.Find(DOC_STORY_NOTE, 1), nullptr);
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 0)->Text(), "End");
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 1)->Text(), "Foot");
}

TEST_F(Wp51ReaderText, NoteOptionsGiveTheMark) {
  Bytes options = wp51test::Zeros(156);
  const Bytes mark = {0xC3, 12, 0xC3, '*'};
  std::copy(mark.begin(), mark.end(), options.begin() + 96);
  RecordedDocument doc = Import(WpFileBuilder().Group(0xD2, 3, options).Text("a").Footnote({0x8D, 'n'}));
  const auto& main = Main(doc);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[1].noteMark, "*");
  EXPECT_EQ(main.runs[1].flags, DOC_CHAR_BOLD);
  // No in-note number text in the options: the note's 0x8D is no mark.
  ASSERT_NE(doc.Find(DOC_STORY_NOTE), nullptr);
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE)->Text(), "n");
}

TEST_F(Wp51ReaderText, ColumnsBreaksDatesAndPageNumbers) {
  Bytes columns = wp51test::Zeros(194);
  columns[97] = 2;
  const uint16_t edges[4] = {1200, 3600, 4200, 6600};
  for (int i = 0; i < 4; ++i) wp51test::PutU16(&columns, 98 + 2 * i, edges[i]);
  Bytes date = wp51test::Zeros(64);
  date[0] = '2';
  date[1] = '/';
  date[2] = '8';
  RecordedDocument doc = Import(WpFileBuilder().Group(0xD2, 1, columns).Text("a").Byte(0x0C).Group(0xD4, 0, wp51test::Zeros(30))
                                    .Group(0xD8, 0, date).Group(0xD8, 3, {2, 0}).Byte(0x02));
  EXPECT_EQ(doc.afterOpen.columnCount, 2);
  EXPECT_EQ(+doc.afterOpen.columnGap, 36 << 16);  // 600 units between the columns
  std::vector<std::string> texts;
  for (const auto& r : Main(doc).runs) texts.push_back(r.text);
  // The hard page and the page-end group after it are one column break,
  // which ends the paragraph.
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "\x0D", "\x0B", "\x19\x1A", "\x02", "\x02"}));
}

TEST_F(Wp51ReaderText, UnknownCodesArePassedOverByTheirLength) {
  RecordedDocument doc = Import(WpFileBuilder().Text("a").Group(0xD0, 10, {'X', 'Y', 'Z'}).Group(0xDD, 7, {'Q', 'Q'}).Text("b")
                                    .Raw({0xC8, 'J', 'K', 0xC8}).Raw({0xC5, 'A', 'A', 'A', 0xC5}).Raw({0xC7, 1, 2, 3, 4, 5, 0xC7}).Text("c")
                                    .Byte(0x96).Byte(0xE5).Text("d"));
  EXPECT_EQ(Main(doc).Text(), "abcd");
}

TEST_F(Wp51ReaderText, FontGroupsAndTheFontTable) {
  Bytes font = wp51test::Zeros(31);
  font[17] = 142;  // Roman
  wp51test::PutU16(&font, 28, 1200);  // 24 points
  font[30] = 96;  // bold, and none of the low attributes
  RecordedDocument doc = Import(WpFileBuilder().Fonts({{"Helvetica", 25, 500}, {"Palatino", 77, 700}}).Text("a").Group(0xD1, 1, font).Text("b"));
  const auto& runs = Main(doc).runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].face, "Helvetica");  // the first font of the table
  EXPECT_EQ(runs[0].fontSize, 10);
  EXPECT_EQ(runs[1].face, "Helvetica");  // entry 0 of the table names the face
  EXPECT_EQ(runs[1].family, 0x10);
  EXPECT_EQ(runs[1].fontSize, 24);
  EXPECT_EQ(runs[1].flags, DOC_CHAR_BOLD);
  RecordedDocument plain = Import(WpFileBuilder().Group(0xD1, 1, font).Text("b"));
  EXPECT_EQ(Main(plain).runs[0].face, "Roman");
  // A table of more fonts than the reader holds: the first 256 are kept.
  std::vector<WpFileBuilder::Font> many;
  for (int i = 0; i < 300; ++i) many.push_back({"F" + std::to_string(i), 25, 600});
  font[25] = 255;
  RecordedDocument big = Import(WpFileBuilder().Fonts(many).Group(0xD1, 1, font).Text("c"));
  EXPECT_EQ(Main(big).runs[0].face, "F255");
}

TEST_F(Wp51ReaderText, IndentsMarginsAndJustificationComeBackAtTheParagraphEnd) {
  Bytes margins = {0, 0, 0, 0, 0x08, 0x07, 0x60, 0x09};  // 1800 and 2400 units
  Bytes indent = wp51test::Zeros(117);
  wp51test::PutU16(&indent, 4, 1200);
  wp51test::PutU16(&indent, 20, 1200);
  wp51test::PutU16(&indent, 28, 600);
  indent[98] = 2;  // centred
  indent.insert(indent.end(), {'i', 'n', 'd'});
  RecordedDocument doc = Import(WpFileBuilder().Group(0xD0, 1, margins).Group(0xD0, 6, {0, 3}).Text("m")
                                    .Raw({0xC2, 1, 0x58, 0x02, 0, 0, 0, 0, 0, 0, 0xC2}).Text("i").Byte(0x0A).Text("n")
                                    .Group(0xDA, 2, indent).Text("after"));
  const auto& runs = Main(doc).runs;
  ASSERT_EQ(runs.size(), 9u);
  struct Expected {
    const char* text;
    int32_t left, right;  // points
    int32_t alignment;
  };
  // The indent after "m" parts the words with a tab and indents both sides
  // by 36 until the hard return; the box's text is a paragraph of its own
  // with the indents and justification of the paragraph it stands in.
  const Expected expected[] = {
      {"m", 108, 144, DOC_ALIGN_RIGHT},   {"\t", 144, 180, DOC_ALIGN_RIGHT}, {"i", 144, 180, DOC_ALIGN_RIGHT},
      {"\r", 108, 144, DOC_ALIGN_RIGHT}, {"n", 108, 144, DOC_ALIGN_RIGHT},   {"\r", 108, 144, DOC_ALIGN_RIGHT},
      {"ind", 108, 144, DOC_ALIGN_RIGHT}, {"\r", 108, 144, DOC_ALIGN_RIGHT}, {"after", 108, 144, DOC_ALIGN_RIGHT},
  };
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, expected[i].text) << i;
    EXPECT_EQ(runs[i].paragraph.leftIndent >> 16, expected[i].left) << i;
    EXPECT_EQ(runs[i].paragraph.rightIndent >> 16, expected[i].right) << i;
    EXPECT_EQ(runs[i].alignment, expected[i].alignment) << i;
  }
}

}  // namespace
