// Stories and the open: headers and footers chosen by the section's bits,
// notes with their reference marks, and every way a file can be refused.
#include <gtest/gtest.h>

#include <string>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "kernel/kernel.h"
#include "testsupport/corpus.h"
#include "testsupport/filterhost_run.h"
#include "user/user.h"
#include "documents/word6/reader/tests/support/import_session.h"
#include "documents/word6/reader/tests/support/word6_builder.h"

namespace word6test {
namespace {

void Put32(Bytes& file, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

TEST(HeaderStories, OnlyTheFirstPageHeaderAnswersEveryHeaderRequest) {
  Word6Builder doc;
  doc.text = "body\r";
  doc.headerStories = {"First page\r\r", "Footer\r\r"};
  doc.sectionSprms = Sprm(153, 0x10 | 0x20);  // first-page header and footer
  ImportSession session(doc.Build());
  ASSERT_EQ(session.Open(), 0);
  for (int16_t selector = 2; selector <= 4; ++selector) {
    ASSERT_TRUE(session.Select(selector, static_cast<int16_t>(selector - 1))) << selector;
    // Asked again and again, the story neither grows nor moves.
    EXPECT_EQ(session.ReadStory().Text(), "First page") << selector;
  }
  ASSERT_TRUE(session.Select(5, 4));
  EXPECT_EQ(session.ReadStory().Text(), "Footer");
  ASSERT_TRUE(session.Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN));
  EXPECT_EQ(session.ReadStory().Text(), "body");
}

TEST(HeaderStories, MissingOrOutOfRangeStoriesLeaveTheBlockAlone) {
  struct Case {
    const char* what;
    uint8_t presence;
    std::vector<std::string> stories;
  } cases[] = {
      {"no header bits", 0, {"Header\r\r"}},
      {"bit past the table", 0x3F, {"Header\r\r"}},  // odd footer would be entry 3 of 1
      {"empty story", 0x01, {"\r\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Word6Builder doc;
    doc.text = "body\r";
    doc.headerStories = c.stories;
    doc.sectionSprms = Sprm(153, c.presence);
    ImportSession session(doc.Build());
    ASSERT_EQ(session.Open(), 0);
    for (int16_t selector : {int16_t{2}, int16_t{5}}) {
      DocumentImportBlock before = session.block;
      before.selector = selector;
      before.storyKind = static_cast<int16_t>(selector - 1);
      if (c.presence == 0x3F && selector == 2) {
        // Even header: entry 0 exists and holds text.
        EXPECT_TRUE(session.Select(selector, static_cast<int16_t>(selector - 1)));
        continue;
      }
      EXPECT_FALSE(session.Select(selector, static_cast<int16_t>(selector - 1)));
      EXPECT_EQ(memcmp(&before, &session.block, sizeof before), 0);
    }
  }
}

TEST(NoteStories, ReferencesAndNotesCarryTheirMarks) {
  Word6Builder doc;
  doc.text = "a\x02" "b*c\r";
  doc.footnoteRefs = {1, 3};
  // The first note has Word's automatic mark, the second a custom one that
  // its text does not repeat.
  doc.footnoteTexts = {"\x02 one\r", "two\r"};
  ImportSession session(doc.Build());
  ASSERT_EQ(session.Open(), 0);
  EXPECT_FALSE(session.Select(DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE));  // before the main text: none
  ASSERT_TRUE(session.Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN));
  Story main = session.ReadStory();
  EXPECT_EQ(main.Text(), "a\x05" "b\x05" "c");
  ASSERT_EQ(main.runs.size(), 5u);
  EXPECT_EQ(main.runs[1].text, "\x05");
  EXPECT_EQ(main.runs[1].noteMark, "");
  EXPECT_EQ(main.runs[3].noteMark, "*");

  ASSERT_TRUE(session.Select(DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE));
  Story first = session.ReadStory();
  EXPECT_EQ(first.Text(), "\x03 one");
  ASSERT_TRUE(session.Select(DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE));
  Story second = session.ReadStory();
  // A synthetic reference, its mark the note's first character.
  EXPECT_EQ(second.Text(), "\x03wo");
  ASSERT_FALSE(second.runs.empty());
  EXPECT_EQ(second.runs[0].noteMark, "t");
  EXPECT_FALSE(session.Select(DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE));
  EXPECT_FALSE(session.Select(DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE));
}

TEST(NoteStories, ADocumentWithoutNotesLeavesTheSelectorUnchanged) {
  Word6Builder doc;
  doc.text = "text\r";
  ImportSession session(doc.Build());
  ASSERT_EQ(session.Open(), 0);
  ASSERT_TRUE(session.Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN));
  EXPECT_EQ(session.ReadStory().Text(), "text");
  EXPECT_FALSE(session.Select(DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE));
  EXPECT_EQ(+session.block.selector, DOC_IMPORT_NEXT_NOTE);
  // After the end, a run request answers the end again.
  EXPECT_TRUE(session.Select(DOC_IMPORT_READ_RUN, DOC_STORY_MAIN));
  EXPECT_EQ(+session.block.charCount, 0);
}

int32_t Get32(const Bytes& file, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t{file[at + i]} << (8 * i);
  return static_cast<int32_t>(value);
}

TEST(NoteStories, TablesTooShortOrGoingBackGiveNoStories) {
  // A document with one header and two footnotes; each case damages one of
  // the story tables. The text is still read, and no story count goes
  // negative or runs the same text again and again.
  Word6Builder doc;
  doc.text = "a\x02" "b\x02" "c\r";
  doc.footnoteRefs = {1, 3};
  doc.footnoteTexts = {"\x02 one\r", "\x02 two\r"};
  doc.headerStories = {"Header\r\r"};
  doc.sectionSprms = Sprm(153, 0x01);
  const Bytes good = doc.Build();
  struct Case {
    const char* what;
    size_t field;  // FIB offset of the value changed
    int32_t value;  // a size, or a CP when `cp` is set
    bool cp;
    bool header;
    int notes;
  } cases[] = {
      {"as built", 0x74, 16, false, true, 2},
      {"header table of one position", 0xB4, 4, false, false, 2},
      {"header table of seven bytes", 0xB4, 7, false, false, 2},
      {"note table of one position", 0x74, 4, false, true, 0},
      {"note table of six bytes", 0x74, 6, false, true, 0},
      {"second note starting before the first", 0x70, -100, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = good;
    if (c.cp) {
      Put32(file, static_cast<size_t>(Get32(file, c.field)) + 4, c.value);
    } else {
      Put32(file, c.field, c.value);
    }
    ImportSession session(file);
    ASSERT_EQ(session.Open(), 0);
    EXPECT_EQ(session.Select(2, 1), c.header);
    if (c.header) {
      EXPECT_EQ(session.ReadStory().Text(), "Header");
    }
    ASSERT_TRUE(session.Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN));
    EXPECT_EQ(session.ReadStory().Text(), "a\x05" "b\x05" "c");
    int notes = 0;
    while (notes <= 2 && session.Select(DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE)) {
      session.ReadStory();
      ++notes;
    }
    EXPECT_EQ(notes, c.notes);
  }
}

TEST(Open, FillsTheDocumentsSettings) {
  Word6Builder doc;
  doc.text = "x\r";
  doc.dop[0] = 1;     // facing pages
  doc.dop[2] = 5 << 2;  // first note number 5
  doc.sectionSprms = Cat({Sprm(143, 1), Sprm(151, 0)});
  ImportSession session(doc.Build());
  ASSERT_EQ(session.Open(), 0);
  EXPECT_EQ(+session.block.charCount, 2);
  EXPECT_EQ(+session.block.firstNoteNumber, 5);
  const int32_t expected[8] = {1, 1, 1, 0, 0, 0, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(+session.block.docSettings[i], expected[i]) << i;
  EXPECT_EQ(+session.block.openSettingA, 0);
  EXPECT_EQ(+session.block.docResolutionH, 72);
}

TEST(Open, RefusesWhatItCannotReadRight) {
  Word6Builder plain;
  plain.text = "Hello world\r";
  const Bytes good = plain.Build();
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases;
  Bytes b = good;
  b[0] = 0;
  cases.push_back({"not a Word file", b});
  cases.push_back({"shorter than its header", Bytes(good.begin(), good.begin() + 600)});
  b = good;
  Put32(b, 0x34, 0x7FFFFFF0);
  cases.push_back({"text beyond the file", b});
  b = good;
  Put32(b, 0x34, -5);
  cases.push_back({"negative text length", b});
  b = good;
  Put32(b, 0x64, 0x7FFFFFF0);
  cases.push_back({"style sheet beyond the file", b});
  b = good;
  Put32(b, 0x18, static_cast<int32_t>(good.size()) + 10);
  cases.push_back({"text start beyond the file", b});
  b = good;
  b[0x18E] = 0xFF;  // 255 character pages
  cases.push_back({"property pages beyond the file", b});
  Word6Builder scrambled;
  scrambled.text = "Hello world\r";
  scrambled.fibFlags = 0x0004;  // fast-saved
  scrambled.pieces = {{6, 12}, {0, 6}};
  cases.push_back({"fast-saved with its pieces out of order", scrambled.Build()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportSession session(c.file);
    EXPECT_EQ(session.Open(), DOC_ERR_BAD_FILE);
    // The host goes on asking; nothing is delivered.
    EXPECT_FALSE(session.Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN));
  }
}

TEST(Open, PropertyPagesAreReadWithinTheirPage) {
  Word6Builder doc;
  doc.text = "Hello\r";
  doc.charRuns = {{0, Sprm(85, 1)}};
  Bytes file = doc.Build();
  // Both pages claim 255 entries, more than a page can hold.
  for (size_t field : {size_t{0x18A}, size_t{0x18C}}) {
    size_t page = (file[field] | (file[field + 1] << 8)) * 512u;
    file[page + 511] = 255;
  }
  ImportSession session(file);
  ASSERT_EQ(session.Open(), 0);
  ASSERT_TRUE(session.Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN));
  EXPECT_EQ(session.ReadStory().Text(), "Hello");
}

TEST(Open, FastSavedFileInOrderReadsAsAPlainOne) {
  Word6Builder doc;
  doc.text = "Hello world\r";
  doc.fibFlags = 0x0004;
  doc.pieces = {{0, 6}, {6, 12}};
  EXPECT_EQ(MainTextOf(doc), "Hello world");
}

TEST(Open, EncryptedOrProtectedDocumentsSayWhy) {
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  Word6Builder doc;
  doc.text = "secret\r";
  doc.fibFlags = 0x0100;
  ImportSession encrypted(doc.Build());
  EXPECT_EQ(encrypted.Open(), DOC_ERR_BAD_FILE);
  ASSERT_EQ(StandInMessageBoxCount(), 1);
  StandInMessageBox box;
  ASSERT_TRUE(StandInGetMessageBox(0, &box));
  EXPECT_STREQ(box.text, "This file is password protected");
  EXPECT_STREQ(box.caption, "Word for Windows Translator");
  EXPECT_EQ(box.type, MB_ICONINFORMATION);

  StandInClearMessageBoxes();
  doc.fibFlags = 0;
  doc.dop[78] = 1;
  ImportSession locked(doc.Build());
  EXPECT_EQ(locked.Open(), DOC_ERR_BAD_FILE);
  ASSERT_TRUE(StandInGetMessageBox(0, &box));
  EXPECT_STREQ(box.text, "Document protected");
  StandInEchoMessageBoxes(TRUE);
}

// A good document this reader cannot take is refused with what it is, not
// taken for a damaged one: a fast-saved one whose text is out of order,
// and a Far-East Word 95 one.
TEST(Open, DocumentsOfAnotherKindSayWhatTheyAre) {
  Word6Builder scrambled;
  scrambled.text = "Hello world\r";
  scrambled.fibFlags = 0x0004;
  scrambled.pieces = {{6, 12}, {0, 6}};
  Word6Builder farEast;
  farEast.text = "Hello world\r";
  Bytes asian = farEast.Build();
  asian[0] = 0x99;
  asian[1] = 0xA6;
  const struct {
    const char* what;
    Bytes file;
    const char* says;
  } cases[] = {
      {"fast-saved", scrambled.Build(),
       "This document was saved with fast save (its text is stored out of order); open it and save it again with "
       "fast save off"},
      {"Far-East", asian,
       "This is a Far-East Word 95 document (for Chinese, Japanese or Korean text), which this translator does not "
       "read"},
  };
  StandInEchoMessageBoxes(FALSE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandInClearMessageBoxes();
    ImportSession session(c.file);
    EXPECT_EQ(session.Open(), DOC_ERR_BAD_FILE);
    ASSERT_EQ(StandInMessageBoxCount(), 1);
    StandInMessageBox box;
    ASSERT_TRUE(StandInGetMessageBox(0, &box));
    EXPECT_STREQ(box.text, c.says);
    EXPECT_STREQ(box.caption, "Word for Windows Translator");
  }
  StandInEchoMessageBoxes(TRUE);
}

TEST(Open, MemoryFailuresAreReportedNotCrashed) {
  Word6Builder doc;
  doc.text = "text\r";
  doc.styles = {{0, 4095, Bytes{}, Bytes{}, true}};
  const Bytes file = doc.Build();
  // Every limit from nothing up: the open either fails with one of the two
  // codes or succeeds and reads the text.
  for (size_t room = 0; room < 24000; room += 500) {
    ImportSession session(file);
    StandInSetMemoryLimit(StandInMemoryInUse() + room);
    int16_t code = session.Open();
    bool opened = code == 0 && session.Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN);
    std::string text = opened ? session.ReadStory().Text() : "";
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_TRUE(code == 0 || code == DOC_ERR_BAD_FILE || code == DOC_ERR_NO_MEMORY) << room;
    if (opened && session.block.errorCode == 0) {
      EXPECT_EQ(text, "text") << room;
    }
  }
}

// A compound document goes through the helper beside the translator, found
// whichever separators the translator's path uses; the helper's file lives
// in the current directory and is gone after the close.
TEST(Open, CompoundFilesGoThroughTheHelperBesideTheTranslator) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  char lib[PATH_MAX];
  ASSERT_NE(realpath((testsupport::BuildDir() + "/lib").c_str(), lib), nullptr);
  testsupport::TempDir dir;
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  for (const std::string& translator : {std::string(lib) + "/word6trans.so", std::string(lib) + "\\word6trans.so"}) {
    SCOPED_TRACE(translator);
    ImportSession session(testsupport::ReadFileBytes(corpus + "/poi_Word6.doc"));
    strcpy(session.block.translatorPath, translator.c_str());
    ASSERT_EQ(session.Open(), 0);
    EXPECT_TRUE(testsupport::FileExists(dir.File("__xls.$$$")));
    ASSERT_TRUE(session.Select(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN));
    EXPECT_EQ(session.ReadStory().Text(), "The quick brown fox jumps over the lazy dog");
    session.Close();
    EXPECT_FALSE(testsupport::FileExists(dir.File("__xls.$$$")));
  }
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
}

TEST(Open, CompoundFileWithoutItsHelperFails) {
  Bytes compound(1024, 0);
  const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  memcpy(compound.data(), signature, 8);
  ImportSession session(compound);
  EXPECT_EQ(session.Open(), DOC_ERR_BAD_FILE);
}

}  // namespace
}  // namespace word6test
