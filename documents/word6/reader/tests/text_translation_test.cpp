// The run loop on hand-built documents: Word's characters become the host's
// codes, runs end where they must, and fields become their codes.
#include <gtest/gtest.h>

#include <string>

#include "documents/word6/reader/tests/support/import_session.h"
#include "documents/word6/reader/tests/support/word6_builder.h"

namespace word6test {
namespace {

// The special-character bit on every character: fields and pictures count.
const Bytes kSpecial = Sprm(117, 1);

TEST(TextTranslation, WordCharactersBecomeHostCodes) {
  struct Case {
    const char* name;
    std::string text;  // the main text, before its final mark
    std::string expected;
  } cases[] = {
      {"plain", "Hello", "Hello"},
      {"paragraph", "a\rb", "a\rb"},
      {"two page breaks give one", "a\x0c\x0c" "b", "a\x0c" "b"},
      {"one page break", "a\x0c" "b", "a\x0c" "b"},
      {"13 7 13 is a line break", "a\r\x07\rb", "a\x07" "b"},
      {"13 7 13 takes a 7 after it", "a\r\x07\r\x07" "b", "a\x07" "b"},
      {"13 7 13 keeps any other character after it", "a\r\x07\rXb", "a\x07" "Xb"},
      {"cell then text", "a\r\x07" "b", "a\x09" "b"},
      {"dropped controls (a 7 outside a table among them)", "a\x03\x04\x06\x07\x0a\x15" "b", "ab"},
      {"manual line break ends the line and the word", "a\x0b" "b", "a\x07" "b"},
      {"code 5 is two paragraph ends", "a\x05" "b", "a\r\rb"},
      {"column break", "a\x0e" "b", "a\x0b" "b"},
      {"tab then underscore", "a\t_b", "a\t_b"},
      {"optional hyphen is a soft hyphen", "opt\x1f" "z", "opt\xad" "z"},
      {"Windows ANSI as it is", "caf\xe9 \x80", "caf\xe9 \x80"},
      {"no special bit: picture and field marks dropped", "a\x01\x13" "b", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Word6Builder doc;
    doc.text = c.text + "\r";
    EXPECT_EQ(MainTextOf(doc), c.expected);
  }
}

// Tables as Word stores them: each cell's last paragraph ends in a cell
// mark (7), and a row ends with one more 7, a paragraph of its own whose
// properties carry the row-end flag (sprm 25) beside the in-table one (24).
Bytes InTable() { return Sprm(24, 1); }
Bytes RowEnd() { return Cat({Sprm(24, 1), Sprm(25, 1)}); }

struct TableText {
  std::string text;
  std::vector<Word6Builder::Paragraph> paragraphs;
  void Add(const std::string& part, const Bytes& sprms) {
    paragraphs.push_back({static_cast<int32_t>(text.size()), 0, sprms});
    text += part;
  }
  // A document of this text and these paragraphs.
  Word6Builder Document() const {
    Word6Builder doc;
    doc.text = text;
    doc.paragraphs = paragraphs;
    return doc;
  }
};

TEST(TextTranslation, TableCellsGiveTabsAndRowEndsLineOrParagraphEnds) {
  TableText t;
  t.Add("Before\r", {});
  for (const char* row : {"A1", "A2"}) {
    t.Add(std::string(row) + "\x07", InTable());
    t.Add(std::string(row[1] == '1' ? "" : "B2") + "\x07", InTable());  // an empty cell in the first row
    t.Add("C\rc\x07", InTable());                                       // two paragraphs in a cell
    t.Add("\x07", RowEnd());
  }
  t.Add("After\r", {});
  Word6Builder doc = t.Document();
  // n cells give n - 1 tabs; the row end is a line break inside the table
  // and a paragraph end after its last row.
  EXPECT_EQ(MainTextOf(doc), "Before\rA1\t\tC\rc\x07" "A2\tB2\tC\rc\rAfter");

  // A table that ends the story: its last row end is a paragraph end.
  TableText last;
  last.Add("x\x07", InTable());
  last.Add("y\x07", InTable());
  last.Add("\x07", RowEnd());
  last.Add("\r", {});
  Word6Builder end = last.Document();
  EXPECT_EQ(MainTextOf(end), "x\ty\r");
}

// Empty paragraphs at the start and end of cells put 13 and 7 side by
// side (A 13 7 13 B 7): inside a table each is its own mark, so every
// character of every cell comes through, in order.
TEST(TextTranslation, EmptyParagraphsAtCellEdgesLoseNoCharacter) {
  TableText t;
  t.Add("Before\r", {});
  t.Add("A\r", InTable());      // first cell: its last paragraph empty
  t.Add("\x07", InTable());
  t.Add("\r", InTable());       // middle cell: its first paragraph empty
  t.Add("B\x07", InTable());
  t.Add("\r", InTable());       // last cell: first and last paragraphs empty
  t.Add("XYZ\r", InTable());
  t.Add("\x07", InTable());
  t.Add("\x07", RowEnd());
  t.Add("\r", InTable());       // a second row: a first cell "\rQ"
  t.Add("Q\x07", InTable());
  t.Add("\x07", RowEnd());
  t.Add("After\r", {});
  Word6Builder doc = t.Document();
  EXPECT_EQ(MainTextOf(doc), "Before\rA\r\t\rB\t\rXYZ\r\x07\rQ\rAfter");
}

TEST(TextTranslation, ATableMarkAtARunsEndKeepsTheCodesAfterIt) {
  // 255 characters, a cell mark, then Word's 5 (two paragraph ends): the
  // mark's tab and both codes still reach the host.
  TableText t;
  t.Add(std::string(255, 'x') + "\x07", InTable());
  t.Add("\x05" "y\x07", InTable());
  t.Add("\x07", RowEnd());
  t.Add("\r", {});
  Word6Builder doc = t.Document();
  ImportSession session(doc.Build());
  Story main = session.MainText();
  std::string whole;
  for (const auto& run : main.runs) {
    EXPECT_LE(run.text.size(), 257u);
    whole += run.text;
  }
  EXPECT_EQ(whole, std::string(255, 'x') + "\t\r\ry\r");
}

TEST(TextTranslation, LongRunsSplitAt256AndNonBreakingCharactersStandAlone) {
  Word6Builder doc;
  doc.text = std::string(300, 'x') + "\r";
  ImportSession session(doc.Build());
  Story main = session.MainText();
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[0].text.size(), 256u);
  EXPECT_EQ(main.runs[1].text.size(), 44u);

  Word6Builder nb;
  nb.text = "a\xa0" "b\x1e" "c\r";
  ImportSession second(nb.Build());
  main = second.MainText();
  ASSERT_EQ(main.runs.size(), 5u);
  const char* texts[] = {"a", " ", "b", "-", "c"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(main.runs[i].text, texts[i]);
    EXPECT_EQ((main.runs[i].charFlags & DOC_CHAR_NONBREAKING) != 0, i == 1 || i == 3) << i;
  }
}

TEST(TextTranslation, SpaceAfterFromNinetyTwipsAddsALineBreak) {
  for (int16_t twips : {90, 89}) {
    Word6Builder doc;
    doc.text = "a\rb\r";
    doc.paragraphs = {{0, 0, SprmW(22, twips)}, {2, 0, {}}};
    EXPECT_EQ(MainTextOf(doc), twips >= 90 ? "a\r\x07" "b" : "a\rb") << twips;
  }
  // Space before of 110 twips: a line break before the paragraph.
  Word6Builder before;
  before.text = "a\rb\r";
  before.paragraphs = {{0, 0, {}}, {2, 0, SprmW(21, 110)}};
  EXPECT_EQ(MainTextOf(before), "a\r\x07" "b");
}

TEST(TextTranslation, PageBreakBeforeIsPutExceptAtTheTextsStart) {
  Word6Builder doc;
  doc.text = "a\rb\r";
  doc.paragraphs = {{0, 0, Sprm(9, 1)}, {2, 0, Sprm(9, 1)}};
  EXPECT_EQ(MainTextOf(doc), "a\r\x0c" "b");
}

TEST(TextTranslation, FieldsBecomeTheirCodes) {
  struct Case {
    const char* code;    // between the field marks
    const char* result;  // after the separator
    std::string expected;
  } cases[] = {
      {" PAGE ", "7", "\x02"},
      {" PAGEREF here ", "3", "\x02"},
      {" TIME \\@ \"h:mm\" ", "10:30", "\x1a"},
      {" DATE \\@ \"d/M/yy\" ", "1/2/95", "\x15"},
      {" TIME \\@ \"d/M/yy h:mm\" ", "x", "\x15 \x1a"},
      {" DATE ", "today", "\x15"},
      {" SYMBOL 183 \\f \"Symbol\" \\s 10 ", "", "\xb7"},
      {" SYMBOL 4 ", "", "*"},    // would be the host's picture code
      {" SYMBOL 300 ", "", "*"},  // beyond a byte
      {" HYPERLINK x ", "link", "link"},
      // The writer's own pictures read back as the codes it wrote; any
      // other picture reads by its letters.
      {" DATE \\@ \"M/d/yy\" ", "12/2/93", "\x15"},
      {" DATE \\@ \"MMM\" ", "Dec", "\x16"},
      {" DATE \\@ \"dddd, MMMM d, yyyy\" ", "Thursday, December 2, 1993", "\x17"},
      {" DATE \\@ \"dddd\" ", "Thursday", "\x19"},
      {" TIME \\@ \"h:mm\" ", "2:01", "\x1a"},
      {" DATE \\@ \"MMMM\" ", "December", "\x15"},
      {" DATE \\@ \"dddd\" \\* MERGEFORMAT ", "Thursday", "\x15"},
      {" date \\@ \"MMM\" ", "Dec", "\x15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Word6Builder doc;
    std::string field = std::string("\x13") + c.code + (c.result[0] != '\0' ? std::string("\x14") + c.result : "") + "\x15";
    doc.text = "<" + field + ">\r";
    doc.charRuns = {{0, {}}, {1, kSpecial}, {static_cast<int32_t>(1 + field.size()), {}}};
    EXPECT_EQ(MainTextOf(doc), "<" + c.expected + ">");
  }
  // The symbol field's face and size reach the host with its character.
  Word6Builder doc;
  doc.text = "\x13 SYMBOL 183 \\f \"Symbol\" \\s 10 \x15\r";
  doc.charRuns = {{0, kSpecial}};
  ImportSession session(doc.Build());
  Story main = session.MainText();
  ASSERT_FALSE(main.runs.empty());
  EXPECT_EQ(main.runs[0].text, "\xb7");
  EXPECT_EQ(main.runs[0].faceName, "Symbol");
  EXPECT_EQ(main.runs[0].fontSize, 10);
}

// Word's page number is character 0 with the special-character bit; a NUL
// without the bit means nothing.
TEST(TextTranslation, SpecialCharacterZeroIsThePageNumber) {
  for (bool special : {true, false}) {
    Word6Builder doc;
    doc.text = std::string("page ") + '\0' + "\r";
    doc.charRuns = {{0, {}}, {5, special ? kSpecial : Bytes{}}, {6, {}}};
    EXPECT_EQ(MainTextOf(doc), special ? "page \x02" : "page ") << special;
  }
}

TEST(TextTranslation, SymbolModifierReplacesItsPlaceholder) {
  Word6Builder doc;
  doc.text = "a(b\r";
  // Code 74: length 3, font 1 ("Symbol"), character 0xB7.
  doc.charRuns = {{0, {}}, {1, SprmRaw(74, {3, 1, 0, 0xB7})}, {2, {}}};
  ImportSession session(doc.Build());
  Story main = session.MainText();
  EXPECT_EQ(main.Text(), "a\xb7" "b");
  ASSERT_EQ(main.runs.size(), 3u);
  EXPECT_EQ(main.runs[1].faceName, "Symbol");
}

}  // namespace
}  // namespace word6test
