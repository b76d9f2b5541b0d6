// The property engine end to end through the reader: toggles, styles and
// their chains, paragraph spacing, sections, tabs, numbering and pictures,
// each as the host's block receives it.
#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel.h"
#include "documents/word6/properties/property_engine.h"
#include "documents/word6/reader/tests/support/import_session.h"
#include "documents/word6/reader/tests/support/word6_builder.h"

namespace word6test {
namespace {

constexpr int32_t kPoint = 65536;

void Put16Dop(Bytes& dop, size_t at, uint16_t value) {
  dop[at] = static_cast<uint8_t>(value);
  dop[at + 1] = static_cast<uint8_t>(value >> 8);
}

Story MainStory(const Word6Builder& doc) {
  ImportSession session(doc.Build());
  return session.MainText();
}

TEST(CharacterFormats, TogglesFollowTheStyleLevel) {
  struct Case {
    uint8_t operand;
    bool styleBold;
    bool bold;
  } cases[] = {{1, false, true}, {0, true, false}, {128, true, true}, {128, false, false},
               {129, true, false}, {129, false, true}, {7, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.operand} << " on a " << (c.styleBold ? "bold" : "plain") << " style");
    Word6Builder doc;
    doc.text = "ab\r";
    doc.styles = {{0, 4095, c.styleBold ? Sprm(85, 1) : Bytes{}, {}, true}};
    doc.charRuns = {{0, {}}, {1, Sprm(85, c.operand)}};
    Story main = MainStory(doc);
    ASSERT_EQ(main.runs.size(), 2u);
    EXPECT_EQ((main.runs[1].charFlags & DOC_CHAR_BOLD) != 0, c.bold);
  }
}

TEST(CharacterFormats, ModifiersReachTheHostsFlagsFaceSizeAndColour) {
  Word6Builder doc;
  doc.text = "ab\r";
  doc.charRuns = {{0, {}},
                  {1, Cat({Sprm(86, 1), Sprm(94, 3), Sprm(87, 1), Sprm(90, 1), Sprm(104, 1), SprmW(93, 2),
                           SprmW(99, 28), Sprm(98, 6)})}};
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[0].fontSize, 10);
  EXPECT_EQ(main.runs[0].faceName, "Times New Roman");
  EXPECT_EQ(main.runs[0].colorIndex, DOC_COLOR_BLACK);
  const RunRecord& run = main.runs[1];
  EXPECT_EQ(run.charFlags, DOC_CHAR_ITALIC | DOC_CHAR_DOUBLE_UNDERLINE | DOC_CHAR_STRIKEOUT | DOC_CHAR_SMALL_CAPS |
                               DOC_CHAR_SUPERSCRIPT);
  EXPECT_EQ(run.faceName, "Arial");
  EXPECT_EQ(run.fontFamily, 0x20);
  EXPECT_EQ(run.fontSize, 14);
  EXPECT_EQ(run.colorIndex, DOC_COLOR_RED);  // Word's 6 is red
}

TEST(CharacterFormats, ARunWithoutExceptionsTakesTheStyleOnlyAtTheParagraphsStart) {
  Word6Builder doc;
  doc.text = "abc\r";
  doc.styles = {{0, 4095, {}, {}, true}, {1, 4095, Sprm(85, 1), {}, true}};
  doc.paragraphs = {{0, 1, {}}};
  doc.charRuns = {{0, {}}, {1, Sprm(86, 1)}, {2, {}}};
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 3u);
  EXPECT_EQ(main.runs[0].charFlags, DOC_CHAR_BOLD);
  EXPECT_EQ(main.runs[1].charFlags, DOC_CHAR_BOLD | DOC_CHAR_ITALIC);
  EXPECT_EQ(main.runs[2].charFlags, 0);
}

TEST(CharacterFormats, ARunGoingOnIntoTheNextParagraphKeepsItsFormats) {
  // Word does not break character runs at paragraph ends: one bold, 14-point
  // run covers a heading and the paragraph after it; a third paragraph has
  // a run of its own without exceptions, so it takes its style alone.
  Word6Builder doc;
  doc.text = "\rHead\rbody\r";
  doc.styles = {{0, 4095, {}, {}, true}, {1, 4095, Sprm(86, 1), {}, true}};
  doc.paragraphs = {{0, 0, {}}, {1, 0, {}}, {6, 1, {}}};
  doc.charRuns = {{0, Cat({Sprm(85, 1), SprmW(99, 28)})}, {6, {}}};
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 3u);
  EXPECT_EQ(main.runs[1].text, "Head\r");
  EXPECT_EQ(main.runs[1].charFlags, DOC_CHAR_BOLD);
  EXPECT_EQ(main.runs[1].fontSize, 14);
  EXPECT_EQ(main.runs[2].text, "body");
  EXPECT_EQ(main.runs[2].charFlags, DOC_CHAR_ITALIC);
  EXPECT_EQ(main.runs[2].fontSize, 10);
}

TEST(CharacterFormats, CharacterStyleComesFirstThenTheRunsOwnModifiers) {
  Word6Builder doc;
  doc.text = "ab\r";
  doc.styles = {{0, 4095, {}, {}, true}, {10, 4095, Cat({Sprm(85, 1), SprmW(99, 32)}), {}, false}};
  // The style's number (80) leads the record; italic follows it. A second
  // 80 in the list only names the style.
  doc.charRuns = {{0, {}}, {1, Cat({SprmW(80, 10), Sprm(86, 1), SprmW(80, 0)})}};
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[0].charFlags, 0);
  EXPECT_EQ(main.runs[1].charFlags, DOC_CHAR_BOLD | DOC_CHAR_ITALIC);
  EXPECT_EQ(main.runs[1].fontSize, 16);
  // The same style named inside the list: applied, and the list read again.
  doc.charRuns = {{0, {}}, {1, Cat({Sprm(86, 1), SprmW(80, 10)})}};
  main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[1].charFlags, DOC_CHAR_BOLD | DOC_CHAR_ITALIC);
  EXPECT_EQ(main.runs[1].fontSize, 16);
}

TEST(CharacterFormats, OperandsCrossingTheRecordsEndAreNotRead) {
  // A size modifier cut after its first operand byte, then a tab change
  // whose length runs past the paragraph's record: neither applies.
  Word6Builder doc;
  doc.text = "ab\r";
  doc.charRuns = {{0, {}}, {1, Cat({Sprm(85, 1), Bytes{99, 40}})}};
  doc.paragraphs = {{0, 0, Bytes{15, 200, 0, 1}}};
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[1].charFlags, DOC_CHAR_BOLD);
  EXPECT_EQ(main.runs[1].fontSize, 10);
}

TEST(Styles, ChainsApplyFromTheFarthestBaseAndStopAfterTen) {
  // Style k is based on k - 1; style 0 sets 20 points. Each style of the
  // chain adds one modifier; only the ten nearest apply.
  Word6Builder doc;
  doc.text = "a\r";
  doc.styles.push_back({0, 4095, SprmW(99, 40), {}, true});
  for (int k = 1; k <= 11; ++k) doc.styles.push_back({k, k - 1, {}, {}, true});
  doc.styles[1].charSprms = Sprm(85, 1);  // style 1: bold (outside the ten from 11)
  doc.styles[2].charSprms = Sprm(86, 1);  // style 2: italic (the tenth)
  doc.paragraphs = {{0, 11, {}}};
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 1u);
  EXPECT_EQ(main.runs[0].charFlags, DOC_CHAR_ITALIC);
  EXPECT_EQ(main.runs[0].fontSize, 10);  // style 0's size is beyond the ten too

  // A header of odd length: each description's modifiers still start at an
  // even offset from the description's own start.
  Word6Builder odd;
  odd.text = "a\r";
  odd.styleSheetHeaderExtra = 1;
  odd.styles = {{0, 4095, Sprm(85, 1), {}, true}};
  main = MainStory(odd);
  ASSERT_EQ(main.runs.size(), 1u);
  EXPECT_EQ(main.runs[0].charFlags, DOC_CHAR_BOLD);

  // A style whose next style is another keeps its own slot.
  Word6Builder next;
  next.text = "a\rb\r";
  next.styles = {{0, 4095, {}, {}, true}, {1, 4095, Sprm(85, 1), {}, true}, {2, 4095, Sprm(86, 1), {}, true}};
  next.styles[1].nextStyle = 2;  // a heading followed by body text
  next.paragraphs = {{0, 1, {}}, {2, 2, {}}};
  main = MainStory(next);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[0].charFlags, DOC_CHAR_BOLD);
  EXPECT_EQ(main.runs[1].charFlags, DOC_CHAR_ITALIC);
}

TEST(Styles, AStyleNamingAStyleInItsOwnModifiersIsNotAppliedAgainFromThere) {
  // A chain of ten styles, each of whose character modifiers names style 0
  // again (the character-style code): applying them from there would
  // multiply by ten at every level. Only a run's own record applies a
  // character style; inside a style the code just names it.
  Word6Builder doc;
  doc.text = "ab\r";
  for (int k = 0; k < 10; ++k) {
    doc.styles.push_back({k, k == 9 ? 4095 : k + 1, Cat({SprmW(80, 0), k == 9 ? Sprm(85, 1) : Bytes{}}), {}, true});
  }
  doc.paragraphs = {{0, 0, {}}};
  doc.charRuns = {{0, {}}, {1, Cat({SprmW(80, 0), Sprm(86, 1)})}};
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[0].charFlags, DOC_CHAR_BOLD);
  EXPECT_EQ(main.runs[1].charFlags, DOC_CHAR_BOLD | DOC_CHAR_ITALIC);
}

// Line spacing with its second word: 1 counts 240ths of a line, 0 twips
// (at least, or exactly when negative).
Bytes LineSpacing(int16_t value, uint16_t multiple) {
  return SprmRaw(20, {static_cast<uint8_t>(value), static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8),
                      static_cast<uint8_t>(multiple), 0});
}

TEST(ParagraphFormats, SpacingAndIndentsInTheHostsUnits) {
  struct Case {
    Bytes sprms;
    int32_t lineSpacing;
    int32_t lineUnit;
    int32_t before;
    int32_t leftIndent;
  } cases[] = {
      {LineSpacing(360, 1), kPoint / 2, DOC_UNIT_LINES, 0, 0},
      {LineSpacing(480, 1), kPoint, DOC_UNIT_LINES, 0, 0},
      {LineSpacing(720, 1), 2 * kPoint, DOC_UNIT_LINES, 0, 0},
      {LineSpacing(240, 1), 0, DOC_UNIT_LINES, 0, 0},
      {LineSpacing(30000, 1), 44 * kPoint, DOC_UNIT_LINES, 0, 0},
      // Twips are points, to the twip; "at least 14 points" is no line count.
      {LineSpacing(280, 0), 14 * kPoint, DOC_UNIT_POINTS, 0, 0},
      {LineSpacing(200, 0), 10 * kPoint, DOC_UNIT_POINTS, 0, 0},
      {LineSpacing(210, 0), 10 * kPoint + kPoint / 2, DOC_UNIT_POINTS, 0, 0},
      {LineSpacing(360, 0), 18 * kPoint, DOC_UNIT_POINTS, 0, 0},
      {LineSpacing(-360, 0), -18 * kPoint, DOC_UNIT_POINTS, 0, 0},  // exact spacing keeps its sign
      {LineSpacing(-250, 1), -12 * kPoint - kPoint / 2, DOC_UNIT_POINTS, 0, 0},
      // The space around a paragraph is at least 4 points when there is any.
      {SprmW(21, 60), 0, DOC_UNIT_LINES, 4 * kPoint, 0},
      {SprmW(21, 90), 0, DOC_UNIT_LINES, 4 * kPoint + kPoint / 2, 0},
      {SprmW(17, 30), 0, DOC_UNIT_LINES, 0, 30 * kPoint / 20},
      {SprmW(17, -30), 0, DOC_UNIT_LINES, 0, -30 * kPoint / 20},
      {SprmW(17, -357), 0, DOC_UNIT_LINES, 0, -1169818},  // -17.85 points, to the nearest
  };
  for (const Case& c : cases) {
    Word6Builder doc;
    doc.text = "a\r";
    doc.paragraphs = {{0, 0, c.sprms}};
    Story main = MainStory(doc);
    ASSERT_EQ(main.runs.size(), 1u);
    const ParagraphRecord& p = main.runs[0].paragraph;
    EXPECT_EQ(p.lineSpacing, c.lineSpacing);
    EXPECT_EQ(p.lineSpacingUnit, c.lineUnit);
    EXPECT_EQ(p.spaceBefore, c.before);
    EXPECT_EQ(p.leftIndent, c.leftIndent);
  }
}

TEST(SectionFormats, ColumnsAndGapsAreBoundedForTheHost) {
  struct Case {
    int16_t columnsMinusOne;
    int16_t gap;
    int columns;
    int32_t gapPoints;
  } cases[] = {{11, 4000, 10, 200}, {1, 20, 2, 3}, {0, 0, 1, 36}, {2, 10000, 3, 288}};
  for (const Case& c : cases) {
    Word6Builder doc;
    doc.text = "a\r";
    doc.sectionSprms = Cat({SprmW(144, c.columnsMinusOne), SprmW(145, c.gap), SprmW(164, 11907),
                            SprmW(165, 16840), SprmW(166, 1701), SprmW(161, 5)});
    ImportSession session(doc.Build());
    ASSERT_EQ(session.Open(), 0);
    EXPECT_EQ(+session.block.columnCount, c.columns);
    EXPECT_EQ(+session.block.columnGap, c.gapPoints * kPoint);
    // A4 is no whole number of points: it is given in twips.
    EXPECT_EQ(+session.block.resolutionH, 1440);
    EXPECT_EQ(+session.block.pageRect[2], 11907);
    EXPECT_EQ(+session.block.paperRect[3], 16840);
    EXPECT_EQ(+session.block.marginLeft, 5573837);  // 1701 twips, to the nearest 16.16 value
    EXPECT_EQ(+session.block.firstPageNumber, 5);
    EXPECT_EQ(+session.block.geometryValid, 1);
    EXPECT_EQ(+session.block.docResolutionV, 72);
  }
}

TEST(SectionFormats, APageOfWholePointsIsGivenInPoints) {
  Word6Builder doc;
  doc.text = "a\r";
  doc.sectionSprms = Cat({SprmW(164, 12240), SprmW(165, 15840)});
  ImportSession session(doc.Build());
  ASSERT_EQ(session.Open(), 0);
  EXPECT_EQ(+session.block.resolutionV, 72);
  EXPECT_EQ(+session.block.resolutionH, 72);
  EXPECT_EQ(+session.block.paperRect[2], 612);
  EXPECT_EQ(+session.block.paperRect[3], 792);
}

TEST(ParagraphFormats, TabsReachTheHostAsItsKindsThenDefaultStops) {
  Word6Builder doc;
  doc.text = "a\r";
  Put16Dop(doc.dop, 10, 720);  // default stops every half inch
  // Tab change: no deletions, four stops: decimal with dots at 1440, bar at
  // 2880, right with heavy leader (4) at 3600, centre with underline at 4320.
  doc.paragraphs = {{0, 0, SprmRaw(15, {14, 0, 4, 0xA0, 0x05, 0x40, 0x0B, 0x10, 0x0E, 0xE0, 0x10,
                                        3 | (1 << 3), 4, 2 | (4 << 3), 1 | (3 << 3)})}};
  doc.sectionSprms = SprmW(164, 7200);
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 1u);
  const std::vector<TabEntry>& tabs = main.runs[0].tabs;
  ASSERT_EQ(tabs.size(), 8u);  // four explicit, then 5040 to 7200 every 720
  struct Expected {
    uint8_t type;
    uint8_t leader;
    int32_t twips;
  } expected[] = {{DOC_TAB_DECIMAL, '.', 1440}, {DOC_TAB_LEFT, ' ', 2880}, {DOC_TAB_RIGHT, ' ', 3600},
                  {DOC_TAB_CENTER, '_', 4320},  {DOC_TAB_LEFT, ' ', 5040}, {DOC_TAB_LEFT, ' ', 5760},
                  {DOC_TAB_LEFT, ' ', 6480},    {DOC_TAB_LEFT, ' ', 7200}};
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Packed fields are copied out before they are compared.
    uint8_t type = tabs[i].tabType;
    uint8_t leader = tabs[i].tabLeader;
    int32_t position = tabs[i].tabPosition;
    uint8_t decimal = tabs[i].decimalChar;
    EXPECT_EQ(type, expected[i].type) << i;
    EXPECT_EQ(leader, expected[i].leader) << i;
    EXPECT_EQ(position, expected[i].twips / 20 * kPoint) << i;
    EXPECT_EQ(decimal, '.') << i;
  }
}

// An auto-number descriptor (code 12) in upper-case Roman, with a '.' after.
Bytes RomanNumbering(uint8_t levelCode) {
  Bytes descriptor(52, 0);
  descriptor[0] = 1;     // upper-case Roman
  descriptor[2] = 1;     // one character after
  descriptor[10] = 1;    // start at 1
  descriptor[20] = '.';  // the character after
  Bytes sprm = {12, 52};
  sprm.insert(sprm.end(), descriptor.begin(), descriptor.end());
  return Cat({sprm, Sprm(13, levelCode)});
}

TEST(Numbering, ParagraphsGetTheirNumbersAsRunsOfTheirOwn) {
  Word6Builder doc;
  doc.text = "a\rb\rc\rd\r";
  doc.paragraphs = {{0, 0, RomanNumbering(1)}, {2, 0, RomanNumbering(1)}, {4, 0, RomanNumbering(1)},
                    {6, 0, RomanNumbering(2)}};
  Story main = MainStory(doc);
  std::vector<std::string> texts;
  for (const RunRecord& run : main.runs) texts.push_back(run.text);
  // No indent: no blanks and no tab after the number.
  EXPECT_EQ(texts, (std::vector<std::string>{"I.", "a\r", "II.", "b\r", "III.", "c\r", "III.I.", "d"}));
}

TEST(Numbering, IndentGivesBlanksAndATabAndTheTextStaysBounded) {
  // Indent 1440 twips at 10 points: 1440 / 80 - 1 = 17 blanks after the
  // number, and a tab as the number is shorter than that.
  Bytes numbering = RomanNumbering(1);
  numbering[2 + 12] = 0xA0;
  numbering[2 + 13] = 0x05;
  Word6Builder doc;
  doc.text = "a\r";
  doc.paragraphs = {{0, 0, numbering}};
  Story main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[0].text, "I." + std::string(17, ' ') + "\t");
  // A huge indent in a 1-point size: the number text is cut at a run's length.
  numbering[2 + 8] = 1;  // size: half a point (read as 4 points)
  numbering[2 + 12] = 0xFF;
  numbering[2 + 13] = 0xFF;
  doc.paragraphs = {{0, 0, numbering}};
  main = MainStory(doc);
  ASSERT_EQ(main.runs.size(), 2u);
  EXPECT_EQ(main.runs[0].text.size(), static_cast<size_t>(kDocMaxRunChars));
  EXPECT_EQ(main.runs[1].text, "a");
}

TEST(Numbering, CountersStopAtTheirLargestValue) {
  // Start-at values that change from paragraph to paragraph add up; a long
  // document of them must not wrap the count round to a negative number.
  PropertyEngine engine;
  ResetEngine(engine);
  DocumentImportBlock block{};
  char text[kDocMaxRunChars];
  TabEntry tabs[kDocTabCount]{};
  block.textBuffer = text;
  block.tabs = tabs;
  block.fontSize = 10;
  engine.block = &block;
  engine.numbering.counters[0] = 0x7FFFFFFF - 5;
  engine.numbering.previousFormat = 0;
  engine.numbering.previousStartAt = 1;
  engine.numberDescriptor[10] = 0x60;  // start at 60000
  engine.numberDescriptor[11] = 0xEA;
  int32_t length = NumberTextToHost(engine);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "2147483647");
}

// A picture run: the special-character bit, the picture's offset (code 68)
// and the character 1.
Word6Builder PictureDocument(uint32_t total, int16_t mappingMode, const Bytes& data) {
  Word6Builder doc;
  doc.text = "a\x01" "b\r";
  Bytes header(66, 0);
  for (int i = 0; i < 4; ++i) header[i] = static_cast<uint8_t>(total >> (8 * i));
  header[6] = static_cast<uint8_t>(mappingMode);
  header[36] = 0x34;
  header[37] = 0x12;
  header[38] = 0xFE;
  header[39] = 0xFF;
  doc.trailer = header;
  doc.trailer.insert(doc.trailer.end(), data.begin(), data.end());
  return doc;
}

TEST(Pictures, SmallPicturesAreHandedOverWholeOthersDropped) {
  struct Case {
    const char* what;
    uint32_t total;
    int16_t mappingMode;
    size_t dataStored;
    bool delivered;
  } cases[] = {
      {"metafile bits", 66 + 100, 8, 100, true},
      {"70000 bytes of data", 66 + 70000, 8, 70000, false},
      {"mapping mode 99", 66 + 100, 99, 100, false},
      {"shorter than its header", 40, 8, 0, false},
      {"cut short by the file's end", 66 + 1000, 8, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes data(c.dataStored);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    Word6Builder doc = PictureDocument(c.total, c.mappingMode, data);
    int32_t headerAt = 0;
    doc.Build(&headerAt);
    doc.charRuns = {{0, {}}, {1, Cat({Sprm(117, 1), SprmRaw(68, {4, static_cast<uint8_t>(headerAt),
                                                                   static_cast<uint8_t>(headerAt >> 8), 0, 0})})},
                    {2, {}}};
    ImportSession session(doc.Build());
    Story main = session.MainText();
    ASSERT_EQ(main.Text(), "a\x04" "b");
    ASSERT_EQ(main.runs.size(), 3u);
    uint32_t handle = main.runs[1].picture;
    EXPECT_EQ(handle != 0, c.delivered);
    if (handle == 0) continue;
    HGLOBAL recordHandle = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle));
    auto* record = static_cast<PictureRecord*>(GlobalLock(recordHandle));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->bitsLength, static_cast<int32_t>(c.dataStored));
    EXPECT_EQ(record->headerValue36, 0x1234);
    EXPECT_EQ(record->headerValue38, -2);
    EXPECT_EQ(record->headerValue38Again, -2);
    HGLOBAL bitsHandle = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(record->bitsHandle));
    auto* bits = static_cast<uint8_t*>(GlobalLock(bitsHandle));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(Bytes(bits, bits + c.dataStored), data);
    GlobalUnlock(bitsHandle);
    GlobalFree(bitsHandle);
    GlobalUnlock(recordHandle);
    GlobalFree(recordHandle);
  }
}

}  // namespace
}  // namespace word6test
