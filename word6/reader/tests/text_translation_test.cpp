// The run loop on hand-built documents: Word's characters become the host's
// codes, runs end where they must, and fields become their codes.
#include <gtest/gtest.h>

#include <string>

#include "word6/reader/tests/support/import_session.h"
#include "word6/reader/tests/support/word6_builder.h"

namespace word6test {
namespace {

// The special-character bit on every character: fields and pictures count.
const Bytes kSpecial = Sprm(117, 1);

// Each text gets a final paragraph mark, which the expected text leaves out. Literals are split
// after a hex escape because a following b would be read as one more hex digit.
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
      {"cell then row end", "a\r\x07\rXb", "a\x07" "b"},
      {"cell then text", "a\r\x07" "b", "a\x09" "b"},
      {"dropped controls", "a\x03\x04\x06\x07\x0a\x0b\x15" "b", "ab"},
      {"code 5 is two paragraph ends", "a\x05" "b", "a\r\rb"},
      {"column break", "a\x0e" "b", "a\x0b" "b"},
      {"tab then underscore", "a\t_b", "a\t b"},
      {"optional hyphen", "a\x1f" "b", "a-b"},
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

// 300 characters come out as 256 + 44. A non-breaking blank (0xa0) and hyphen (0x1e) become plain
// characters in runs of their own, marked by DOC_CHAR_NONBREAKING, so five characters give five
// runs.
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

// Tries the limit from both sides: 90 twips give the host's 0x07 line break after the paragraph
// mark, 89 give none.
TEST(TextTranslation, SpaceAfterFromNinetyTwipsAddsALineBreak) {
  for (int16_t twips : {90, 89}) {
    Word6Builder doc;
    doc.text = "a\rb\r";
    // Each entry begins with the offset of its paragraph's first character: in a, mark, b, mark
    // the second starts at 2.
    doc.paragraphs = {{0, 0, SprmW(22, twips)}, {2, 0, {}}};
    EXPECT_EQ(MainTextOf(doc), twips >= 90 ? "a\r\x07" "b" : "a\rb") << twips;
  }
  // Space before of 110 twips: a line break before the paragraph.
  Word6Builder before;
  before.text = "a\rb\r";
  before.paragraphs = {{0, 0, {}}, {2, 0, SprmW(21, 110)}};
  EXPECT_EQ(MainTextOf(before), "a\r\x07" "b");
}

// Both paragraphs carry the modifier, yet only the second gets a 0x0c.
TEST(TextTranslation, PageBreakBeforeIsPutExceptAtTheTextsStart) {
  Word6Builder doc;
  doc.text = "a\rb\r";
  doc.paragraphs = {{0, 0, Sprm(9, 1)}, {2, 0, Sprm(9, 1)}};
  EXPECT_EQ(MainTextOf(doc), "a\r\x0c" "b");
}

// PAGE, DATE and TIME fields become host codes and drop their stored result; HYPERLINK keeps its
// result as text. A TIME field whose picture holds a date and a time gives both codes, so the
// picture counts and not just the field's name.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Word6Builder doc;
    // The marks are 0x13, 0x14 and 0x15; the separator is left out when there is no result.
    std::string field = std::string("\x13") + c.code + (c.result[0] != '\0' ? std::string("\x14") + c.result : "") + "\x15";
    doc.text = "<" + field + ">\r";
    // The special bit covers just the field, from the character after < up to >. PAGE with result
    // 7 is 10 characters long, so the plain run resumes at 11.
    doc.charRuns = {{0, {}}, {1, kSpecial}, {static_cast<int32_t>(1 + field.size()), {}}};
    EXPECT_EQ(MainTextOf(doc), "<" + c.expected + ">");
  }
  // The symbol field's face and size reach the host with its character.
  Word6Builder doc;
  // No < in front this time, so the symbol is the first run.
  doc.text = "\x13 SYMBOL 183 \\f \"Symbol\" \\s 10 \x15\r";
  doc.charRuns = {{0, kSpecial}};
  ImportSession session(doc.Build());
  Story main = session.MainText();
  ASSERT_FALSE(main.runs.empty());
  EXPECT_EQ(main.runs[0].text, "\xb7");
  EXPECT_EQ(main.runs[0].faceName, "Symbol");
  EXPECT_EQ(main.runs[0].fontSize, 10);
}

// The ( only holds a place: the modifier on its run supplies both character and face, and the
// symbol stays a run apart from a and b.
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
