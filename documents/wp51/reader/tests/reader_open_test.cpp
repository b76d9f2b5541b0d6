// Opening a document: the prefix checks, the page setup and stories the
// scan finds, the block's pads, and files built to break the reader (every
// count, length and offset from the file is bounded).
#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "testsupport/temp_dir.h"
#include "documents/wp51/entry/entry_points.h"
#include "documents/wp51/tests/support/recording_host.h"
#include "documents/wp51/tests/support/wp_file_builder.h"

namespace {

using wp51test::Bytes;
using wp51test::RecordedDocument;
using wp51test::WpFileBuilder;

// Builds small documents byte by byte, writes them to disk and checks what an import leaves
// behind: the match result, the open error, the block as it stood after opening, and the recorded
// stories. Tests pass bytes to ImportBytes, which reuses one path, so each call replaces the file
// before it. The last test works differently: it limits memory around an import, then calls Import
// directly on a block for which nothing was opened.
class Wp51ReaderOpen : public ::testing::Test {
 protected:
  RecordedDocument ImportBytes(const Bytes& bytes) {
    std::string path = dir_.File("doc.wp");
    EXPECT_TRUE(wp51test::WriteFile(path, bytes));
    return wp51test::ImportWpFile(path);
  }
  testsupport::TempDir dir_;
};

TEST_F(Wp51ReaderOpen, RefusesWhatIsNotAnOpenDocument) {
  Bytes good = WpFileBuilder().Text("x").Build();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each copy departs from the good file in one prefix field, so a refusal can be put down to that
  // field. Byte 9 is the document type, 10 in an accepted file, and the word at 4 is the offset
  // where the text starts, here 500 in a much shorter file.
  Bytes badId = good, wrongType = good, reserved = good, pastEnd = good;
  badId[1] = 'X';
  wrongType[9] = 11;
  reserved[14] = 1;
  wp51test::PutU16(&pastEnd, 4, 500);
  const Case cases[] = {
      {"version 5.0", WpFileBuilder().MinorVersion(0).Text("x").Build()},
      {"encrypted", WpFileBuilder().EncryptionKey(0xBEEF).Text("x").Build()},
      {"bad id", badId},
      {"not a document", wrongType},
      {"reserved word set", reserved},
      {"text past the end", pastEnd},
      {"cut in the prefix", Bytes(good.begin(), good.begin() + 10)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    RecordedDocument doc = ImportBytes(c.bytes);
    EXPECT_EQ(doc.openError, DOC_ERR_BAD_FILE) << c.what;
    EXPECT_NE(doc.openSelector, DOC_SELECTOR_DONE) << c.what;
    EXPECT_TRUE(doc.stories.empty()) << c.what;
  }
  // The unchanged file must open, or the refusals above would prove nothing about the changed
  // fields.
  EXPECT_EQ(ImportBytes(good).openError, 0);
  EXPECT_EQ(ImportBytes(good).matched, 1);
  EXPECT_EQ(ImportBytes(WpFileBuilder().MinorVersion(0).Build()).matched, 0);
}

TEST_F(Wp51ReaderOpen, PageSetupFromTheCodesBeforeTheText) {
  Bytes margins = {0, 0, 0, 0, 0x58, 0x02, 0xB0, 0x04};  // 600 and 1200 units
  // The page number is taken as stored, 7, but the stored note number 4 comes out as 5, the number
  // of the first note.
  RecordedDocument doc = ImportBytes(WpFileBuilder().Group(0xD0, 5, margins).Group(0xD3, 4, {0, 0, 7, 0, 0, 0})
                                         .Group(0xD3, 2, {0, 0, 4, 0}).Text("x").Build());
  ASSERT_EQ(doc.openError, 0);
  const DocumentImportBlock& b = doc.afterOpen;
  // There are 1200 units to the inch and 72 points to the inch, and the block holds points in
  // 16.16 fixed point: 600 units are 36 points, stored as 36 << 16.
  EXPECT_EQ(+b.marginTop, 36 << 16);
  EXPECT_EQ(+b.marginBottom, 72 << 16);
  EXPECT_EQ(+b.marginLeft, 0);
  EXPECT_EQ(b.firstPageNumber, 7);
  EXPECT_EQ(b.firstNoteNumber, 5);
  EXPECT_EQ(+b.openSettingA, 1);
  EXPECT_EQ(+b.openSettingB, 1);
  EXPECT_EQ(+b.docSettings[0], 1);
  EXPECT_EQ(+b.docSettings[7], 1);
  EXPECT_STREQ(b.faceName, "Courier");
  EXPECT_EQ(b.fontSize, 12);
  EXPECT_EQ(b.columnCount, 1);

  // A margin group after the first printable character reaches only the text loop.
  RecordedDocument late = ImportBytes(WpFileBuilder().Text("x").Group(0xD0, 5, margins).Build());
  EXPECT_EQ(+late.afterOpen.marginTop, 72 << 16);
}

TEST_F(Wp51ReaderOpen, HeadersAndFootersByOccurrence) {
  // The second argument is the occurrence. Header 2 (odd pages) goes to story 2, header 1 (every
  // page) to story 3, and footer 3 to story 4; stories 1 and 5 have no definition and must stay
  // absent.
  RecordedDocument doc = ImportBytes(WpFileBuilder().HeaderFooter(0, 2, {'O', 'd', 'd'}).HeaderFooter(1, 1, {'A', 'l', 'l'})
                                         .HeaderFooter(2, 3, {'F', 0x0A, 'o'}).Text("Body").Build());
  ASSERT_EQ(doc.openError, 0);
  EXPECT_EQ(+doc.afterOpen.docSettings[DOC_SETTING_FACING_PAGES], 1);
  ASSERT_NE(doc.Find(2), nullptr);
  EXPECT_EQ(doc.Find(2)->Text(), "Odd");
  ASSERT_NE(doc.Find(3), nullptr);
  EXPECT_EQ(doc.Find(3)->Text(), "All");
  ASSERT_NE(doc.Find(4), nullptr);
  // The hard return 0x0A inside a story reaches the host as a carriage return.
  EXPECT_EQ(doc.Find(4)->Text(), "F\ro");
  EXPECT_EQ(doc.Find(1), nullptr);
  EXPECT_EQ(doc.Find(5), nullptr);
  // After each story the host rewinds: the main text is whole.
  EXPECT_EQ(doc.Find(DOC_STORY_MAIN)->Text(), "Body");
}

TEST_F(Wp51ReaderOpen, HostileCountsAndLengthsAreBounded) {
  Bytes base = WpFileBuilder().Text("ok").Build();
  // An index whose next block points back at itself, with more entries than it holds.
  Bytes cyclic = {0xFF, 'W', 'P', 'C', 0, 0, 0, 0, 1, 10, 0, 1, 0, 0, 0, 0};
  // This block follows the 16-byte prefix directly, so it stands at offset 16, and the 16 written
  // below as the next block leads back to it.
  Bytes block = wp51test::Zeros(20);
  wp51test::PutU16(&block, 0, 0xFFFB);
  wp51test::PutU16(&block, 2, 900);
  wp51test::PutU16(&block, 6, 16);  // next block: this one
  wp51test::PutU16(&block, 10, 15);
  wp51test::PutU16(&block, 12, 0xFFFF);  // a descriptor packet far longer than the file
  wp51test::PutU16(&block, 16, 16);
  cyclic.insert(cyclic.end(), block.begin(), block.end());
  // Set once the index block is in place: the text offset becomes 16 + 20 = 36, exactly where "ok"
  // is appended next.
  wp51test::PutU16(&cyclic, 4, static_cast<uint16_t>(cyclic.size()));
  cyclic.insert(cyclic.end(), {'o', 'k'});

  Bytes columnsOfOne = wp51test::Zeros(194);
  // Byte 97 of the group's data is the column count; 1 and 15 test both ends of the range that the
  // loop below checks.
  columnsOfOne[97] = 1;
  Bytes columnsOfFifteen = wp51test::Zeros(194);
  columnsOfFifteen[97] = 15;
  Bytes shortGroup = WpFileBuilder().Group(0xD2, 1, {1, 2, 3}).Text("ok").Build();
  // The group claims 0xFFFF bytes while two follow, so its stated length cannot be used to step
  // forward.
  Bytes longGroup = WpFileBuilder().Text("ok").Raw({0xD1, 0, 0xFF, 0xFF, 1, 2}).Build();
  Bytes longNote = WpFileBuilder().Text("ok").Raw({0xD6, 0, 0xF0, 0xFF, 0, 0, 0, 0x7F}).Build();
  Bytes noteTooShort = WpFileBuilder().Text("ok").Group(0xD6, 0, {0, 0, 0, 9}).Build();

  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"cyclic index", cyclic},
      {"occurrence 5", WpFileBuilder().HeaderFooter(0, 5, {'h'}).Text("ok").Build()},
      {"one column", WpFileBuilder().Group(0xD2, 1, columnsOfOne).Text("ok").Build()},
      {"fifteen columns", WpFileBuilder().Group(0xD2, 1, columnsOfFifteen).Text("ok").Build()},
      {"column group cut short", shortGroup},
      {"group past the end", longGroup},
      {"note past the end", longNote},
      {"note shorter than its head", noteTooShort},
      {"fixed code past the end", WpFileBuilder().Text("ok").Raw({0xC2, 1}).Build()},
      {"unclosed code 0xCA", WpFileBuilder().Text("ok").Raw({0xCA, 'x', 'y'}).Build()},
  };
  for (const Case& c : cases) {
    RecordedDocument doc = ImportBytes(c.bytes);
    // Unlike a bad prefix, damage in the index or the text does not refuse the file: it still
    // opens and keeps its readable text.
    ASSERT_EQ(doc.openError, 0) << c.what;
    ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr) << c.what;
    // Only the first two characters are compared, because bytes after a broken code may be read as
    // more text.
    EXPECT_EQ(doc.Find(DOC_STORY_MAIN)->Text().substr(0, 2), "ok") << c.what;
    EXPECT_GE(doc.afterOpen.columnCount, 1) << c.what;
    EXPECT_LE(doc.afterOpen.columnCount, 10) << c.what;
  }
  EXPECT_EQ(+ImportBytes(WpFileBuilder().Group(0xD2, 1, columnsOfOne).Text("ok").Build()).afterOpen.columnGap, 36 << 16);
}

TEST_F(Wp51ReaderOpen, EveryCutOfAFileEndsCleanly) {
  Bytes options = wp51test::Zeros(156);
  // Byte 96 of the options data is the character that marks notes in the text; it returns as the
  // noteMark checked at the end.
  options[96] = '*';
  Bytes full = WpFileBuilder()
                   .Fonts({{"Arial", 25, 600}})
                   .HeaderFooter(0, 1, {'H', 0x0A})
                   .Group(0xD2, 3, options)
                   .Text("Some ")
                   .On(12)
                   .Text("text")
                   .Footnote({0x8D, 'n', 0xC0, 41, 1, 0xC0})
                   .Raw({0xC1, 0, 0, 0, 0, 0, 0, 0, 0xC1})
                   .Byte(0x0A)
                   .Build();
  // Cuts run from the empty file to the whole one, so they fall inside the prefix, the font data
  // and each kind of code.
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    RecordedDocument doc = ImportBytes(Bytes(full.begin(), full.begin() + cut));
    // A cut may be refused, but one that opens must still give a main story, even an empty one.
    if (doc.openError != 0) continue;
    ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr) << cut;
  }
  RecordedDocument whole = ImportBytes(full);
  // PlainText shows the note reference as [1]; the 0xC1 code gives the tab and 0x0A the line end.
  EXPECT_EQ(wp51test::PlainText(*whole.Find(DOC_STORY_MAIN)), "Some text[1]\t\n");
  ASSERT_NE(whole.Find(DOC_STORY_NOTE), nullptr);
  // The options give the note no in-note number text: its 0x8D is no mark.
  EXPECT_EQ(whole.Find(DOC_STORY_NOTE)->Text(), "n\xE9");
  // Turning attribute 12 on starts a new run, so "Some " is run 0, "text" run 1 and the note
  // reference run 2.
  EXPECT_EQ(whole.Find(DOC_STORY_MAIN)->runs[2].noteMark, "*");
}

TEST_F(Wp51ReaderOpen, MemoryFailuresAndRequestsWithoutAnOpenDocument) {
  std::string path = dir_.File("doc.wp");
  ASSERT_TRUE(wp51test::WriteFile(path, WpFileBuilder().Text("text").Build()));
  // The limits are counted on top of what is in use at the start of each round, so the import runs
  // out at its first allocation or further along.
  for (size_t limit : {size_t{0}, size_t{3000}, size_t{12000}}) {
    StandInSetMemoryLimit(StandInMemoryInUse() + limit);
    RecordedDocument doc = wp51test::ImportWpFile(path);
    // Lifted before the checks, since a limit left in place would also hold for the imports that
    // follow.
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(doc.openError, DOC_ERR_NO_MEMORY) << limit;
    EXPECT_TRUE(doc.stories.empty());
  }
  // Runs, stories and a close with nothing open answer without touching anything.
  char text[256];
  DocumentImportBlock block = {};
  // Gives a request to read a run a real buffer to point at, although no text may be delivered.
  block.textBuffer = text;
  const int16_t kSelectors[] = {DOC_IMPORT_READ_RUN, 2, DOC_IMPORT_MAIN_TEXT, DOC_IMPORT_NEXT_NOTE, 11, DOC_IMPORT_CLOSE};
  for (int16_t selector : kSelectors) {
    // The same zeroed block serves all the requests in turn, so a character count set by one of
    // them would show at once.
    block.selector = selector;
    Import(&block);
    EXPECT_EQ(+block.charCount, 0);
  }
}

}  // namespace
