// The writer's bytes: the prefix and setup groups, attribute, colour,
// justification, margin, indent, tab, spacing and column groups, extended
// characters, notes spliced in at their references with their number
// areas, and what it does with failures and hostile host values.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "user/user.h"
#include "testsupport/temp_dir.h"
#include "documents/wp51/entry/entry_points.h"
#include "documents/wp51/tests/support/recording_host.h"
#include "documents/wp51/tests/support/wp_file_builder.h"

namespace {

using wp51test::Bytes;
using wp51test::ExportRun;
using wp51test::ExportSetup;
using wp51test::ExportStory;

using wp51test::TextRun;

class Wp51WriterBytes : public ::testing::Test {
 protected:
  Bytes Write(const std::vector<ExportStory>& stories, const ExportSetup& setup = {}) {
    std::string path = dir_.File("out.wp");
    EXPECT_EQ(wp51test::ExportWpFile(path, stories, setup), 0);
    return testsupport::ReadFileBytes(path);
  }
  Bytes WriteMain(const std::vector<ExportRun>& runs, const ExportSetup& setup = {}) {
    return Write({ExportStory{DOC_STORY_MAIN, runs}}, setup);
  }
  wp51test::RecordedDocument ReadBack(const Bytes& bytes) {
    std::string path = dir_.File("back.wp");
    EXPECT_TRUE(wp51test::WriteFile(path, bytes));
    return wp51test::ImportWpFile(path);
  }
  testsupport::TempDir dir_;
};

size_t Find(const Bytes& haystack, const Bytes& needle, size_t from = 0) {
  auto it = std::search(haystack.begin() + static_cast<long>(std::min(from, haystack.size())), haystack.end(),
                        needle.begin(), needle.end());
  return it == haystack.end() ? std::string::npos : static_cast<size_t>(it - haystack.begin());
}

bool Has(const Bytes& haystack, const Bytes& needle) { return Find(haystack, needle) != std::string::npos; }

TEST_F(Wp51WriterBytes, PrefixAndSetupGroups) {
  ExportSetup setup;
  setup.marginTop = 36 << 16;
  setup.firstPageNumber = 5;
  setup.firstNoteNumber = 3;
  Bytes bytes = WriteMain({TextRun("x")}, setup);
  // The fixed prefix, then the font list the finish put behind it: the
  // run's one font, its name in the pool and an 86-byte descriptor.
  const size_t kList = sizeof("Times New Roman") + 86;
  ASSERT_GT(bytes.size(), 76u + kList);
  const Bytes prefix = {0xFF, 'W', 'P', 'C', static_cast<uint8_t>(76 + kList), 0, 0, 0, 1, 10, 0, 1, 0, 0, 0, 0,
                        0xFB, 0xFF, 5, 0, 0x32, 0, 0, 0, 0, 0,
                        6, 0, 8, 0, 0, 0, 66, 0, 0, 0,  // packet 6 at 66
                        8, 0, 2, 0, 0, 0, 74, 0, 0, 0,  // packet 8 at 74
                        7, 0, 16, 0, 0, 0, 76, 0, 0, 0,  // the font names at 76
                        15, 0, 86, 0, 0, 0, 92, 0, 0, 0,  // the descriptor after them
                        8, 0, 0x7C, 0, 0x78, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 76), prefix);
  EXPECT_EQ(std::string(bytes.begin() + 76, bytes.begin() + 92), std::string("Times New Roman", 16));
  const uint8_t* descriptor = &bytes[92];
  EXPECT_EQ(descriptor[18] | descriptor[19] << 8, 0);  // the name's place in the pool
  EXPECT_EQ(descriptor[39], 142);                      // the font number
  EXPECT_EQ(descriptor[47] | descriptor[48] << 8, 600);  // 12 points in 1/3600 inch
  // Top 600 units, bottom 1200; the first page number; the first note number less one.
  EXPECT_EQ(Find(bytes, {0xD0, 5, 0x0C, 0, 0, 0, 0, 0, 0x58, 0x02, 0xB0, 0x04, 0x0C, 0, 5, 0xD0}), 76u + kList);
  EXPECT_TRUE(Has(bytes, {0xD3, 4, 0x0A, 0, 0, 0, 5, 0, 0, 0, 0x0A, 0, 4, 0xD3}));
  EXPECT_TRUE(Has(bytes, {0xD3, 2, 8, 0, 0, 0, 2, 0, 8, 0, 2, 0xD3}));
  EXPECT_FALSE(Has(WriteMain({TextRun("x")}), {0xD3, 2, 8, 0}));  // note numbers from 1 need no group

  wp51test::RecordedDocument doc = ReadBack(bytes);
  ASSERT_EQ(doc.openError, 0);
  EXPECT_EQ(+doc.afterOpen.marginTop, 36 << 16);
  EXPECT_EQ(doc.afterOpen.firstPageNumber, 5);
  EXPECT_EQ(doc.afterOpen.firstNoteNumber, 3);
}

// A font group names its font in one byte: the font list holds 256 fonts,
// and a later face takes the first one's place.
TEST_F(Wp51WriterBytes, TheFontListHolds256Faces) {
  std::vector<ExportRun> runs;
  for (int i = 0; i < 260; ++i) {
    ExportRun run = TextRun("f" + std::to_string(i) + " ");
    run.face = "Face " + std::to_string(i);
    runs.push_back(run);
  }
  wp51test::RecordedDocument doc = ReadBack(WriteMain(runs));
  const auto* main = doc.Find(DOC_STORY_MAIN);
  ASSERT_NE(main, nullptr);
  // The faces past the list share one font group.
  ASSERT_EQ(main->runs.size(), 257u);
  EXPECT_EQ(main->runs[0].face, "Face 0");
  EXPECT_EQ(main->runs[255].face, "Face 255");
  EXPECT_EQ(main->runs[256].face, "Face 0");
  EXPECT_EQ(main->runs[256].text, "f256 f257 f258 f259 ");
}

// A host that finishes twice gets one font list, and the text stays whole.
TEST_F(Wp51WriterBytes, ASecondFinishKeepsOneFontList) {
  std::string path = dir_.File("twice.wp");
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  {
    wp51test::ExportHost host(file);
    host.Request(DOC_EXPORT_START, DOC_STORY_MAIN);
    host.Request(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN);
    host.SetRun(TextRun("whole text"));
    host.Request(DOC_EXPORT_RUN, DOC_STORY_MAIN);
    host.Request(DOC_EXPORT_FINISH, DOC_STORY_MAIN);
    host.Request(DOC_EXPORT_FINISH, DOC_STORY_MAIN);
    host.Request(DOC_EXPORT_FREE, DOC_STORY_MAIN);
    EXPECT_EQ(host.error(), 0);
  }
  _lclose(file);
  Bytes bytes = testsupport::ReadFileBytes(path);
  size_t first = Find(bytes, {'T', 'i', 'm', 'e', 's'});
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(Find(bytes, {'T', 'i', 'm', 'e', 's'}, first + 1), std::string::npos);
  wp51test::RecordedDocument doc = ReadBack(bytes);
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  EXPECT_EQ(doc.Find(DOC_STORY_MAIN)->Text(), "whole text");
}

TEST_F(Wp51WriterBytes, CharactersAndFormatCodes) {
  ExportRun centred = TextRun("c");
  centred.alignment = DOC_ALIGN_CENTER;
  centred.color = DOC_COLOR_RED;
  Bytes bytes = WriteMain({TextRun("B", DOC_CHAR_BOLD), TextRun("n"), centred, TextRun("\xE9\x09\x0C")});
  // Bold off after a bold run, before the characters.
  EXPECT_TRUE(Has(bytes, {'B', 0xC4, 0x0C, 0xC4}));
  // Red, then justification from left (0) to centre (2).
  EXPECT_TRUE(Has(bytes, {0xD1, 0, 0x0A, 0, 0, 0, 0, 0xAA, 0, 0, 0x0A, 0, 0, 0xD1}));
  EXPECT_TRUE(Has(bytes, {0xD0, 6, 6, 0, 0, 2, 6, 0, 6, 0xD0}));
  // An extended character, the tab code, a page break.
  EXPECT_TRUE(Has(bytes, {0xC0, 0x29, 0x01, 0xC0, 0xC1, 2, 0, 0, 0, 0, 0, 0, 0xC1, 0x0C}));
}

// ASCII characters that WordPerfect's sets also hold (6,226 is a plus, 1,25
// a j) stay single bytes.
TEST_F(Wp51WriterBytes, AsciiStaysAsciiThoughTheSetsHoldItToo) {
  Bytes bytes = WriteMain({TextRun("a+b-c=d*e/f$g_hij")});
  EXPECT_TRUE(Has(bytes, {'a', '+', 'b', '-', 'c', '=', 'd', '*', 'e', '/', 'f', '$', 'g', '_', 'h', 'i', 'j'}));
  EXPECT_FALSE(Has(bytes, {0xC0}));
}

TEST_F(Wp51WriterBytes, FirstLineIndentTabsAndSpacing) {
  ExportRun indented = TextRun("Indented\r");
  indented.paragraph.firstLineIndent = 36 << 16;
  ExportRun tabbed = TextRun("tabs\r");
  tabbed.tabs = {TabEntry{DOC_TAB_RIGHT, '.', 72 << 16, '.', 0}, TabEntry{DOC_TAB_CENTER, ' ', 144 << 16, '.', 0}};
  Bytes bytes = WriteMain({indented, tabbed});
  size_t indent = Find(bytes, {0xD1, 1, 0x23, 0, 0, 0x8C, 1, 0x64});
  ASSERT_NE(indent, std::string::npos);
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(indent) + 39, bytes.begin() + static_cast<long>(indent) + 47),
            (Bytes{' ', ' ', ' ', ' ', ' ', ' ', ' ', 0xD0}));  // 600 / 100 + 1 blanks, then the tab group
  size_t tabs = Find(bytes, {0xD0, 4, 0xD0, 0}, Find(bytes, {'I', 'n', 'd'}));
  ASSERT_NE(tabs, std::string::npos);
  const uint8_t* body = &bytes[tabs + 4];
  EXPECT_EQ(body[100] | body[101] << 8, 1200);
  EXPECT_EQ(body[102] | body[103] << 8, 2400);
  EXPECT_EQ(body[104] | body[105] << 8, 0xFFFF);
  EXPECT_EQ(body[180], 0x61);  // right with dots, centre

  wp51test::RecordedDocument doc = ReadBack(bytes);
  const auto* main = doc.Find(DOC_STORY_MAIN);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(wp51test::PlainText(*main), "       Indented\ntabs\n");
  const TabEntry* read = main->runs.back().tabs;
  EXPECT_EQ(+read[0].tabPosition, 72 << 16);
  EXPECT_EQ(read[0].tabType, DOC_TAB_RIGHT);
  EXPECT_EQ(read[0].tabLeader, '.');
  EXPECT_EQ(read[1].tabType, DOC_TAB_CENTER);
  EXPECT_EQ(+read[2].tabPosition, -1);
}

TEST_F(Wp51WriterBytes, LineHeightByUnitCode) {
  struct Case {
    int32_t unit;
    int32_t value;
    uint16_t units;
  };
  const Case cases[] = {{0, 18 << 16, 300}, {2, 10 << 16, 472}, {3, 1 << 16, 1200}, {4, 1 << 16, 472}, {1, 5 << 16, 0}};
  for (const Case& c : cases) {
    ExportRun run = TextRun("x");
    run.paragraph.lineSpacingUnit = c.unit;
    run.paragraph.lineSpacing = c.value;
    Bytes bytes = WriteMain({run});
    Bytes group = {0xD0, 0, 8, 0, 0, 0, static_cast<uint8_t>(c.units), static_cast<uint8_t>(c.units >> 8), 8, 0, 0, 0xD0};
    EXPECT_TRUE(Has(bytes, group)) << c.unit;
  }
}

TEST_F(Wp51WriterBytes, FootnoteSplicedAtItsReference) {
  ExportStory note{DOC_STORY_NOTE, {TextRun("\x03"), TextRun("Note text")}};
  ExportStory plain{DOC_STORY_NOTE, {TextRun("Plain note")}};
  Bytes bytes = Write({note, plain, ExportStory{DOC_STORY_MAIN, {TextRun("A"), TextRun("\x05", DOC_CHAR_SUPERSCRIPT), TextRun("B"),
                                                                   TextRun("\x05", DOC_CHAR_SUPERSCRIPT), TextRun("C")}}});
  size_t first = Find(bytes, {0xD2, 3, 0xA0, 0});
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(bytes[first - 1], 0xC3);  // superscript on at the reference, just before
  const Bytes automatic = {0xC3, 5, 0xC3, 0x8D, 0xC4, 5, 0xC4};
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(first) + 100, bytes.begin() + static_cast<long>(first) + 107), automatic);
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(first) + 120, bytes.begin() + static_cast<long>(first) + 127), automatic);
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(first) + 164, bytes.begin() + static_cast<long>(first) + 166), (Bytes{0xD6, 0}));
  // The note without an in-note number code keeps only the mark's number.
  size_t second = Find(bytes, {0xD2, 3, 0xA0, 0}, first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(second) + 120, bytes.begin() + static_cast<long>(second) + 140), Bytes(20, 0));
  // The note texts are not left in front of the main text.
  EXPECT_LT(Find(bytes, {'A'}, 76), first);

  wp51test::RecordedDocument doc = ReadBack(bytes);
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  EXPECT_EQ(wp51test::PlainText(*doc.Find(DOC_STORY_MAIN)), "A[1]B[2]C");
  ASSERT_NE(doc.Find(DOC_STORY_NOTE, 1), nullptr);
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 0)->Text(), "\x03Note text");
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 1)->Text(), "Plain note");
}

TEST_F(Wp51WriterBytes, CustomMarksStayInTheirNumberArea) {
  struct Case {
    std::string mark;
    int32_t flags;
    Bytes area;
  };
  const Case cases[] = {
      {"*", DOC_CHAR_BOLD, {0xC3, 12, 0xC3, '*'}},
      {"*", DOC_CHAR_SUPERSCRIPT | DOC_CHAR_ITALIC, {0xC3, 5, 0xC3, 0xC3, 8, 0xC3, '*'}},
      // Every attribute on and a mark of 20: codes while 3 bytes remain, then what fits.
      {std::string(20, 'm'), 0x3E7F, {0xC3, 12, 0xC3, 0xC3, 8, 0xC3, 0xC3, 6, 0xC3, 0xC3, 14, 0xC3, 0xC3, 13, 0xC3, 0xC3, 11, 0xC3, 'm', 'm'}},
  };
  for (const Case& c : cases) {
    ExportRun ref = TextRun("\x05", c.flags);
    ref.noteMark = c.mark;
    Bytes bytes = Write({ExportStory{DOC_STORY_NOTE, {TextRun("n")}}, ExportStory{DOC_STORY_MAIN, {TextRun("a"), ref}}});
    size_t options = Find(bytes, {0xD2, 3, 0xA0, 0});
    ASSERT_NE(options, std::string::npos) << c.mark;
    Bytes area(bytes.begin() + static_cast<long>(options) + 100, bytes.begin() + static_cast<long>(options) + 120);
    Bytes expected = c.area;
    expected.resize(20, 0);
    EXPECT_EQ(area, expected) << c.mark;
    // The group still ends where its length says, so a reader finds the note.
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(options) + 160, bytes.begin() + static_cast<long>(options) + 164), (Bytes{0xA0, 0, 3, 0xD2}));
    wp51test::RecordedDocument doc = ReadBack(bytes);
    ASSERT_NE(doc.Find(DOC_STORY_NOTE), nullptr) << c.mark;
    EXPECT_EQ(doc.Find(DOC_STORY_NOTE)->Text(), "n");
  }
}

TEST_F(Wp51WriterBytes, ColumnsAreBoundedAndMeasuredFromThePage) {
  struct Case {
    int16_t columns;
    bool geometry;
    uint8_t written;
  };
  const Case cases[] = {{2, true, 2}, {3, false, 3}, {40, true, 24}};
  for (const Case& c : cases) {
    ExportSetup setup;
    setup.columns = c.columns;
    setup.geometry = c.geometry;
    setup.marginLeft = setup.marginRight = 72 << 16;
    Bytes bytes = WriteMain({TextRun("x")}, setup);
    size_t group = Find(bytes, {0xD2, 1, 0xC6, 0});
    ASSERT_NE(group, std::string::npos) << c.columns;
    const uint8_t* body = &bytes[group + 4];
    EXPECT_EQ(body[97], c.written);
    EXPECT_EQ(body[98] | body[99] << 8, 1200);  // the first column starts at the left margin
    int last = 98 + 4 * (c.written - 1) + 2;
    EXPECT_LE(body[last] | body[last + 1] << 8, 10200 - 1200) << c.columns;  // the last ends inside the right one
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(group) + 198, bytes.begin() + static_cast<long>(group) + 202), (Bytes{0xC6, 0, 1, 0xD2}));
  }
  // Two columns of a 612-point page with 72-point margins and a 36-point gap.
  ExportSetup two;
  two.columns = 2;
  two.marginLeft = two.marginRight = 72 << 16;
  wp51test::RecordedDocument doc = ReadBack(WriteMain({TextRun("x")}, two));
  EXPECT_EQ(doc.afterOpen.columnCount, 2);
  EXPECT_EQ(+doc.afterOpen.columnGap, 36 << 16);
}

TEST_F(Wp51WriterBytes, LongTextCrossesTheBufferWhole) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "Line " + std::to_string(i) + " of a long document\r";
  std::vector<ExportRun> runs;
  for (size_t at = 0; at < text.size(); at += 200) runs.push_back(TextRun(text.substr(at, 200), (at / 200) % 2 ? DOC_CHAR_BOLD : 0));
  std::string note(3000, 'n');
  std::vector<ExportRun> noteRuns;
  for (int i = 0; i < 15; ++i) noteRuns.push_back(TextRun(note.substr(0, 200)));
  runs.insert(runs.begin() + 10, TextRun("\x05"));
  Bytes bytes = Write({ExportStory{DOC_STORY_NOTE, noteRuns}, ExportStory{DOC_STORY_MAIN, runs}});
  EXPECT_GT(bytes.size(), 8192u);
  wp51test::RecordedDocument doc = ReadBack(bytes);
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  std::string main = wp51test::PlainText(*doc.Find(DOC_STORY_MAIN));
  std::string expected = text;
  std::replace(expected.begin(), expected.end(), '\r', '\n');
  expected.insert(2000, "[1]");
  EXPECT_EQ(main, expected);
  ASSERT_NE(doc.Find(DOC_STORY_NOTE), nullptr);
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE)->Text(), note);
}

TEST_F(Wp51WriterBytes, ReferencesWithoutNotesAndNotesWithoutReferences) {
  // A second reference has no note: nothing is brought in for it.
  Bytes extra = Write({ExportStory{DOC_STORY_NOTE, {TextRun("only")}},
                        ExportStory{DOC_STORY_MAIN, {TextRun("a"), TextRun("\x05"), TextRun("b"), TextRun("\x05"), TextRun("c")}}});
  wp51test::RecordedDocument doc = ReadBack(extra);
  EXPECT_EQ(wp51test::PlainText(*doc.Find(DOC_STORY_MAIN)), "a[1]bc");
  // A note whose reference never comes goes to the end of the text, so no
  // bytes of the notes written ahead are left over behind it.
  Bytes missing = Write({ExportStory{DOC_STORY_NOTE, {TextRun("first note, long enough")}},
                          ExportStory{DOC_STORY_NOTE, {TextRun("second")}}, ExportStory{DOC_STORY_MAIN, {TextRun("x")}}});
  wp51test::RecordedDocument back = ReadBack(missing);
  EXPECT_EQ(wp51test::PlainText(*back.Find(DOC_STORY_MAIN)), "x[1][2]");
  ASSERT_NE(back.Find(DOC_STORY_NOTE, 1), nullptr);
  EXPECT_EQ(back.Find(DOC_STORY_NOTE, 1)->Text(), "second");
}

TEST_F(Wp51WriterBytes, FailuresAreReported) {
  // A handle that cannot be written: the failure comes back behind errorRef.
  std::string path = dir_.File("readonly.wp");
  ASSERT_TRUE(wp51test::WriteFile(path, {}));
  HFILE readOnly = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(readOnly, HFILE_ERROR);
  EXPECT_EQ(wp51test::ExportWpHandle(readOnly, {ExportStory{DOC_STORY_MAIN, {TextRun("text")}}}), DOC_ERR_BAD_FILE);
  _lclose(readOnly);

  // No memory for the start: every later request fails cleanly.
  for (size_t room : {size_t{0}, size_t{5000}, size_t{9000}}) {
    StandInSetMemoryLimit(StandInMemoryInUse() + room);
    int16_t error = wp51test::ExportWpFile(dir_.File("nomemory.wp"),
                                           {ExportStory{DOC_STORY_NOTE, {TextRun("n")}}, ExportStory{1, {TextRun("h")}},
                                            ExportStory{DOC_STORY_MAIN, {TextRun("text\x05")}}});
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(error, DOC_ERR_NO_MEMORY) << room;
  }
  // A request before any start touches nothing.
  int16_t error = 0;
  DocumentExportBlock block = {};
  block.errorRef = &error;
  block.selector = DOC_EXPORT_RUN;
  EXPECT_EQ(::Export(&block), 0);
  EXPECT_EQ(error, DOC_ERR_NO_MEMORY);
  block.selector = DOC_EXPORT_CLOSE;
  ::Export(&block);
  EXPECT_EQ(block.selector, -1);
}

TEST_F(Wp51WriterBytes, HostTablesComeBackUnchanged) {
  std::string path = dir_.File("tabs.wp");
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  int16_t handle = static_cast<int16_t>(file), error = 0;
  TabEntry tabs[kDocTabCount];
  for (int i = 0; i < kDocTabCount; ++i) tabs[i] = TabEntry{DOC_TAB_RIGHT, '-', (i + 1) << 16, ',', static_cast<uint8_t>(i)};
  TabEntry before[kDocTabCount];
  memcpy(before, tabs, sizeof(tabs));
  DocumentExportBlock block = {};
  block.errorRef = &error;
  block.outputFileRef = &handle;
  block.tabsRef = tabs;
  block.selector = DOC_EXPORT_START;
  ::Export(&block);
  block.selector = DOC_EXPORT_FREE;
  ::Export(&block);
  _lclose(file);
  EXPECT_EQ(memcmp(before, tabs, sizeof(tabs)), 0);
  EXPECT_EQ(error, 0);
}

}  // namespace

namespace {

// A header, footer or note is one group whose length is 16 bits: a story
// that outgrows it cannot be written, and the export says so instead of
// leaving a group whose length points into its own text.
TEST_F(Wp51WriterBytes, StoriesPastTheGroupLengthFail) {
  std::vector<ExportRun> huge(280, TextRun(std::string(250, 'h')));  // 70000 characters
  std::vector<ExportRun> fits(250, TextRun(std::string(250, 'f')));  // 62500
  struct Case {
    int16_t kind;
    const std::vector<ExportRun>* runs;
    int16_t error;
    const char* said;  // the message's start, naming the story and the limit
  };
  const Case cases[] = {{3, &huge, DOC_ERR_BAD_FILE, "header 3 is too long for a WordPerfect 5.1 file: a header, footer or note is one group of at most 65,535 bytes"},
                        {DOC_STORY_NOTE, &huge, DOC_ERR_BAD_FILE, "note 1 is too long"},
                        {3, &fits, 0, ""},
                        {DOC_STORY_NOTE, &fits, 0, ""}};
  for (const Case& c : cases) {
    std::vector<ExportRun> runs = *c.runs;
    std::vector<ExportStory> stories = {ExportStory{c.kind, runs}, ExportStory{DOC_STORY_MAIN, {TextRun("x\x05")}}};
    std::string path = dir_.File("big.wp");
    StandInEchoMessageBoxes(FALSE);
    StandInClearMessageBoxes();
    EXPECT_EQ(wp51test::ExportWpFile(path, stories), c.error) << c.kind << " " << runs.size();
    StandInMessageBox box = {};
    const bool said = StandInGetMessageBox(0, &box);
    StandInEchoMessageBoxes(TRUE);
    EXPECT_EQ(said, c.error != 0) << c.kind;
    if (c.error != 0) {
      EXPECT_EQ(std::string(box.text).rfind(c.said, 0), 0u) << box.text;
      continue;
    }
    wp51test::RecordedDocument doc = wp51test::ImportWpFile(path);
    const wp51test::RecordedStory* story = doc.Find(c.kind);
    ASSERT_NE(story, nullptr) << c.kind;
    EXPECT_EQ(story->Text().size(), 62500u) << c.kind;
  }
}

}  // namespace

namespace {

// The export protocol request by request, as a host that does not keep the
// calling order would send it; the file is read back when it is done.
class RawExport {
 public:
  explicit RawExport(const std::string& path) : path_(path), file_(_lcreat(path.c_str(), 0)), host_(file_) {}
  bool opened() const { return file_ != HFILE_ERROR; }
  void Request(int32_t selector, int16_t kind, const std::string& run = "") {
    if (selector == DOC_EXPORT_RUN) host_.SetRun(TextRun(run));
    host_.Request(selector, kind);
  }
  // Finishes, releases and closes; the error behind errorRef, and the file
  // as the reader gives it.
  int16_t Finish(wp51test::RecordedDocument* doc) {
    host_.Request(DOC_EXPORT_FINISH, DOC_STORY_MAIN);
    host_.Request(DOC_EXPORT_FREE, DOC_STORY_MAIN);
    _lclose(file_);
    *doc = wp51test::ImportWpFile(path_);
    return host_.error();
  }

 private:
  std::string path_;
  HFILE file_;
  wp51test::ExportHost host_;
};

// A host that starts a note without ending the one before: the open note
// ends there, so both notes come in at their references and nothing of the
// notes written ahead is left behind the text.
TEST_F(Wp51WriterBytes, ANoteStartedWhileAnotherIsOpenEndsIt) {
  RawExport host(dir_.File("notes.wp"));
  ASSERT_TRUE(host.opened());
  host.Request(DOC_EXPORT_START, DOC_STORY_MAIN);
  host.Request(DOC_EXPORT_NOTE, DOC_STORY_NOTE);
  host.Request(DOC_EXPORT_RUN, DOC_STORY_NOTE, "first note, the longer of the two");
  host.Request(DOC_EXPORT_NOTE, DOC_STORY_NOTE);
  host.Request(DOC_EXPORT_RUN, DOC_STORY_NOTE, "second");
  host.Request(DOC_EXPORT_NOTE_END, DOC_STORY_NOTE);
  host.Request(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN);
  host.Request(DOC_EXPORT_RUN, DOC_STORY_MAIN, "a\x05z\x05.");
  wp51test::RecordedDocument doc;
  EXPECT_EQ(host.Finish(&doc), 0);
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  EXPECT_EQ(wp51test::PlainText(*doc.Find(DOC_STORY_MAIN)), "a[1]z[2].");
  ASSERT_NE(doc.Find(DOC_STORY_NOTE, 1), nullptr);
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 0)->Text(), "first note, the longer of the two");
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 1)->Text(), "second");
}

// Likewise a header or footer the host never ends: the next story's start
// (or the finish) ends its group, with the subfunction it began with, so
// every story keeps its own text and the main text stays the main text.
TEST_F(Wp51WriterBytes, AHeaderLeftOpenEndsAtTheNextStory) {
  RawExport host(dir_.File("headers.wp"));
  ASSERT_TRUE(host.opened());
  host.Request(DOC_EXPORT_START, DOC_STORY_MAIN);
  host.Request(DOC_EXPORT_HEADER_FOOTER_FIRST, 3);
  host.Request(DOC_EXPORT_RUN, 3, "every page");
  host.Request(DOC_EXPORT_HEADER_FOOTER_FIRST + 5, 6);
  host.Request(DOC_EXPORT_RUN, 6, "footer");
  // Its end names another kind: the group still closes as it began.
  host.Request(DOC_EXPORT_HEADER_FOOTER_END_FIRST, 2);
  host.Request(DOC_EXPORT_HEADER_FOOTER_FIRST + 1, 2);
  host.Request(DOC_EXPORT_RUN, 2, "odd pages");
  host.Request(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN);
  host.Request(DOC_EXPORT_RUN, DOC_STORY_MAIN, "body");
  wp51test::RecordedDocument doc;
  EXPECT_EQ(host.Finish(&doc), 0);
  ASSERT_EQ(doc.openError, 0);
  ASSERT_NE(doc.Find(3), nullptr);
  ASSERT_NE(doc.Find(6), nullptr);
  ASSERT_NE(doc.Find(2), nullptr);
  EXPECT_EQ(doc.Find(3)->Text(), "every page");
  EXPECT_EQ(doc.Find(6)->Text(), "footer");
  EXPECT_EQ(doc.Find(2)->Text(), "odd pages");
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  EXPECT_EQ(doc.Find(DOC_STORY_MAIN)->Text(), "body");
}

}  // namespace

namespace {

// Note texts are written ahead and the main text is written over them, so
// a header or footer that starts after a note would be lost: the writer
// refuses it and writes nothing of it (nor of any later run).
TEST_F(Wp51WriterBytes, AHeaderAfterANoteIsRefused) {
  for (bool endNote : {true, false}) {
    std::string path = dir_.File("late-header.wp");
    RawExport host(path);
    ASSERT_TRUE(host.opened());
    host.Request(DOC_EXPORT_START, DOC_STORY_MAIN);
    host.Request(DOC_EXPORT_NOTE, DOC_STORY_NOTE);
    host.Request(DOC_EXPORT_RUN, DOC_STORY_NOTE, "the note");
    if (endNote) host.Request(DOC_EXPORT_NOTE_END, DOC_STORY_NOTE);
    host.Request(DOC_EXPORT_HEADER_FOOTER_FIRST + 2, 3);
    host.Request(DOC_EXPORT_RUN, 3, "late header");
    host.Request(DOC_EXPORT_HEADER_FOOTER_END_FIRST + 2, 3);
    host.Request(DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN);
    host.Request(DOC_EXPORT_RUN, DOC_STORY_MAIN, "body\x05");
    wp51test::RecordedDocument doc;
    EXPECT_EQ(host.Finish(&doc), DOC_ERR_BAD_FILE) << endNote;
    Bytes bytes = testsupport::ReadFileBytes(path);
    EXPECT_FALSE(Has(bytes, {0xD5})) << endNote;
    EXPECT_FALSE(Has(bytes, {'l', 'a', 't', 'e'})) << endNote;
  }
}

}  // namespace
