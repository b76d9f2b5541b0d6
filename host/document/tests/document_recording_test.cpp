// The import printer prints runs as they come and holds only a note whose
// mark has not come yet: what it writes must read exactly as the whole
// document printed at once, also where its pending bytes were written
// away in between.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/document/document_recording.h"

namespace {

struct FakeRun {
  std::string text;
  std::string mark;  // the note mark buffer's content
  int32_t flags = 0;
  bool tabs = false;
};

struct FakeStory {
  int16_t kind;
  std::vector<FakeRun> runs;
};

// Prints the stories through a printer into a temporary file and returns
// what was written.
std::string Printed(DocumentPrintForm form, const std::vector<FakeStory>& stories) {
  FILE* file = tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return std::string();
  std::vector<char> text(1024);
  ParagraphRecord paragraph{};
  TabEntry tabs[kDocTabCount] = {};
  uint8_t noteMark[256] = {};
  DocumentImportBlock block;
  memset(&block, 0, sizeof block);
  block.textBuffer = text.data();
  block.paragraph = &paragraph;
  block.tabs = tabs;
  block.noteMark = noteMark;
  block.fontSize = 12;
  strcpy(block.faceName, "Arial");
  DocumentPrinter printer;
  StartPrinting(&printer, form, file);
  PrintPageSetup(&printer, block);
  for (const FakeStory& story : stories) {
    PrintStoryStart(&printer, story.kind);
    for (const FakeRun& run : story.runs) {
      memcpy(block.textBuffer, run.text.data(), run.text.size());
      block.charCount = static_cast<int32_t>(run.text.size());
      block.charFlags = run.flags;
      noteMark[0] = static_cast<uint8_t>(run.mark.size());
      memcpy(noteMark + 1, run.mark.data(), run.mark.size());
      tabs[0] = TabEntry{DOC_TAB_LEFT, ' ', run.tabs ? 36 << 16 : -1, '.', 0};
      tabs[1].tabPosition = -1;
      PrintRun(&printer, block);
    }
    PrintStoryEnd(&printer);
  }
  EXPECT_TRUE(FinishPrinting(&printer));
  std::string out;
  rewind(file);
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, got);
  fclose(file);
  return out;
}

const char kPage[] =
    "page margins=0,0,0,0 gap=0 columns=0 first-page=0 first-note=0\n"
    "settings 0,0,0,0,0,0,0,0\n"
    "geometry none\n";
const char kParagraph[] = "  paragraph indents=0,0,0 line=0 points before=0 points after=0 points\n";

std::string RunLines(const std::string& quoted, const char* flags = "none") {
  return "run \"" + quoted + "\" size=12 face=\"Arial\" family=0x00 color=white flags=" + flags + " align=left\n" +
         kParagraph;
}

TEST(DocumentPrinter, ANoteIsListedWithTheMarkOfALaterRunBeforeItsRuns) {
  const std::string ref(1, static_cast<char>(DOC_TXT_NOTE_REF_IN_NOTE));
  std::vector<FakeStory> stories = {
      {DOC_STORY_HEADER_FIRST, {{"head", "", 0, true}}},
      {DOC_STORY_MAIN, {{"body", "", 0, false}, {"text" + ref, "*", 0, false}}},
      // A run without the reference leaves its buffer's mark unused; the
      // first run with a reference and a mark names the note.
      {DOC_STORY_NOTE, {{"lead ", "x", 0, true}, {ref + " note", "*", DOC_CHAR_BOLD, false}, {ref, "y", 0, false}}},
      {DOC_STORY_NOTE, {{"numbered", "", 0, false}}},
  };
  EXPECT_EQ(Printed(PRINT_LISTING, stories),
            std::string(kPage) + "story header 1\n" + RunLines("head") + "  tabs 36,left\n" + "story main\n" +
                RunLines("body") + "  tabs\n" + RunLines("text\\x03") + "story note mark=\"*\"\n" + RunLines("lead ") +
                "  tabs 36,left\n" + RunLines("\\x03 note", "bold") + "  tabs\n" + RunLines("\\x03") +
                "story note mark=\"\"\n" + RunLines("numbered"));
}

TEST(DocumentPrinter, PlainTextIsTheMainTextThenEachNoteOnItsOwnLine) {
  // Runs long enough that the printer writes its pending bytes away in
  // between: a note after a written-away line end must not add another.
  std::string line(999, 'a');
  line += '\r';
  std::vector<FakeRun> many(200, FakeRun{line, "", 0, false});
  std::vector<FakeRun> unended(200, FakeRun{std::string(1000, 'b'), "", 0, false});
  struct Case {
    const char* what;
    std::vector<FakeStory> stories;
    std::string want;
  } cases[] = {
      {"headers are left out; a note after an unended line starts a new one",
       {{DOC_STORY_FOOTER_FIRST, {{"foot\r", "", 0, false}}},
        {DOC_STORY_MAIN, {{"one\ttwo\x01", "", 0, false}}},
        {DOC_STORY_NOTE, {{"\x80note", "", 0, false}}},
        {DOC_STORY_NOTE, {}},
        {DOC_STORY_NOTE, {{"last\r", "", 0, false}}}},
       "one\ttwo\n\xE2\x82\xACnote\nlast\n"},
      {"nothing at all prints nothing", {{DOC_STORY_MAIN, {}}}, ""},
      {"long main text ending in a line end, then a note",
       {{DOC_STORY_MAIN, many}, {DOC_STORY_NOTE, {{"n", "", 0, false}}}},
       [&] {
         std::string want;
         for (int i = 0; i < 200; ++i) want += std::string(999, 'a') + "\n";
         return want + "n\n";
       }()},
      {"long main text without a line end, then a note",
       {{DOC_STORY_MAIN, unended}, {DOC_STORY_NOTE, {{"n", "", 0, false}}}},
       std::string(200000, 'b') + "\nn\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string got = Printed(PRINT_PLAIN_TEXT, c.stories);
    EXPECT_EQ(got.size(), c.want.size());
    EXPECT_TRUE(got == c.want);
  }
  // Runs that end alternately with and without a line end, the last with
  // one, in every count up to a few writes: whichever run's bytes are
  // written away, the note follows that line end directly.
  for (int count = 1; count < 200; ++count) {
    SCOPED_TRACE(count);
    std::vector<FakeRun> runs;
    std::string want;
    for (int i = 0; i < count; ++i) {
      bool ends = (count - i) % 2 == 1;
      runs.push_back(FakeRun{std::string(999, 'c') + (ends ? "\r" : "d"), "", 0, false});
      want += std::string(999, 'c') + (ends ? "\n" : "d");
    }
    std::string got = Printed(PRINT_PLAIN_TEXT, {{DOC_STORY_MAIN, runs}, {DOC_STORY_NOTE, {{"n", "", 0, false}}}});
    if (got != want + "n\n") {
      ADD_FAILURE() << "the note's line does not follow the main text as it should";
      break;
    }
  }
}

TEST(DocumentPrinter, AFailedWriteIsReported) {
  FILE* full = fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  DocumentPrinter printer;
  StartPrinting(&printer, PRINT_PLAIN_TEXT, full);
  std::vector<char> text(1000, 'x');
  DocumentImportBlock block;
  memset(&block, 0, sizeof block);
  block.textBuffer = text.data();
  block.charCount = 1000;
  PrintStoryStart(&printer, DOC_STORY_MAIN);
  for (int i = 0; i < 200; ++i) PrintRun(&printer, block);
  PrintStoryEnd(&printer);
  bool finished = FinishPrinting(&printer);
  bool closed = fclose(full) == 0;
  EXPECT_FALSE(finished && closed);
  EXPECT_FALSE(finished);
}

}  // namespace
