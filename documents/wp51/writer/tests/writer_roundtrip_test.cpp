// Documents written through the export protocol and read back: by this
// translator's own reader (text, attributes, colours, spacing, notes with
// their marks, headers and footers kept apart) and by independent readers
// (libwpd's wpd2text and wpd2raw, LibreOffice).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "testsupport/text_words.h"
#include "documents/wp51/format/wp_units.h"
#include "documents/wp51/tests/support/ansi_text.h"
#include "documents/wp51/tests/support/recording_host.h"

namespace {

using wp51test::ExportRun;
using wp51test::ExportSetup;
using wp51test::ExportStory;
using wp51test::RecordedDocument;

using wp51test::TextRun;

// A document with a header, an even-page header, a footer, two notes (one
// with a custom mark) and formatted main text.
std::vector<ExportStory> SampleDocument() {
  ExportStory header{1, {TextRun("Even header\r")}};
  ExportStory header2{2, {TextRun("Odd header\r")}};
  ExportStory footer{6, {TextRun("Page footer\r")}};
  ExportStory note1{DOC_STORY_NOTE, {TextRun("\x03"), TextRun(" First note text.\r")}};
  ExportStory note2{DOC_STORY_NOTE, {TextRun("\x03"), TextRun(" Second note.\r")}};
  ExportRun red = TextRun("red words ");
  red.color = DOC_COLOR_RED;
  ExportRun spaced = TextRun("Double spaced paragraph.\r");
  spaced.paragraph.lineSpacing = 1 << 16;
  ExportRun ref1 = TextRun("\x05", DOC_CHAR_SUPERSCRIPT);
  ExportRun ref2 = TextRun("\x05", DOC_CHAR_SUPERSCRIPT);
  ref2.noteMark = "*";
  ExportStory main{DOC_STORY_MAIN,
                   {TextRun("Plain start, "), TextRun("bold", DOC_CHAR_BOLD), TextRun(" and "), TextRun("italic", DOC_CHAR_ITALIC),
                    TextRun(" then "), red, TextRun("caf\xE9 na\xEFve"), ref1, TextRun(" after the note.\r"), spaced,
                    TextRun("Second"), ref2, TextRun(" with a mark.\r")}};
  return {header, header2, footer, note1, note2, main};
}

class Wp51WriterRoundTrip : public ::testing::Test {
 protected:
  std::string Write(const std::vector<ExportStory>& stories) {
    std::string path = dir_.File("out.wp");
    EXPECT_EQ(wp51test::ExportWpFile(path, stories), 0);
    return path;
  }
  testsupport::TempDir dir_;
};

// In columns the host's page break is written as a hard page, which
// WordPerfect takes as the column's end: it reads back as a paragraph end
// and a column break, and so does the host's own column break. A second
// trip changes nothing.
TEST_F(Wp51WriterRoundTrip, BreaksInColumnsPartTheWordsAndSettleAfterOneTrip) {
  ExportSetup columns;
  columns.columns = 2;
  struct Case {
    const char* written;
    const char* readBack;
  };
  const Case kCases[] = {
      {"Page break next\x0CSize 36\r", "Page break next\r\x0BSize 36\r"},
      {"Column\x0B" "break\r", "Column\r\x0B" "break\r"},
      {"Ended\r\x0Bparagraph\r", "Ended\r\x0Bparagraph\r"},
  };
  for (const Case& c : kCases) {
    std::string text = c.written;
    for (int trip = 1; trip <= 2; ++trip) {
      std::string path = dir_.File("columns.wp");
      ASSERT_EQ(wp51test::ExportWpFile(path, {ExportStory{DOC_STORY_MAIN, {TextRun(text)}}}, columns), 0);
      RecordedDocument doc = wp51test::ImportWpFile(path);
      ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
      text = doc.Find(DOC_STORY_MAIN)->Text();
      EXPECT_EQ(text, c.readBack) << c.written << " trip " << trip;
    }
  }
}

// Points in whole units (a unit is 3/50 point; 3 points are 50) read back as
// exactly themselves: tab stops, indents and line heights do not drift.
TEST_F(Wp51WriterRoundTrip, MeasuresInWholeUnitsReadBackExactly) {
  const int32_t kPoints[] = {36, 396, 684, 999, 1965};
  ExportRun run = TextRun("Tabbed\r");
  for (int32_t points : kPoints) run.tabs.push_back(TabEntry{DOC_TAB_LEFT, ' ', points << 16, '.', 0});
  run.paragraph.leftIndent = 396 << 16;
  run.paragraph.rightIndent = 93 << 16;
  run.paragraph.lineSpacing = 15 << 16;
  run.paragraph.lineSpacingUnit = DOC_UNIT_POINTS;
  RecordedDocument doc = wp51test::ImportWpFile(Write({ExportStory{DOC_STORY_MAIN, {run}}}));
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  const wp51test::RecordedRun& back = doc.Find(DOC_STORY_MAIN)->runs.front();
  for (size_t i = 0; i < std::size(kPoints); ++i) {
    const int32_t position = back.tabs[i].tabPosition;  // packed: read apart
    EXPECT_EQ(position, kPoints[i] << 16) << kPoints[i];
  }
  EXPECT_EQ(+back.paragraph.leftIndent, 396 << 16);
  EXPECT_EQ(+back.paragraph.rightIndent, 93 << 16);
  EXPECT_EQ(+back.paragraph.lineSpacing, 15 << 16);
  // One unit is 3932.16/65536 point: each reads back within half of 1/65536.
  for (int32_t units : {1, 7, 1199, 32767, -1, -600}) {
    int32_t fixed = WpUnitsToFixed(units);
    EXPECT_NEAR(fixed, units * 3932.16, 0.5) << units;
    EXPECT_EQ(FixedToWpUnits(fixed), units) << units;
  }
}

TEST_F(Wp51WriterRoundTrip, OwnReaderKeepsTextFormatsNotesAndStories) {
  RecordedDocument doc = wp51test::ImportWpFile(Write(SampleDocument()));
  ASSERT_EQ(doc.openError, 0);
  ASSERT_EQ(doc.matched, 1);
  const auto* main = doc.Find(DOC_STORY_MAIN);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(wp51test::PlainText(*main),
            "Plain start, bold and italic then red words caf\xE9 na\xEFve[1] after the note.\n"
            "Double spaced paragraph.\nSecond[2] with a mark.\n");
  bool sawBold = false, sawItalic = false, sawRed = false, sawSpacing = false;
  std::vector<std::string> marks;
  for (const auto& run : main->runs) {
    if (run.text == "bold") sawBold = run.flags == DOC_CHAR_BOLD;
    if (run.text == "italic") sawItalic = run.flags == DOC_CHAR_ITALIC;
    if (run.text == "red words ") sawRed = run.color == DOC_COLOR_RED;
    if (run.text.rfind("Double", 0) == 0) {
      sawSpacing = run.paragraph.lineSpacing == (1 << 16) && run.paragraph.lineSpacingUnit == DOC_UNIT_LINES;
    }
    if (run.text == "\x05") marks.push_back(run.noteMark);
  }
  EXPECT_TRUE(sawBold);
  EXPECT_TRUE(sawItalic);
  EXPECT_TRUE(sawRed);
  EXPECT_TRUE(sawSpacing);
  EXPECT_EQ(marks, (std::vector<std::string>{"", "*"}));

  ASSERT_NE(doc.Find(DOC_STORY_NOTE, 0), nullptr);
  ASSERT_NE(doc.Find(DOC_STORY_NOTE, 1), nullptr);
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 0)->Text(), "\x03 First note text.\r");
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, 1)->Text(), "\x03 Second note.\r");
  // Header kinds come back as they went: odd and even pages stay apart.
  ASSERT_NE(doc.Find(1), nullptr);
  ASSERT_NE(doc.Find(2), nullptr);
  ASSERT_NE(doc.Find(6), nullptr);
  EXPECT_EQ(doc.Find(1)->Text(), "Even header\r");
  EXPECT_EQ(doc.Find(2)->Text(), "Odd header\r");
  EXPECT_EQ(doc.Find(6)->Text(), "Page footer\r");
  EXPECT_EQ(+doc.afterOpen.docSettings[DOC_SETTING_FACING_PAGES], 1);
}

TEST_F(Wp51WriterRoundTrip, LibwpdReadsTheTextNotesAndHeaders) {
  SKIP_WITHOUT_TOOL("wpd2text");
  SKIP_WITHOUT_TOOL("wpd2raw");
  std::string path = Write(SampleDocument());
  std::string text, raw;
  ASSERT_TRUE(testsupport::RunToolCollecting({"wpd2text", path}, &text).ok());
  ASSERT_TRUE(testsupport::RunToolCollecting({"wpd2raw", path}, &raw).ok());
  EXPECT_NE(text.find("Plain start, bold and italic then red words caf\xC3\xA9 na\xC3\xAFve"), std::string::npos) << text;
  EXPECT_NE(text.find("after the note."), std::string::npos) << text;
  EXPECT_NE(text.find("Double spaced paragraph."), std::string::npos) << text;
  EXPECT_NE(text.find("Second"), std::string::npos) << text;
  // The structure: notes at their references with their text, headers and a footer.
  EXPECT_NE(raw.find("openFootnote"), std::string::npos) << raw;
  EXPECT_NE(raw.find("First note text."), std::string::npos) << raw;
  EXPECT_NE(raw.find("Second note."), std::string::npos) << raw;
  size_t even = raw.find("openHeader(librevenge:occurrence: even)");
  size_t odd = raw.find("openHeader(librevenge:occurrence: odd)");
  ASSERT_NE(even, std::string::npos) << raw;
  ASSERT_NE(odd, std::string::npos) << raw;
  EXPECT_EQ(raw.find("insertText(text: Even header)", even), raw.find("insertText", even)) << raw;
  EXPECT_EQ(raw.find("insertText(text: Odd header)", odd), raw.find("insertText", odd)) << raw;
  EXPECT_NE(raw.find("Page footer"), std::string::npos) << raw;
  EXPECT_NE(raw.find("font-weight: bold"), std::string::npos) << raw;
  EXPECT_NE(raw.find("font-style: italic"), std::string::npos) << raw;
}

TEST_F(Wp51WriterRoundTrip, LibreOfficeReadsTheText) {
  SKIP_WITHOUT_TOOL("soffice");
  std::string path = Write(SampleDocument());
  testsupport::TempDir profile;
  testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({path}, "txt", dir_.path(), profile.path());
  ASSERT_TRUE(run.ok()) << run.errors;
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(dir_.File("out.txt"));
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Plain start, bold and italic then red words caf\xC3\xA9 na\xC3\xAFve"), std::string::npos) << text;
  EXPECT_NE(text.find("after the note."), std::string::npos) << text;
  EXPECT_NE(text.find("Double spaced paragraph."), std::string::npos) << text;
  EXPECT_NE(text.find("with a mark."), std::string::npos) << text;
}

}  // namespace

namespace {

// More notes than either note table first holds (64), with note texts that
// together pass the output buffer many times: every note comes back at its
// reference with its own text, through this reader and through libwpd.
TEST_F(Wp51WriterRoundTrip, ManyLongNotesKeepTheirPlaces) {
  constexpr int kNotes = 70;
  std::vector<ExportStory> stories;
  std::vector<ExportRun> mainRuns;
  std::string expectedMain;
  for (int i = 0; i < kNotes; ++i) {
    // A run holds at most 256 characters: the text comes in three.
    std::string letters(200, static_cast<char>('a' + i % 26));
    stories.push_back(ExportStory{DOC_STORY_NOTE, {TextRun("\x03"), TextRun(" note " + std::to_string(i) + " "),
                                                   TextRun(letters), TextRun(letters), TextRun(letters + "\r")}});
    std::string words = "word" + std::to_string(i);
    mainRuns.push_back(TextRun(words));
    mainRuns.push_back(TextRun("\x05", DOC_CHAR_SUPERSCRIPT));
    expectedMain += words + "[" + std::to_string(i + 1) + "]";
  }
  mainRuns.push_back(TextRun(" end.\r"));
  expectedMain += " end.\n";
  stories.push_back(ExportStory{DOC_STORY_MAIN, mainRuns});
  std::string path = Write(stories);

  RecordedDocument doc = wp51test::ImportWpFile(path);
  ASSERT_EQ(doc.openError, 0);
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  EXPECT_EQ(wp51test::PlainText(*doc.Find(DOC_STORY_MAIN)), expectedMain);
  for (int i = 0; i < kNotes; ++i) {
    const wp51test::RecordedStory* note = doc.Find(DOC_STORY_NOTE, i);
    ASSERT_NE(note, nullptr) << i;
    EXPECT_EQ(note->Text(), "\x03 note " + std::to_string(i) + " " + std::string(600, static_cast<char>('a' + i % 26)) + "\r") << i;
  }
  EXPECT_EQ(doc.Find(DOC_STORY_NOTE, kNotes), nullptr);

  if (!testsupport::FindTool("wpd2raw").empty()) {
    std::string raw;
    ASSERT_TRUE(testsupport::RunToolCollecting({"wpd2raw", path}, &raw).ok());
    size_t at = 0;
    for (int i = 0; i < kNotes; ++i) {
      at = raw.find("openFootnote", at);
      ASSERT_NE(at, std::string::npos) << i;
      size_t text = raw.find("note " + std::to_string(i) + " " + std::string(600, static_cast<char>('a' + i % 26)), at);
      EXPECT_LT(text, raw.find("closeFootnote", at)) << i;
      ++at;
    }
  }
}

}  // namespace

namespace {

// What a header or footer group sets holds inside that group only: the main
// text after it writes its own spacing, tabs and line height again, even
// when they equal the header's.
TEST_F(Wp51WriterRoundTrip, FormatsSetInAStoryDoNotLeakIntoTheNext) {
  ExportRun spaced = TextRun("Spaced with tabs\r");
  spaced.paragraph.lineSpacing = 1 << 16;  // double
  spaced.tabs = {TabEntry{DOC_TAB_RIGHT, ' ', 100 << 16, '.', 0}};
  ExportRun tall = TextRun("Tall lines\r");
  tall.paragraph.lineSpacing = 20 << 16;
  tall.paragraph.lineSpacingUnit = DOC_UNIT_POINTS;
  for (const ExportRun& run : {spaced, tall}) {
    RecordedDocument doc = wp51test::ImportWpFile(
        Write({ExportStory{3, {run}}, ExportStory{DOC_STORY_NOTE, {TextRun("\x03"), run}},
               ExportStory{DOC_STORY_MAIN, {run, TextRun("\x05")}}}));
    ASSERT_EQ(doc.openError, 0);
    for (int16_t kind : {int16_t{3}, int16_t{DOC_STORY_NOTE}, int16_t{DOC_STORY_MAIN}}) {
      const wp51test::RecordedStory* story = doc.Find(kind);
      ASSERT_NE(story, nullptr) << kind;
      const wp51test::RecordedRun* text = nullptr;
      for (const auto& r : story->runs) {
        if (r.text.rfind(run.text.substr(0, 4), 0) == 0) text = &r;
      }
      ASSERT_NE(text, nullptr) << run.text << " in story " << kind;
      // Within a unit (1/1200 inch) of what went out.
      EXPECT_NEAR(text->paragraph.lineSpacing, run.paragraph.lineSpacing, 3932) << run.text << " in story " << kind;
      EXPECT_EQ(+text->paragraph.lineSpacingUnit, +run.paragraph.lineSpacingUnit) << run.text << " in story " << kind;
      if (!run.tabs.empty()) {
        EXPECT_EQ(text->tabs[0].tabType, DOC_TAB_RIGHT) << "story " << kind;
        EXPECT_NEAR(text->tabs[0].tabPosition, 100 << 16, 3932) << "story " << kind;
        EXPECT_EQ(+text->tabs[1].tabPosition, -1) << "story " << kind;
      }
    }
  }
}

}  // namespace

namespace {

// LibreOffice's HTML export of what we write holds the stories around the
// main text: the headers and footer with their text, and each note's text
// after its reference.
TEST_F(Wp51WriterRoundTrip, LibreOfficeReadsTheHeadersFooterAndNotes) {
  SKIP_WITHOUT_TOOL("soffice");
  std::string path = Write(SampleDocument());
  testsupport::TempDir profile;
  testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({path}, "html", dir_.path(), profile.path());
  ASSERT_TRUE(run.ok()) << run.errors;
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(dir_.File("out.html"));
  // The text without its markup, in words: HTML breaks its lines anywhere.
  std::string html;
  bool inTag = false;
  for (uint8_t c : bytes) {
    if (c == '<') inTag = true;
    if (!inTag) html += static_cast<char>(c);
    if (c == '>') inTag = false;
  }
  html = testsupport::Words(html);
  for (const char* text : {"Odd header", "Page footer", "First note text.", "Second note.", "after the note."}) {
    EXPECT_NE(html.find(text), std::string::npos) << text << " in\n" << html;
  }
  // Each note's text comes after the main text that refers to it.
  EXPECT_LT(html.find("after the note."), html.find("First note text.")) << html;
}

}  // namespace

namespace {

// What the writer writes must read back: values past what the file's
// fields hold are clamped to the largest that reads back, not wrapped into
// another value (or a negative one), and strikeout comes back.
TEST_F(Wp51WriterRoundTrip, ValuesReadBackWithinWhatTheFileHolds) {
  ExportSetup setup;
  setup.marginTop = 5000 << 16;
  setup.marginBottom = 1000 << 16;
  ExportRun huge = TextRun("huge", DOC_CHAR_STRIKEOUT);
  huge.quarterPoints = 2000 * 4;
  huge.paragraph.leftIndent = 5000 << 16;
  huge.tabs = {TabEntry{DOC_TAB_LEFT, ' ', 3000 << 16, '.', 0}};
  ExportRun tall = TextRun("tall");
  tall.quarterPoints = 24 * 4;
  tall.paragraph.lineSpacing = 2000 << 16;
  tall.paragraph.lineSpacingUnit = DOC_UNIT_POINTS;
  ExportRun spaced = TextRun("spaced");
  spaced.quarterPoints = 8 * 4;
  spaced.paragraph.lineSpacing = 255 << 16;
  std::string path = dir_.File("out.wp");
  ASSERT_EQ(wp51test::ExportWpFile(path, {ExportStory{DOC_STORY_MAIN, {huge, tall, spaced}}}, setup), 0);
  RecordedDocument doc = wp51test::ImportWpFile(path);
  ASSERT_EQ(doc.openError, 0);
  const int32_t kLargest = WpUnitsToFixed(kWpMaxPositionUnits);  // about 1966 points
  EXPECT_EQ(+doc.afterOpen.marginTop, kLargest);
  EXPECT_EQ(+doc.afterOpen.marginBottom, WpUnitsToFixed(FixedToWpUnits(1000 << 16)));
  const wp51test::RecordedStory* main = doc.Find(DOC_STORY_MAIN);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->runs.size(), 3u);
  const wp51test::RecordedRun& h = main->runs[0];
  EXPECT_EQ(h.flags, DOC_CHAR_STRIKEOUT);
  EXPECT_EQ(h.fontSize, 1310);  // 65535 / 50 points
  EXPECT_GT(h.paragraph.leftIndent, 1900 << 16);
  EXPECT_EQ(+h.tabs[0].tabPosition, kLargest);
  EXPECT_EQ(main->runs[1].flags, 0);
  EXPECT_EQ(main->runs[1].fontSize, 24);
  EXPECT_EQ(main->runs[1].paragraph.lineSpacing, 720 << 16);
  EXPECT_EQ(+main->runs[1].paragraph.lineSpacingUnit, DOC_UNIT_POINTS);
  EXPECT_EQ(main->runs[2].fontSize, 8);
  EXPECT_EQ(main->runs[2].paragraph.lineSpacing, 44 << 16);
  EXPECT_EQ(+main->runs[2].paragraph.lineSpacingUnit, DOC_UNIT_LINES);

  // A tab stop past the largest position once the base left margin is
  // added, and first page and note numbers below 1.
  ExportSetup based;
  based.marginLeft = 1000 << 16;
  based.firstPageNumber = -5;
  based.firstNoteNumber = 0;
  ExportRun tabbed = TextRun("tabbed");
  tabbed.tabs = {TabEntry{DOC_TAB_LEFT, ' ', 1500 << 16, '.', 0}};
  ASSERT_EQ(wp51test::ExportWpFile(path, {ExportStory{DOC_STORY_MAIN, {tabbed}}}, based), 0);
  RecordedDocument back = wp51test::ImportWpFile(path);
  ASSERT_NE(back.Find(DOC_STORY_MAIN), nullptr);
  EXPECT_EQ(+back.Find(DOC_STORY_MAIN)->runs[0].tabs[0].tabPosition, kLargest);
  EXPECT_EQ(+back.afterOpen.firstPageNumber, 1);
  EXPECT_EQ(+back.afterOpen.firstNoteNumber, 1);

  // 24 columns (the most the writer writes) read back as the reader's 10.
  ExportSetup columns;
  columns.columns = 24;
  ASSERT_EQ(wp51test::ExportWpFile(path, {ExportStory{DOC_STORY_MAIN, {TextRun("x")}}}, columns), 0);
  EXPECT_EQ(wp51test::ImportWpFile(path).afterOpen.columnCount, 10);
}

}  // namespace

namespace {

// Every ANSI character from 0x80 to 0xFF, one to a paragraph, written and
// read by wpd2text: each shows as itself, or as the named stand-in where
// WordPerfect 5.1 has no such character. Each one libwpd shows as itself
// also comes back through this translator's reader.
TEST_F(Wp51WriterRoundTrip, EveryAnsiCharacterReadsInLibwpdAsWritten) {
  SKIP_WITHOUT_TOOL("wpd2text");
  std::string text;
  for (int c = 0x80; c <= 0xFF; ++c) {
    text += '<';
    text += static_cast<char>(c);
    text += ">\r";
  }
  std::vector<ExportRun> runs;
  for (size_t at = 0; at < text.size(); at += 200) runs.push_back(TextRun(text.substr(at, 200)));
  std::string path = Write({ExportStory{DOC_STORY_MAIN, runs}});
  std::string libwpd;
  ASSERT_TRUE(testsupport::RunToolCollecting({"wpd2text", path}, &libwpd).ok());
  RecordedDocument doc = wp51test::ImportWpFile(path);
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  std::istringstream theirs(libwpd), ours(wp51test::PlainText(*doc.Find(DOC_STORY_MAIN)));
  for (int c = 0x80; c <= 0xFF; ++c) {
    std::string their, our;
    ASSERT_TRUE(std::getline(theirs, their)) << std::hex << c;
    ASSERT_TRUE(std::getline(ours, our)) << std::hex << c;
    const std::string shown = wp51test::LibwpdShowsFor(static_cast<uint8_t>(c));
    EXPECT_EQ(their, "<" + shown + ">") << "0x" << std::hex << c;
    if (shown == wp51test::AnsiToUtf8(static_cast<uint8_t>(c))) {
      EXPECT_EQ(our, "<" + std::string(1, static_cast<char>(c)) + ">") << "0x" << std::hex << c;
    }
  }
}

}  // namespace

namespace {

struct SizedRun {
  const char* text;
  int16_t points;
  const char* face;
  uint8_t family;
};

const SizedRun kSizedRuns[] = {
    {"Normal words", 12, "Times New Roman", 0x10},
    {"Big words", 24, "Arial", 0x20},
    {"Small words", 8, "Garamond", 0x10},
};

std::string WriteSizedRuns(const std::string& path) {
  std::vector<ExportRun> runs;
  for (const SizedRun& r : kSizedRuns) {
    ExportRun run = TextRun(std::string(r.text) + "\r");
    run.quarterPoints = static_cast<int16_t>(r.points * 4);
    run.face = r.face;
    run.family = r.family;
    runs.push_back(run);
  }
  EXPECT_EQ(wp51test::ExportWpFile(path, {ExportStory{DOC_STORY_MAIN, runs}}), 0);
  return path;
}

// Font sizes and faces reach other readers: WordPerfect names each font
// group's font by its place in the document's font list, and libwpd (with
// LibreOffice on it) takes a font group only from a document that has one.
TEST_F(Wp51WriterRoundTrip, FontSizesAndFacesReachLibwpd) {
  SKIP_WITHOUT_TOOL("wpd2raw");
  std::string path = WriteSizedRuns(dir_.File("sized.wp"));
  std::string raw;
  ASSERT_TRUE(testsupport::RunToolCollecting({"wpd2raw", path}, &raw).ok());
  for (const SizedRun& r : kSizedRuns) {
    size_t text = raw.find(std::string("insertText(text: ") + r.text + ")");
    ASSERT_NE(text, std::string::npos) << raw;
    size_t span = raw.rfind("openSpan(", text);
    ASSERT_NE(span, std::string::npos) << raw;
    std::string format = raw.substr(span, raw.find('\n', span) - span);
    EXPECT_NE(format.find("fo:font-size: " + std::to_string(r.points) + ".0000pt"), std::string::npos) << format;
    EXPECT_NE(format.find(std::string("style:font-name: ") + r.face), std::string::npos) << format;
  }
  // This translator's reader takes the same sizes, and the faces by name.
  RecordedDocument doc = wp51test::ImportWpFile(path);
  const wp51test::RecordedStory* main = doc.Find(DOC_STORY_MAIN);
  ASSERT_NE(main, nullptr);
  for (const SizedRun& r : kSizedRuns) {
    bool found = false;
    for (const auto& run : main->runs) {
      if (run.text != r.text) continue;
      found = true;
      EXPECT_EQ(run.fontSize, r.points) << r.text;
      EXPECT_EQ(run.face, r.face) << r.text;
    }
    EXPECT_TRUE(found) << r.text;
  }
}

TEST_F(Wp51WriterRoundTrip, FontSizesAndFacesReachLibreOffice) {
  SKIP_WITHOUT_TOOL("soffice");
  std::string path = WriteSizedRuns(dir_.File("sized.wp"));
  testsupport::TempDir profile;
  testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({path}, "fodt", dir_.path(), profile.path());
  ASSERT_TRUE(run.ok()) << run.errors;
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(dir_.File("sized.fodt"));
  std::string fodt(bytes.begin(), bytes.end());
  for (const SizedRun& r : kSizedRuns) {
    // The span that holds the text, and its text style.
    size_t text = fodt.find(std::string(">") + r.text + "<");
    ASSERT_NE(text, std::string::npos) << r.text << " in\n" << fodt;
    size_t name = fodt.rfind("text:style-name=\"", text);
    ASSERT_NE(name, std::string::npos);
    name += 17;
    std::string style = fodt.substr(name, fodt.find('"', name) - name);
    size_t at = fodt.find("<style:style style:name=\"" + style + "\"");
    ASSERT_NE(at, std::string::npos) << style;
    std::string definition = fodt.substr(at, fodt.find("</style:style>", at) - at);
    EXPECT_NE(definition.find("fo:font-size=\"" + std::to_string(r.points) + "pt\""), std::string::npos) << r.text << ": " << definition;
    EXPECT_NE(definition.find(std::string("style:font-name=\"") + r.face + "\""), std::string::npos) << r.text << ": " << definition;
  }
}

}  // namespace
