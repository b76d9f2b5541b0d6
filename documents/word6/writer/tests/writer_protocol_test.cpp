// The writer's side of the export protocol: which requests it answers, what
// it buffers, what a call's copy keeps, and that it releases what it took.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "support/export_session.h"
#include "support/word_file.h"
#include "testsupport/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using word6test::ExportSession;
using word6test::RunFormat;
using word6test::WordFile;

TEST(ExportProtocol, AnswersAndReturnValues) {
  testsupport::TempDir dir;
  ExportSession session(dir.File("answers.doc"));
  struct Step {
    int32_t selector;
    int16_t storyKind;
    int32_t answer;  // the selector after the call
  };
  const Step steps[] = {
      {DOC_EXPORT_START, DOC_STORY_MAIN, DOC_EXPORT_START},
      {3, 3, -1},                      // buffered: a header begins
      {DOC_EXPORT_RUN, 3, -1},         // buffered run
      {12, 3, -1},                     // buffered end
      {DOC_EXPORT_NOTE, DOC_STORY_NOTE, -1},
      {DOC_EXPORT_NOTE_END, DOC_STORY_NOTE, -1},
      {DOC_EXPORT_MAIN_TEXT, DOC_STORY_MAIN, -1},
      {DOC_EXPORT_RUN, DOC_STORY_MAIN, DOC_EXPORT_RUN},
      {DOC_EXPORT_FINISH, DOC_STORY_MAIN, DOC_EXPORT_FINISH},
      {DOC_EXPORT_FREE, DOC_STORY_MAIN, DOC_EXPORT_FREE},
      {DOC_EXPORT_CLOSE, DOC_STORY_MAIN, -1},
  };
  for (const Step& step : steps) {
    session.values.SetText("x", 1);
    EXPECT_EQ(session.Call(step.selector, step.storyKind) & 0xFFFF, 1) << step.selector;
    EXPECT_EQ(session.block.selector, step.answer) << step.selector;
  }
  EXPECT_EQ(session.error, 0);
}

TEST(ExportProtocol, RequestsOutsideADocumentDoNothing) {
  testsupport::TempDir dir;
  ExportSession session(dir.File("none.doc"));
  session.Run("before any start");
  session.Call(DOC_EXPORT_FINISH);
  session.Call(DOC_EXPORT_FREE);
  EXPECT_EQ(session.error, 0);
  _lclose(session.handle);
  session.handle = 0;
  EXPECT_TRUE(testsupport::ReadFileBytes(session.path).empty());
}

TEST(ExportProtocol, NoteMarksAreCutToTheirSlot) {
  testsupport::TempDir dir;
  struct Case {
    std::string mark;
    std::string written;  // in the main text
  };
  const Case cases[] = {
      {std::string(40, 'm'), std::string(31, 'm')},  // cut to 31 characters
      {std::string(200, 'n'), "\x02"},               // a length above 127 is no mark
      {"", "\x02"},
  };
  for (const Case& c : cases) {
    ExportSession session(dir.File("marks.doc"));
    session.Begin();
    session.Note(0, c.mark, {"\x03 text"});
    session.Call(DOC_EXPORT_MAIN_TEXT);
    session.Run("\x05");
    const WordFile file{session.Finish()};
    EXPECT_EQ(session.error, 0);
    EXPECT_EQ(file.MainText(), c.written + "\x0D") << c.mark.size();
  }
}

TEST(ExportProtocol, OnlyRunsCarryFormatsIntoTheCopy) {
  testsupport::TempDir dir;
  ExportSession session(dir.File("carry.doc"));
  session.Begin();
  session.Call(DOC_EXPORT_MAIN_TEXT);
  RunFormat bold;
  bold.flags = DOC_CHAR_BOLD;
  session.Run("one", bold);
  // A request that is no run leaves the copy's formats as they were.
  session.values.charFlags = DOC_CHAR_ITALIC;
  session.values.colorIndex = DOC_COLOR_BLUE;
  session.Call(DOC_EXPORT_CLOSE);
  session.block.charFlagsRef = nullptr;
  session.block.colorIndexRef = nullptr;
  session.values.SetText("two", 3);
  session.Call(DOC_EXPORT_RUN);
  const WordFile file{session.Finish()};
  EXPECT_EQ(file.CharModifiersAt(3), (Bytes{85, 1, 93, 0, 0}));
}

TEST(ExportProtocol, FreeReleasesEverything) {
  testsupport::TempDir dir;
  const size_t before = StandInMemoryInUse();
  {
    ExportSession session(dir.File("free.doc"));
    session.Begin();
    session.HeaderStory(3, {"head"});
    session.HeaderStory(6, {"foot"});
    for (int i = 0; i < 3; ++i) session.Note(i, "", {"\x03 note"});
    session.Call(DOC_EXPORT_MAIN_TEXT);
    for (int i = 0; i < 3000; ++i) session.Run(i % 3 == 0 ? "\x05 ref\x0D" : "text ");
    EXPECT_GT(StandInMemoryInUse(), before);
    session.Call(DOC_EXPORT_FINISH);
    session.Call(DOC_EXPORT_FREE);
    EXPECT_EQ(session.error, 0);
    EXPECT_EQ(StandInMemoryInUse(), before);
  }
  // Freeing in the middle of a document releases the buffered calls too.
  {
    ExportSession session(dir.File("abandoned.doc"));
    session.Begin();
    session.HeaderStory(3, {"head"});
    session.Call(DOC_EXPORT_MAIN_TEXT);
    session.Run("text");
    session.Call(DOC_EXPORT_FREE);
    EXPECT_EQ(StandInMemoryInUse(), before);
  }
}

}  // namespace

namespace {

TEST(ExportProtocol, ManyCustomMarksInOneRunStayInTheRun) {
  testsupport::TempDir dir;
  ExportSession session(dir.File("many.doc"));
  session.Begin();
  const std::string mark(31, 'k');
  session.Note(0, mark, {std::string(200, '\x03')});
  session.Call(DOC_EXPORT_MAIN_TEXT);
  session.Run(std::string(256, '\x05'));
  const WordFile file{session.Finish()};
  EXPECT_EQ(session.error, 0);
  // The first references get the whole mark; once whole marks would not
  // leave room for the rest of the run, each reference keeps the mark's
  // first character.
  const std::string text = file.MainText();
  ASSERT_GE(text.size(), 256u);
  EXPECT_LE(text.size(), 301u);
  EXPECT_EQ(text.substr(0, 31), mark);
  EXPECT_EQ(text.find_first_not_of('k'), text.size() - 1);
}

}  // namespace
