// One run's modifiers, text and special characters, byte for byte.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "support/export_session.h"
#include "support/word_file.h"
#include "testsupport/temp_dir.h"
#include "documents/word6/writer/date_fields.h"
#include "documents/word6/writer/export_fonts.h"
#include "documents/word6/writer/run_sprms.h"
#include "documents/word6/writer/text_chunks.h"

namespace {

using Bytes = std::vector<uint8_t>;
using word6test::ExportSession;
using word6test::RunFormat;
using word6test::WordFile;

// Takes only the first length bytes, so a comparison leaves out whatever else the array holds.
Bytes Sprms(const SprmList& list) { return Bytes(list.bytes, list.bytes + list.length); }

// Baseline copy whose formats give the shortest character list. Size 40 is in quarter points, so
// 10 points, which needs no size modifier, and Times New Roman is font 0, so an unchanged copy
// comes out as 93, 0, 0.
ExportRecordCopy PlainCopy() {
  ExportRecordCopy copy;
  ResetExportRecordCopy(&copy);
  copy.fontSize = 40;
  strcpy(copy.faceName, "Times New Roman");
  return copy;
}

// Masks the flags with kCarriedCharFlags before they reach the builder, so a case may pass wide
// values such as 0x7FFF.
void SetFlags(ExportRecordCopy* copy, uint32_t flags) {
  copy->charFlags = flags & kCarriedCharFlags;
}

// Fixes the order inside a list as well as its bytes: toggles first, then colour (98), face (93)
// and size (99). The face is written in each case here, while black and 10 points add nothing.
TEST(CharSprms, TogglesColourFaceAndSizeInOrder) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint8_t color;
    int16_t size;
    Bytes expected;
  };
  // Sizes go in as quarter points and come out as half points, low byte first: 48 gives 24, and
  // 30000 would give 15000 but is held at 3276, which is 0x0CCC. A size of 0 is not left out; it
  // is written as 20 half points.
  const Case cases[] = {
      {"plain", 0, DOC_COLOR_BLACK, 40, {93, 0, 0}},
      {"bold and double underline", DOC_CHAR_BOLD | DOC_CHAR_DOUBLE_UNDERLINE, DOC_COLOR_BLACK, 40, {85, 1, 94, 3, 93, 0, 0}},
      {"every toggle", 0x7FFF, DOC_COLOR_BLACK, 40,
       {85, 1, 86, 1, 88, 1, 89, 1, 104, 1, 104, 2, 87, 1, 91, 1, 90, 1, 94, 1, 94, 2, 94, 3, 91, 1, 93, 0, 0}},
      {"nonbreaking is written unchanged", DOC_CHAR_NONBREAKING | 0x0100, DOC_COLOR_BLACK, 40, {93, 0, 0}},
      {"red", 0, DOC_COLOR_RED, 40, {98, 6, 93, 0, 0}},
      {"white", 0, DOC_COLOR_WHITE, 40, {98, 8, 93, 0, 0}},
      {"size 0 is 10 points", 0, DOC_COLOR_BLACK, 0, {93, 0, 0, 99, 20, 0}},
      {"12 points", 0, DOC_COLOR_BLACK, 48, {93, 0, 0, 99, 24, 0}},
      {"tiny size held at 2 half points", 0, DOC_COLOR_BLACK, 1, {93, 0, 0, 99, 2, 0}},
      {"huge size held at 3276 half points", 0, DOC_COLOR_BLACK, 30000, {93, 0, 0, 99, 0xCC, 0x0C}},
  };
  for (const Case& c : cases) {
    ExportRecordCopy copy = PlainCopy();
    SetFlags(&copy, c.flags);
    copy.colorIndex = c.color;
    copy.fontSize = c.size;
    // A fresh table for each case keeps Times New Roman at index 0, which the 93, 0, 0 in the
    // expected bytes relies on.
    ExportFontTable fonts;
    ResetExportFonts(&fonts);
    SprmList list{};
    BuildCharSprms(copy, &fonts, &list);
    EXPECT_EQ(Sprms(list), c.expected) << c.what;
  }
}

TEST(CharSprms, ColourTableAndOutsideIndices) {
  // Indexed by the host's colour, with Word's colour number as the value. Index 1 gives 0, the
  // same number that indices past the end of the table fall back to.
  const uint8_t expected[] = {8, 0, 6, 4, 2, 3, 5, 7};
  for (uint8_t color = 0; color < 8; ++color) EXPECT_EQ(HostColorToIco(color), expected[color]) << int(color);
  EXPECT_EQ(HostColorToIco(8), 0);    // black
  EXPECT_EQ(HostColorToIco(255), 0);  // black
}

// The lookups share one table and their order matters: a name that is not found takes the next
// free index, so each expected number depends on the calls before it.
TEST(ExportFonts, SeedsNewFacesCaseAndLongNames) {
  ExportFontTable fonts;
  ResetExportFonts(&fonts);
  EXPECT_EQ(ExportFontIndex(&fonts, "Times New Roman"), 0);
  EXPECT_EQ(ExportFontIndex(&fonts, "Symbol"), 1);
  EXPECT_EQ(ExportFontIndex(&fonts, "Arial"), 2);
  EXPECT_EQ(ExportFontIndex(&fonts, "Courier New"), 3);
  EXPECT_EQ(ExportFontIndex(&fonts, "Garamond"), 4);
  EXPECT_EQ(ExportFontIndex(&fonts, "arial"), 5);  // other capitals: a new face
  // Asking again after two additions still gives 3, so a known face is found and not added twice.
  EXPECT_EQ(ExportFontIndex(&fonts, "Courier New"), 3);
  // A long name is cut to its 31 characters, and names equal after the cut
  // are one face.
  const std::string longName(40, 'L');
  EXPECT_EQ(ExportFontIndex(&fonts, longName.c_str()), 6);
  EXPECT_EQ(ExportFontIndex(&fonts, (longName + "other").c_str()), 6);
  // The stored name is 31 characters plus its terminator. This is why the 45-character name found
  // the same entry: both are equal once cut.
  EXPECT_EQ(strlen(fonts.names[6]), 31u);
  // A full table gives later faces the first one.
  for (int i = fonts.count; i < kMaxExportFonts; ++i) ExportFontIndex(&fonts, ("Face" + std::to_string(i)).c_str());
  // The seven faces so far use indices 0 to 6, and the loop adds a distinct name for each index
  // left, so the table is exactly full here and the next lookup has to fall back.
  EXPECT_EQ(fonts.count, kMaxExportFonts);
  EXPECT_EQ(ExportFontIndex(&fonts, "One too many"), 0);
}

TEST(ParagraphSprms, JustificationIndentsSpacingAndTabs) {
  ExportRecordCopy copy = PlainCopy();
  copy.paragraph.lineSpacing = 0;  // single lines: no modifier
  copy.paragraph.lineSpacingUnit = DOC_UNIT_LINES;
  // At the document's start the justification is written even when left.
  SprmList list{};
  // The second argument is the position in the text; 0 is the document's start. The list opens
  // with two zero bytes, and 5, 0 is the justification with the value for left.
  BuildParagraphSprms(copy, 0, &list);
  EXPECT_EQ(Sprms(list), (Bytes{0, 0, 5, 0}));
  // The same list is passed again without being cleared, yet only the new bytes are expected: the
  // builder starts the list over on each call.
  BuildParagraphSprms(copy, 10, &list);
  EXPECT_EQ(Sprms(list), (Bytes{0, 0}));

  copy.alignment = DOC_ALIGN_JUSTIFY;
  // Measures are 16.16 fixed point, here in points, and are written as twips, 20 to the point. So
  // 36 points become 720, or 0x02D0, stored as D0 02; the negative indent of 18 points becomes
  // -360, stored as 98 FE.
  copy.paragraph.leftIndent = 36 << 16;         // 720
  copy.paragraph.firstLineIndent = -(18 << 16);  // -360
  copy.paragraph.rightIndent = 9 << 16;          // 180
  copy.paragraph.spaceBefore = 6 << 16;          // 120
  copy.paragraph.spaceAfter = 3 << 16;           // 60
  // The tabs become one modifier, 15, followed by its length of 8: no tabs removed, 2 added, two
  // positions of two bytes each, then one byte per tab with its kind and leader. 72 points give
  // 1440 twips (A0 05), and the decimal tab with dots gives 3 | 0x08.
  copy.tabs[0] = TabEntry{DOC_TAB_DECIMAL, '.', 72 << 16, '.', 0};
  copy.tabs[1] = TabEntry{DOC_TAB_RIGHT, '_', 144 << 16, '.', 0};
  BuildParagraphSprms(copy, 10, &list);
  const Bytes expected = {0, 0, 5, 3, 17, 0xD0, 0x02, 19, 0x98, 0xFE, 16, 0xB4, 0x00, 21, 120, 0, 22, 60, 0,
                          15, 8, 0, 2, 0xA0, 0x05, 0x40, 0x0B, 3 | 0x08, 2 | 0x18};
  // 29 bytes: one zero byte makes the list even.
  Bytes padded = expected;
  padded.push_back(0);
  EXPECT_EQ(Sprms(list), padded);
}

// Lines are Word's multiple spacing (240ths of a line, second word 1);
// points are twips (second word 0), negative when exact.
TEST(ParagraphSprms, LineSpacingAsMultipleOrTwips) {
  struct Case {
    int32_t value, unit;
    Bytes expected;
  };
  // A value in lines counts the space added to a single line, so the multiple is (value + 1) x
  // 240: 1 gives 480 (0x01E0), a half gives 360 (0x0168), and 0 needs no modifier. Points are
  // multiplied by 20, so 14 gives 280 (0x0118), and -18 gives -360 (0xFE98).
  const Case cases[] = {
      {0, DOC_UNIT_LINES, {0, 0}},
      {1 << 16, DOC_UNIT_LINES, {0, 0, 20, 0xE0, 0x01, 1, 0, 0}},
      {1 << 15, DOC_UNIT_LINES, {0, 0, 20, 0x68, 0x01, 1, 0, 0}},
      {2 << 16, DOC_UNIT_LINES, {0, 0, 20, 0xD0, 0x02, 1, 0, 0}},
      {12 << 16, DOC_UNIT_POINTS, {0, 0, 20, 0xF0, 0x00, 0, 0, 0}},
      {14 << 16, DOC_UNIT_POINTS, {0, 0, 20, 0x18, 0x01, 0, 0, 0}},
      {-(18 << 16), DOC_UNIT_POINTS, {0, 0, 20, 0x98, 0xFE, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ExportRecordCopy copy = PlainCopy();
    copy.paragraph.lineSpacing = c.value;
    copy.paragraph.lineSpacingUnit = c.unit;
    // Changes the units in place, so it has to run before the builder reads them. The cases here
    // come through with their meaning unchanged.
    NormaliseParagraphUnits(&copy.paragraph);
    SprmList list{};
    BuildParagraphSprms(copy, 5, &list);
    EXPECT_EQ(Sprms(list), c.expected) << c.value << " " << c.unit;
  }

  ExportRecordCopy copy = PlainCopy();
  // Space before of more than 10 lines is taken as points; 2 lines stay lines.
  copy.paragraph.spaceBefore = 11 << 16;
  copy.paragraph.spaceBeforeUnit = DOC_UNIT_LINES;
  copy.paragraph.spaceAfter = 2 << 16;
  copy.paragraph.spaceAfterUnit = DOC_UNIT_LINES;
  // Each measure is judged by itself: the space before changes its unit while the space after
  // keeps its own. Only the units are checked here, not the values.
  NormaliseParagraphUnits(&copy.paragraph);
  EXPECT_EQ(copy.paragraph.spaceBeforeUnit, DOC_UNIT_POINTS);
  EXPECT_EQ(copy.paragraph.spaceAfterUnit, DOC_UNIT_LINES);
}

TEST(ParagraphSprms, HostUnitsToTwips) {
  struct Case {
    int32_t value, unit, twips;
  };
  // Values are 16.16 fixed point and fractions of a twip are cut off: 10 millimetres are 566.9
  // twips and give 566. The large case guards the arithmetic: a 16.16 value times 20 no longer
  // fits a signed 32-bit integer past 1638 points, so the product needs a wider type.
  const Case cases[] = {
      {12 << 16, 0, 240},          // points
      {(12 << 16) + 0x8000, 0, 250},
      {10 << 16, 1, 566},          // millimetres
      {1 << 16, 2, 1440},          // inches
      {(1 << 16) / 2, 2, 720},
      {1 << 16, 3, 5669},          // tenths of a metre
      {1 << 16, -1, 480},          // lines: 1 x 12 + 12 points
      {0, -1, 240},
      {5 << 16, 7, 0},             // unknown unit
      {2000 << 16, 0, 40000},      // no overflow past 1638 points
  };
  for (const Case& c : cases) EXPECT_EQ(HostUnitsToTwips(c.value, c.unit), c.twips) << c.value << " " << c.unit;
  EXPECT_EQ(UnitCode(DOC_UNIT_LINES), -1);
  // The code is the high 16 bits of the host's unit, read as a signed number: 0xFFFF there is -1
  // for lines, and 2 << 16 gives 2. HostUnitsToTwips is called above with codes already taken out
  // this way.
  EXPECT_EQ(UnitCode(static_cast<int32_t>(0xFFFF0000u)), -1);
  EXPECT_EQ(UnitCode(2 << 16), 2);
}

// A chunk holds 2048 bytes. A run that fits exactly stays in the current chunk, and the first byte
// beyond that opens a new one.
TEST(TextChunks, RunsNeverStraddleChunks) {
  TextChunkList chunks;
  const std::vector<uint8_t> text(2048, 'x');
  ASSERT_TRUE(AppendRunText(&chunks, text.data(), 1900));
  ASSERT_TRUE(AppendRunText(&chunks, text.data(), 148));  // exactly 2048
  EXPECT_EQ(chunks.count(), 1);
  EXPECT_EQ(chunks.last()->used, 2048);
  ASSERT_TRUE(AppendRunText(&chunks, text.data(), 1));
  EXPECT_EQ(chunks.count(), 2);

  TextChunkList other;
  ASSERT_TRUE(AppendRunText(&other, text.data(), 1900));
  // 1900 + 200 would be 2100, so the whole second run moves to a new chunk and the last 148 bytes
  // of the first stay unused. Splitting the run would give 2048 and 52 instead.
  ASSERT_TRUE(AppendRunText(&other, text.data(), 200));
  EXPECT_EQ(other.count(), 2);
  EXPECT_EQ(other.first()->value.used, 1900);
  EXPECT_EQ(other.last()->used, 200);
}

// Whole documents, to see runs where the file puts them.
class RunsInFile : public ::testing::Test {
 protected:
  testsupport::TempDir dir;

  // Writes a whole document with the given runs, all in one format, and returns the file for
  // inspection. The writer closes the text with a paragraph mark of its own, so expected texts end
  // in one more 0x0D than the runs hold.
  WordFile Export(const std::vector<std::string>& runs, const RunFormat& format = RunFormat()) {
    ExportSession session(dir.File("runs.doc"));
    session.Begin();
    session.Call(DOC_EXPORT_MAIN_TEXT);
    for (const std::string& run : runs) session.Run(run, format);
    // Finish comes before the error check, so that an error raised while the file is completed is
    // caught too.
    WordFile file{session.Finish()};
    EXPECT_EQ(session.error, 0);
    return file;
  }
};

TEST_F(RunsInFile, SpecialCharactersBecomeWordsOwn) {
  // The length is given, and the literals are split so that a hex escape does not swallow a
  // following letter such as b or c. The same is needed for the result, which holds a zero byte.
  const WordFile file = Export({std::string("a\x02" "b" "c\x07" "d\x0B" "e\x0C" "f\x0D", 11)});
  // 0x02 becomes 0x00, 0x07 becomes 0x0B, and 0x0B becomes 0x0E; 0x0C and 0x0D stay. Each code is
  // translated once: the 0x0B made from 0x07 is not turned into 0x0E.
  EXPECT_EQ(file.MainText(), std::string("a\x00" "b" "c\x0B" "d\x0E" "e\x0C" "f\x0D\x0D", 12));
  // A special character is marked as one, and the character after it is not.
  const Bytes special = {93, 0, 0, 0x75, 0x01, 0x44, 0x04, 0, 0, 0, 0};
  // After the face come 0x75 with 1, which marks the character as special, and 0x44 with a length
  // of 4 and four zero bytes.
  EXPECT_EQ(file.CharModifiersAt(1), special);
  EXPECT_EQ(file.CharModifiersAt(2), (Bytes{93, 0, 0}));
}

// Dates and times are Word fields (begin, instruction, separator, result,
// end), listed in the main text's field table, so that readers show the
// date; the field's marks are special characters, its text is not.
TEST_F(RunsInFile, DatesAndTimesBecomeFieldsListedInTheFieldTable) {
  const struct {
    std::string code;
    const char* instruction;
    uint8_t type;
  } cases[] = {
      {"\x15", " DATE \\@ \"M/d/yy\" ", 31},
      {"\x16", " DATE \\@ \"MMM\" ", 31},
      {"\x17", " DATE \\@ \"dddd, MMMM d, yyyy\" ", 31},
      {"\x18", " DATE \\@ \"MMM\" ", 31},
      {"\x19", " DATE \\@ \"dddd\" ", 31},
      {"\x1A", " TIME \\@ \"h:mm\" ", 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instruction);
    const WordFile file = Export({"On " + c.code + "!"});
    // The host's code 0x15 is also Word's field end mark. The code itself is replaced by the
    // field, so the first 0x15 in the text is the end mark in every case.
    const std::string text = file.MainText();
    ASSERT_EQ(text.substr(0, 4 + strlen(c.instruction)), std::string("On \x13") + c.instruction);
    const size_t separator = text.find('\x14'), end = text.find('\x15');
    ASSERT_NE(separator, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The begin mark stands at 3, after "On ", and the instruction starts at 4, so the separator
    // follows at 4 plus the instruction's length.
    EXPECT_EQ(separator, 4 + strlen(c.instruction));
    // Only that there is some result is checked here; the exact wording is tested in DateFields
    // with a fixed time.
    EXPECT_GT(end, separator + 1);  // a result
    EXPECT_EQ(text.substr(end), "\x15!\x0D");
    const Bytes special = {93, 0, 0, 0x75, 0x01, 0x44, 0x04, 0, 0, 0, 0};
    // Each of the three marks needs a run of its own: the character right after it, be it
    // instruction, result or the "!", must have plain modifiers again.
    for (size_t mark : {size_t{3}, separator, end}) {
      EXPECT_EQ(file.CharModifiersAt(static_cast<int32_t>(mark)), special) << mark;
      EXPECT_EQ(file.CharModifiersAt(static_cast<int32_t>(mark) + 1), (Bytes{93, 0, 0})) << mark;
    }
    const int32_t table = file.I32(0xD8);
    // Three marks take four positions of 4 bytes and three entries of 2 bytes: 16 + 6 = 22. The
    // extra position closes the table and equals the length of the main text at 0x34.
    ASSERT_EQ(file.I32(0xDC), 3 * 6 + 4);
    EXPECT_EQ(file.I32(table), 3);
    EXPECT_EQ(file.I32(table + 4), static_cast<int32_t>(separator));
    EXPECT_EQ(file.I32(table + 8), static_cast<int32_t>(end));
    EXPECT_EQ(file.I32(table + 12), file.I32(0x34));
    // The entries start after the 16 bytes of positions. Each pairs a mark with a second byte: the
    // field's type for the begin mark (31 for DATE, 32 for TIME), 0 for the separator and 0x80 for
    // the end.
    EXPECT_EQ(Bytes(file.bytes.begin() + table + 16, file.bytes.begin() + table + 22),
              (Bytes{0x13, c.type, 0x14, 0, 0x15, 0x80}));
    EXPECT_EQ(file.I32(0xE0), 0);  // no header or note holds a field
    EXPECT_EQ(file.I32(0xE8), 0);
  }
}

TEST(DateFields, ResultsAsThePicturesShowThem) {
  struct tm when {};
  // struct tm counts years from 1900, months from 0 and weekdays from Sunday as 0, so this is
  // Thursday, December 2, 1993, at 14:01. The hour shows as 2 on the 12-hour clock, and the minute
  // keeps two digits.
  when.tm_year = 93;
  when.tm_mon = 11;
  when.tm_mday = 2;
  when.tm_wday = 4;
  when.tm_hour = 14;
  when.tm_min = 1;
  const struct {
    uint8_t code;
    const char* field;
  } cases[] = {
      {21, "\x13 DATE \\@ \"M/d/yy\" \x14" "12/2/93\x15"},
      {22, "\x13 DATE \\@ \"MMM\" \x14" "Dec\x15"},
      {23, "\x13 DATE \\@ \"dddd, MMMM d, yyyy\" \x14" "Thursday, December 2, 1993\x15"},
      {24, "\x13 DATE \\@ \"MMM\" \x14" "Dec\x15"},
      {25, "\x13 DATE \\@ \"dddd\" \x14" "Thursday\x15"},
      {26, "\x13 TIME \\@ \"h:mm\" \x14" "2:01\x15"},
  };
  for (const auto& c : cases) {
    const DatePicture* picture = DatePictureOf(c.code);
    ASSERT_NE(picture, nullptr) << int(c.code);
    uint8_t text[kFieldTextRoom];
    int separator = 0;
    // Returns the length of the whole field, marks included, and sets separator to the offset of
    // 0x14 within it. The text is compared by that length, without counting on a terminating zero.
    const int length = FieldText(*picture, when, text, &separator);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)), c.field);
    EXPECT_EQ(text[separator], 0x14);
  }
  // The codes run from 21 to 26; the neighbours on both sides give null, so a caller must test the
  // result before using it.
  EXPECT_EQ(DatePictureOf(20), nullptr);
  EXPECT_EQ(DatePictureOf(27), nullptr);
}

TEST_F(RunsInFile, SpecialCharacterAtRunEndIsFollowedByTheNextRun) {
  const WordFile file = Export({"Page \x02", "next"});
  EXPECT_EQ(file.MainText(), std::string("Page \x00next\x0D", 11));
  // The special character is at 5 and the next run's "n" at 6, which must not take over the
  // special marking.
  EXPECT_EQ(file.CharModifiersAt(6), (Bytes{93, 0, 0}));
}

TEST_F(RunsInFile, PictureCodeWithoutPictureIsDropped) {
  // One code stands between letters and one is a whole run, so a run that has nothing left after
  // the drop is covered too. No placeholder stays in the text.
  const WordFile file = Export({"a\x04" "b", "\x04"});
  EXPECT_EQ(file.MainText(), "ab\x0D");
}

TEST_F(RunsInFile, HostLengthIsClampedToTheRun) {
  ExportSession session(dir.File("long.doc"));
  session.Begin();
  session.Call(DOC_EXPORT_MAIN_TEXT);
  session.Run(std::string(290, 'q'));  // the block says 290 characters
  // A negative length counts as an empty run, not as a large unsigned number, so it adds no text:
  // 256 + 0 + 1 gives the 257 expected below.
  session.textLength = -5;
  session.Call(DOC_EXPORT_RUN);
  const WordFile file{session.Finish()};
  EXPECT_EQ(file.I32(0x34), 257);  // 256 and the closing mark
  EXPECT_EQ(file.MainText(), std::string(256, 'q') + "\x0D");
}

TEST_F(RunsInFile, NullFormatPointersKeepThePreviousRunsValues) {
  ExportSession session(dir.File("null.doc"));
  session.Begin();
  session.Call(DOC_EXPORT_MAIN_TEXT);
  RunFormat bold;
  bold.flags = DOC_CHAR_BOLD;
  bold.color = DOC_COLOR_RED;
  session.Run("one", bold);
  // A null reference means "no change". The second run has default formats, but the writer has no
  // pointer to read them through, so "two", which starts at position 3, stays bold and red.
  session.block.charFlagsRef = nullptr;
  session.block.colorIndexRef = nullptr;
  session.block.fontSizeRef = nullptr;
  session.block.faceNameRef = nullptr;
  session.block.alignmentRef = nullptr;
  session.Run("two");
  const WordFile file{session.Finish()};
  EXPECT_EQ(file.CharModifiersAt(3), (Bytes{85, 1, 98, 6, 93, 0, 0}));
}

TEST_F(RunsInFile, ColourOutsideTheTableIsBlack) {
  RunFormat format;
  format.color = 200;
  const WordFile file = Export({"x"}, format);
  // Index 200 falls back to black, which needs no colour modifier, so only the face is left.
  EXPECT_EQ(file.CharModifiersAt(0), (Bytes{93, 0, 0}));
}

// A note reference that opens a paragraph (the document's first one
// included) still opens it with that paragraph's own formats, so every
// character of the text lies in a paragraph run.
TEST_F(RunsInFile, ParagraphOpeningWithANoteReferenceHasItsOwnFormats) {
  ExportSession session(dir.File("opening.doc"));
  session.Begin();
  session.Note(0, "", {"\x03 one"});
  session.Note(9, "", {"\x03 two"});
  session.Call(DOC_EXPORT_MAIN_TEXT);
  RunFormat right, centred, justified;
  right.alignment = DOC_ALIGN_RIGHT;
  centred.alignment = DOC_ALIGN_CENTER;
  justified.alignment = DOC_ALIGN_JUSTIFY;
  // Single line spacing needs no modifier, so each expected list holds only its justification: 2
  // for right, 1 for centred, 3 for justified.
  for (RunFormat* format : {&right, &centred, &justified}) {
    format->paragraph.lineSpacing = 0;  // single
    format->paragraph.lineSpacingUnit = DOC_UNIT_LINES;
  }
  session.Run("\x05", right);
  session.Run(" a\r", right);
  session.Run("Mid\r", centred);
  session.Run("\x05", justified);
  session.Run(" b\r", justified);
  const WordFile file{session.Finish()};
  ASSERT_EQ(session.error, 0);
  EXPECT_EQ(file.MainText(), "\x02 a\rMid\r\x02 b\r\r");
  // The main text starts at byte 768 of the file. The first paragraph run must start there too, or
  // the reference at position 0 would lie outside every run.
  EXPECT_EQ(file.ParagraphRuns().front().fcStart, 768);
  EXPECT_EQ(file.ParagraphModifiersAt(0), (Bytes{0, 0, 5, 2}));
  EXPECT_EQ(file.ParagraphModifiersAt(4), (Bytes{0, 0, 5, 1}));
  EXPECT_EQ(file.ParagraphModifiersAt(8), (Bytes{0, 0, 5, 3}));
  // Position 10 is the "b" after the second reference at 8. Both give the same formats although
  // they came in separate runs, as they share one paragraph.
  EXPECT_EQ(file.ParagraphModifiersAt(10), (Bytes{0, 0, 5, 3}));
}

TEST_F(RunsInFile, CustomNoteMarkStandsWhereTheReferenceStands) {
  ExportSession session(dir.File("mark.doc"));
  session.Begin();
  session.Note(3, "*+", {"\x03 note"});
  session.Call(DOC_EXPORT_MAIN_TEXT);
  session.Run("See\x05 here.");  // the mark replaces only the code
  const WordFile file{session.Finish()};
  EXPECT_EQ(session.error, 0);
  EXPECT_EQ(file.MainText(), "See*+ here.\x0D");
  // The mark takes positions 3 and 4 and is marked special although it is ordinary text; the space
  // at 5 is plain again.
  EXPECT_EQ(file.CharModifiersAt(3), (Bytes{93, 0, 0, 0x75, 0x01, 0x44, 0x04, 0, 0, 0, 0}));
  EXPECT_EQ(file.CharModifiersAt(5), (Bytes{93, 0, 0}));
  // The note's own text starts with the mark too.
  EXPECT_EQ(file.Text(file.I32(0x34), 8), "*+ note\x0D");
  // The reference table points at the mark where it was written.
  const int32_t refTable = file.I32(0x68);
  EXPECT_EQ(file.I32(refTable), 3);
  // With one note the table has two positions, 8 bytes, before its 2-byte entry, which is why the
  // entry is read at 8.
  EXPECT_EQ(file.U16(refTable + 8), 0u);  // a mark of the host's own
}

}  // namespace
