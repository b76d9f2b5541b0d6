// The file as a whole: header fields, property pages, stories, tables, the
// section's modifiers, and how failures stop the export.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "user/user.h"
#include "common/byteorder.h"
#include "support/export_session.h"
#include "support/word_file.h"
#include "testsupport/temp_dir.h"
#include "documents/word6/writer/fkp_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using word6test::ExportSession;
using word6test::RunFormat;
using word6test::WordFile;

Bytes Slice(const WordFile& file, size_t at, size_t count) {
  if (at + count > file.bytes.size()) return {};
  return Bytes(file.bytes.begin() + static_cast<long>(at), file.bytes.begin() + static_cast<long>(at + count));
}

// The section's modifiers, found through the section table.
Bytes SectionModifiers(const WordFile& file) {
  const int32_t sepx = file.I32(file.I32(0x88) + 10);
  const uint32_t length = file.U16(static_cast<size_t>(sepx));
  return Slice(file, static_cast<size_t>(sepx) + 2, length - 2);
}

// Every page keeps its positions, entries and records apart, and each
// page's runs go on where the previous page's ended.
void ExpectPagesSound(const FkpBuilder& builder, int entrySize) {
  int32_t previousEnd = -1;
  for (auto* node = builder.pages.first(); node != nullptr; node = node->next) {
    const uint8_t* page = node->value.bytes;
    const int runs = page[511];
    ASSERT_GT(runs, 0);
    const int entriesEnd = 4 * (runs + 1) + runs * entrySize;
    int lowestRecord = 511;
    for (int i = 0; i < runs; ++i) {
      const int offset = page[4 * (runs + 1) + i * entrySize] * 2;
      if (offset != 0) lowestRecord = std::min(lowestRecord, offset);
      EXPECT_LT(static_cast<int32_t>(GetLE32(page + 4 * i)), static_cast<int32_t>(GetLE32(page + 4 * i + 4)));
    }
    EXPECT_LE(entriesEnd, lowestRecord);
    if (previousEnd >= 0) {
      EXPECT_EQ(static_cast<int32_t>(GetLE32(page)), previousEnd);
    }
    previousEnd = static_cast<int32_t>(GetLE32(page + 4 * runs));
  }
}

TEST(FkpBuilderPages, OneCharacterAndOneParagraphRun) {
  FkpBuilder chars;
  FkpReset(&chars, FKP_CHARACTER);
  const uint8_t modifiers[] = {93, 0, 0};
  ASSERT_TRUE(FkpAddEntry(&chars, 0, modifiers, 3));
  ASSERT_TRUE(FkpFinish(&chars, 5));
  ASSERT_EQ(chars.pages.count(), 1);
  const uint8_t* page = chars.pages.first()->value.bytes;
  EXPECT_EQ(GetLE32(page), 768u);
  EXPECT_EQ(GetLE32(page + 4), 773u);
  EXPECT_EQ(page[8], 253);  // record at 506: 511 - 4, made even
  EXPECT_EQ(page[506], 3);  // modifier bytes that follow
  EXPECT_EQ(Bytes(page + 507, page + 510), (Bytes{93, 0, 0}));
  EXPECT_EQ(page[511], 1);

  FkpBuilder paragraphs;
  FkpReset(&paragraphs, FKP_PARAGRAPH);
  const uint8_t style[] = {0, 0, 5, 1};
  ASSERT_TRUE(FkpAddEntry(&paragraphs, 2, style, 4));
  ASSERT_TRUE(FkpFinish(&paragraphs, 9));
  page = paragraphs.pages.first()->value.bytes;
  EXPECT_EQ(GetLE32(page), 770u);
  EXPECT_EQ(GetLE32(page + 4), 777u);
  EXPECT_EQ(page[8], 253);  // 511 - 5 = 506
  EXPECT_EQ(Bytes(page + 9, page + 15), Bytes(6, 0));
  EXPECT_EQ(page[506], 2);  // words of style and modifiers
  EXPECT_EQ(Bytes(page + 507, page + 511), (Bytes{0, 0, 5, 1}));
  EXPECT_EQ(page[511], 1);
}

TEST(FkpBuilderPages, FullPagesCloseAndFollowOn) {
  for (FkpKind kind : {FKP_CHARACTER, FKP_PARAGRAPH}) {
    FkpBuilder builder;
    FkpReset(&builder, kind);
    const uint8_t modifiers[] = {0, 0, 85, 1, 93, 3, 0, 0};
    int32_t cp = 0;
    for (int i = 0; i < 400; ++i, cp += 3) ASSERT_TRUE(FkpAddEntry(&builder, cp, modifiers, i % 2 ? 8 : 2));
    // An empty record takes no room beyond its entry.
    for (int i = 0; i < 50; ++i, cp += 3) ASSERT_TRUE(FkpAddEntry(&builder, cp, modifiers, 0));
    ASSERT_TRUE(FkpFinish(&builder, cp));
    EXPECT_GT(builder.pages.count(), 5);
    EXPECT_EQ(builder.totalRuns, 450);
    ExpectPagesSound(builder, kind == FKP_PARAGRAPH ? 7 : 1);
  }
}

class Layout : public ::testing::Test {
 protected:
  testsupport::TempDir dir;

  // A document of one run in the main text, the session set up by `prepare`.
  template <typename Prepare>
  WordFile Export(const std::string& text, Prepare prepare) {
    ExportSession session(dir.File("layout.doc"));
    session.Begin();
    prepare(session);
    session.Call(DOC_EXPORT_MAIN_TEXT);
    session.Run(text);
    WordFile file{session.Finish()};
    EXPECT_EQ(session.error, 0);
    return file;
  }
  WordFile Export(const std::string& text) {
    return Export(text, [](ExportSession&) {});
  }
};

TEST_F(Layout, DocumentWithoutStories) {
  const WordFile file = Export("Hi");
  EXPECT_EQ(Slice(file, 0, 14), (Bytes{0xDC, 0xA5, 0x65, 0x00, 0x2D, 0xC0, 0x09, 0x04, 0, 0, 0, 0, 0x65, 0}));
  EXPECT_EQ(file.I32(0x18), 768);
  // Main text "Hi", its closing mark, two empty paragraphs; then the extra
  // mark. The end of text is one less than 768 + the characters written.
  EXPECT_EQ(file.I32(0x34), 3);
  EXPECT_EQ(file.I32(0x1C), 768 + 5 - 1);
  EXPECT_EQ(file.Text(0, 6), "Hi\x0D\x0D\x0D\x0D");
  for (int field : {0x38, 0x3C, 0x68, 0x6C, 0x70, 0x74, 0xB0, 0xB4}) EXPECT_EQ(file.I32(field), 0) << field;
  EXPECT_EQ(file.I32(0x20), static_cast<int32_t>(file.bytes.size()));

  // The tables, each where the header says and as long as it says.
  EXPECT_EQ(file.I32(0x5C), 112);
  EXPECT_EQ(file.I32(0x58), file.I32(0x60));
  EXPECT_EQ(Slice(file, file.I32(0x60) + 26, 7), (Bytes{6, 'N', 'o', 'r', 'm', 'a', 'l'}));
  EXPECT_EQ(file.I32(0x8C), 20);
  const int32_t sections = file.I32(0x88);
  EXPECT_EQ(file.I32(sections), 0);
  EXPECT_EQ(file.I32(sections + 4), file.I32(sections + 10) - 768);
  EXPECT_EQ(file.U16(sections + 8), 4u);
  EXPECT_EQ(file.I32(sections + 16), -1);
  for (int bin : {0xB8, 0xC0}) {
    const int32_t at = file.I32(bin);
    EXPECT_EQ(file.I32(bin + 4), 10);
    EXPECT_EQ(file.I32(at), 768);
    EXPECT_EQ(file.I32(at + 4), file.I32(0x1C));
  }
  EXPECT_EQ(file.U16(file.I32(0xB8) + 8), file.U16(0x18A));
  EXPECT_EQ(file.U16(file.I32(0xC0) + 8), file.U16(0x18C));
  EXPECT_EQ(file.U16(0x18C), file.U16(0x18A) + file.U16(0x18E));
  EXPECT_EQ(file.U16(0x18E), 1u);
  EXPECT_EQ(file.U16(0x190), 1u);

  const int32_t fonts = file.I32(0xD0);
  EXPECT_EQ(file.U16(fonts), static_cast<uint32_t>(file.I32(0xD4)));
  EXPECT_EQ(Slice(file, fonts + 2, 23), (Bytes{21, 0x16, 0x90, 0x01, 0, 0, 'T', 'i', 'm', 'e', 's', ' ', 'N', 'e', 'w',
                                               ' ', 'R', 'o', 'm', 'a', 'n', 0, 12}));

  const int32_t dop = file.I32(0x150);
  EXPECT_EQ(file.I32(0x154), 84);
  EXPECT_EQ(file.U16(dop), 0x22u);
  EXPECT_EQ(file.U16(dop + 2), 4u);
  EXPECT_EQ(file.U16(dop + 10), 720u);
  const int32_t strings = file.I32(0x158);
  EXPECT_EQ(file.I32(0x15C), 55);
  EXPECT_EQ(file.U16(strings), 55u);
  EXPECT_EQ(file.bytes[strings + 8], 33);
  EXPECT_NE(std::string(file.bytes.begin() + strings + 9, file.bytes.begin() + strings + 42).find("Varnok"),
            std::string::npos);
  EXPECT_EQ(file.I32(0x20), strings + 55);
}

TEST_F(Layout, ClosingMarksAreWhiteAtTenPoints) {
  const WordFile file = Export("x");
  // The closing mark and both empty paragraphs after the reset of the formats.
  for (int32_t cp = 1; cp <= 3; ++cp) EXPECT_EQ(file.CharModifiersAt(cp), (Bytes{98, 8, 93, 0, 0, 99, 20, 0})) << cp;
  // The extra mark behind the text is no special character.
  EXPECT_EQ(file.CharModifiersAt(4), (Bytes{0x75, 0}));
}

// Without a header, the section has only the odd footer: its story is the
// host's footer, its mark and one more, as Word closes a story; then the
// closing story's two marks. No kind the host did not send is written.
TEST_F(Layout, FooterOnlyStartsWhereTheTablePutsIt) {
  const WordFile file = Export("Body", [](ExportSession& s) { s.HeaderStory(6, {"Foot"}); });
  const int32_t main = file.I32(0x34);
  EXPECT_EQ(main, 5);
  // Header subdocument: the footer, its mark and one more, two closing
  // marks, then the extra mark.
  EXPECT_EQ(file.Text(main, 6 + 2 + 1), "Foot" + std::string(5, '\x0D'));
  const int32_t table = file.I32(0xB0);
  EXPECT_EQ(file.I32(0xB4), 12);
  std::vector<int32_t> positions;
  for (int i = 0; i < 4; ++i) positions.push_back(file.I32(table + 4 * i));
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 6, 8, 11}));
  EXPECT_EQ(file.I32(0x3C), 6);
  EXPECT_EQ(file.I32(0x1C), 768 + main + 8 + 1);
  EXPECT_EQ(SectionModifiers(file)[2], 153);
  EXPECT_EQ(SectionModifiers(file)[3], 8);  // the odd footer only
}

TEST_F(Layout, HeaderAndFooterStoriesAndDroppedOnes) {
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  const WordFile file = Export("Body", [](ExportSession& s) {
    s.HeaderStory(1, {"dropped first-kind header"});
    s.HeaderStory(3, {"Head"});
    s.HeaderStory(3, {"second header has no slot"});
    s.HeaderStory(6, {"Foot"});
    s.HeaderStory(5, {"dropped"});
  });
  // A person is told which stories the file has no slot for.
  StandInMessageBox box;
  ASSERT_EQ(StandInMessageBoxCount(), 1);
  ASSERT_TRUE(StandInGetMessageBox(0, &box));
  EXPECT_STREQ(box.text, "not written: header 1, another header 3, footer 5 (Word 6 keeps header 3 and footer 6)");
  StandInEchoMessageBoxes(TRUE);
  const int32_t main = file.I32(0x34);
  // Each story is its paragraph and one more mark, then the closing two.
  EXPECT_EQ(file.Text(main, 15), "Head\x0D\x0D" "Foot\x0D\x0D" + std::string(3, '\x0D'));
  const int32_t table = file.I32(0xB0);
  EXPECT_EQ(file.I32(0xB4), 16);
  std::vector<int32_t> positions;
  for (int i = 0; i < 5; ++i) positions.push_back(file.I32(table + 4 * i));
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 6, 12, 14, 17}));
  EXPECT_EQ(file.Text(main + positions[0], 5), "Head\x0D");
  EXPECT_EQ(file.Text(main + positions[1], 5), "Foot\x0D");
  EXPECT_EQ(file.I32(0x3C), 12);
  EXPECT_EQ(SectionModifiers(file)[3], 10);  // the odd header and footer
}

TEST_F(Layout, FootnoteTables) {
  ExportSession session(dir.File("notes.doc"));
  session.Begin();
  session.Note(1, "", {"\x03 one"});
  session.Note(5, "", {"\x03 two", " more"});
  session.Call(DOC_EXPORT_MAIN_TEXT);
  session.Run("A\x05 b\x05.");
  const WordFile file{session.Finish()};
  ASSERT_EQ(session.error, 0);
  EXPECT_EQ(file.MainText(), "A\x02 b\x02.\x0D");
  const int32_t main = 7;
  // Notes: "\x02 one" + mark (6), "\x02 two more" + mark (11).
  EXPECT_EQ(file.Text(main, 17), "\x02 one\x0D\x02 two more\x0D");
  const int32_t ref = file.I32(0x68);
  EXPECT_EQ(file.I32(0x6C), 6 * 2 + 4);
  EXPECT_EQ(file.I32(ref), 1);
  EXPECT_EQ(file.I32(ref + 4), 4);  // where the writer put the second reference
  EXPECT_EQ(file.I32(ref + 8), main + 17);
  EXPECT_EQ(file.U16(ref + 12), 1u);  // numbered automatically
  EXPECT_EQ(file.U16(ref + 14), 1u);
  const int32_t text = file.I32(0x70);
  EXPECT_EQ(file.I32(0x74), 4 * 2 + 8);
  EXPECT_EQ(file.I32(text), 0);
  EXPECT_EQ(file.I32(text + 4), 6);
  EXPECT_EQ(file.I32(text + 8), 17);
  EXPECT_EQ(file.I32(text + 12), 20);
  EXPECT_EQ(file.I32(0x38), 18);
  EXPECT_EQ(file.I32(0x1C), 768 + main + 17 + 2 + 1);
  // The note's first paragraph and the reference's special character.
  EXPECT_EQ(file.CharModifiersAt(main), (Bytes{93, 0, 0, 0x75, 0x01, 0x44, 0x04, 0, 0, 0, 0}));
}

// Note runs outside a note story have no place among the notes; a note
// whose reference the main text does not hold keeps the host's position.
// Every call before the main text is buffered: a document of 44,000
// notes (132,000 calls, more than there are handles of moveable memory)
// is written whole.
TEST_F(Layout, ADocumentOfManyNotesIsWrittenWhole) {
  constexpr int kNotes = 44000;
  ExportSession session(dir.File("many.doc"));
  session.Begin();
  for (int i = 0; i < kNotes; ++i) session.Note(2 * i, "", {"\x03 n"});
  session.Call(DOC_EXPORT_MAIN_TEXT);
  for (int i = 0; i < kNotes / 100; ++i) {
    std::string run;
    for (int j = 0; j < 100; ++j) run += "\x05 ";
    session.Run(run);
  }
  const WordFile file{session.Finish()};
  ASSERT_EQ(session.error, 0);
  EXPECT_EQ(file.I32(0x6C), 6 * kNotes + 4);
  const int32_t references = file.I32(0x68);
  EXPECT_EQ(file.I32(references + 4 * (kNotes - 1)), 2 * (kNotes - 1));
}

TEST_F(Layout, StrayNoteRunsAndNotesWithoutReference) {
  ExportSession session(dir.File("stray.doc"));
  session.Begin();
  session.Run("stray before", RunFormat(), DOC_STORY_NOTE);
  session.Note(9, "", {"\x03 kept"});
  session.Run("stray after", RunFormat(), DOC_STORY_NOTE);
  session.Note(4, "", {"\x03 two"});
  session.Call(DOC_EXPORT_MAIN_TEXT);
  session.Run("A\x05 bc d");
  const WordFile file{session.Finish()};
  ASSERT_EQ(session.error, 0);
  const int32_t main = file.I32(0x34);
  EXPECT_EQ(file.Text(main, 13), "\x02 kept\x0D\x02 two\x0D");
  const int32_t ref = file.I32(0x68);
  EXPECT_EQ(file.I32(ref), 1);      // where the writer put the only reference
  EXPECT_EQ(file.I32(ref + 4), 4);  // the host's position
}

TEST_F(Layout, SectionModifiersFromTheFinishingCall) {
  struct Case {
    const char* what;
    void (*prepare)(DocumentExportBlock*);
    Bytes expected;
  };
  const Case cases[] = {
      // Notes at the page foot are said: Word's default is the section's end.
      {"letter page, usual margins", [](DocumentExportBlock*) {}, {151, 0, 145, 0xD0, 0x02}},
      {"100 x 100 points is A4", [](DocumentExportBlock* b) { b->paperRect[2] = b->paperRect[3] = 100; },
       {151, 0, 164, 0x81, 0x2E, 165, 0xC5, 0x41, 145, 0xD0, 0x02}},
      {"zero resolution is A4", [](DocumentExportBlock* b) { b->resolutionH = 0; },
       {151, 0, 164, 0x81, 0x2E, 165, 0xC5, 0x41, 145, 0xD0, 0x02}},
      {"no geometry is A4", [](DocumentExportBlock* b) { b->geometryValid = 0; },
       {151, 0, 164, 0x81, 0x2E, 165, 0xC5, 0x41, 145, 0xD0, 0x02}},
      {"legal paper in twips", [](DocumentExportBlock* b) {
         b->resolutionH = b->resolutionV = 1440;
         b->paperRect[2] = 12240;
         b->paperRect[3] = 20160;
       },
       {151, 0, 165, 0xC0, 0x4E, 145, 0xD0, 0x02}},
      {"A4 in whole points keeps its size", [](DocumentExportBlock* b) {
         b->paperRect[2] = 595;
         b->paperRect[3] = 842;
       },
       {151, 0, 164, 0x7C, 0x2E, 165, 0xC8, 0x41, 145, 0xD0, 0x02}},
      {"margins", [](DocumentExportBlock* b) {
         b->marginLeft = 72 << 16;
         b->marginBottom = 36 << 16;
       },
       {151, 0, 166, 0xA0, 0x05, 169, 0xD0, 0x02, 145, 0xD0, 0x02}},
      {"title page, restart at 5, notes at end, two columns", [](DocumentExportBlock* b) {
         b->docSettings[2] = 1;
         b->docSettings[3] = 1;
         b->firstPageNumber = 5;
         b->columnCountOut = 2;
         b->columnGap = 0;
       },
       {143, 1, 161, 5, 0, 150, 1, 144, 1, 0, 145, 0, 0}},
      {"no column count is one column", [](DocumentExportBlock* b) { b->columnCountOut = 0; }, {151, 0, 145, 0xD0, 0x02}},
  };
  for (const Case& c : cases) {
    ExportSession session(dir.File("section.doc"));
    session.Begin();
    session.Call(DOC_EXPORT_MAIN_TEXT);
    session.Run("x");
    c.prepare(&session.block);
    const WordFile file{session.Finish()};
    EXPECT_EQ(session.error, 0) << c.what;
    EXPECT_EQ(SectionModifiers(file), c.expected) << c.what;
  }
}

// A face named with a Windows script suffix, in any case, is the bare face
// in that script's character set, so that readers find a face that exists
// and decode its runs' bytes in the right code page.
TEST_F(Layout, FacesWithAScriptSuffixGetTheirCharacterSet) {
  const std::vector<std::string> faces{"Arial CE",  "Times New Roman Cyr", "Arial Greek", "Courier New Tur",
                                       "Arial Baltic", "Arial CEx", "CE", "Courier New", "Arial CYR",
                                       "Times New Roman CYR", "Arial TUR", "Arial tur"};
  const std::vector<std::pair<std::string, uint8_t>> expected{
      {"Arial", 238}, {"Times New Roman", 204}, {"Arial", 161}, {"Courier New", 162}, {"Arial", 186},
      {"Arial CEx", 0}, {"CE", 0}, {"Courier New", 0}, {"Arial", 204}, {"Arial", 162}};
  const WordFile file = Export("", [&](ExportSession& session) {
    session.Call(DOC_EXPORT_MAIN_TEXT);
    for (const auto& face : faces) {
      RunFormat format;
      format.face = face;
      session.Run("x", format);
    }
  });
  std::vector<std::pair<std::string, uint8_t>> written;
  const int32_t fonts = file.I32(0xD0);
  for (int32_t at = fonts + 2; at < fonts + static_cast<int32_t>(file.U16(fonts));) {
    const int length = file.bytes[at];
    written.emplace_back(reinterpret_cast<const char*>(&file.bytes[at + 6]), file.bytes[at + 4]);
    at += length + 1;
  }
  ASSERT_EQ(written.size(), expected.size() + 3);
  EXPECT_EQ(written[0], std::make_pair(std::string("Times New Roman"), uint8_t{0}));
  using Faces = std::vector<std::pair<std::string, uint8_t>>;
  EXPECT_EQ(Faces(written.begin() + 3, written.end()), expected);
}

TEST_F(Layout, MoreThan127PagesOfOneKind) {
  ExportSession session(dir.File("pages.doc"));
  session.Begin();
  session.Call(DOC_EXPORT_MAIN_TEXT);
  RunFormat formats[2];
  formats[1].flags = DOC_CHAR_ITALIC;
  for (int i = 0; i < 8000; ++i) session.Run("ab", formats[i % 2]);
  const WordFile file{session.Finish()};
  ASSERT_EQ(session.error, 0);
  const uint32_t charPages = file.U16(0x18E);
  EXPECT_GT(charPages, 127u);
  EXPECT_EQ(file.U16(0x18C), file.U16(0x18A) + charPages);
  EXPECT_EQ(file.I32(0x34), 16001);
  const std::vector<word6test::PageRun> runs = file.CharRuns();
  EXPECT_EQ(runs.size(), 8000u + 4u);
  EXPECT_EQ(file.CharModifiersAt(15999), (Bytes{86, 1, 93, 0, 0}));
}

// Page numbers are 16-bit: a document whose text and formats need more
// than 65,535 pages of 512 bytes is refused with the reason, and nothing
// is written.
TEST_F(Layout, TooLargeForTheFormatIsRefusedWithItsReasonBeforeWriting) {
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  ExportSession session(dir.File("large.doc"));
  session.Begin();
  session.Call(DOC_EXPORT_MAIN_TEXT);
  const std::string run(256, 'w');
  for (int i = 0; i < 65536 * 2; ++i) session.Run(run);
  EXPECT_EQ(session.error, 0);
  EXPECT_TRUE(session.Finish().empty());
  EXPECT_EQ(session.error, DOC_ERR_BAD_FILE);
  ASSERT_EQ(StandInMessageBoxCount(), 1);
  StandInMessageBox box;
  ASSERT_TRUE(StandInGetMessageBox(0, &box));
  EXPECT_STREQ(box.text,
               "the document is too large for a Word 6 file (its text and formats need more than 65,535 pages of 512 "
               "bytes, about 33 MB)");
  StandInEchoMessageBoxes(TRUE);
}

TEST_F(Layout, DocumentWithoutMainTextIsStillWritten) {
  ExportSession session(dir.File("nomain.doc"));
  session.Begin();
  session.HeaderStory(3, {"Only a header"});
  const WordFile file{session.Finish()};
  EXPECT_EQ(session.error, 0);
  EXPECT_EQ(file.I32(0x34), 1);
  EXPECT_EQ(file.I32(0x20), static_cast<int32_t>(file.bytes.size()));
  EXPECT_NE(std::string(file.bytes.begin(), file.bytes.end()).find("Only a header"), std::string::npos);
}

TEST_F(Layout, WriteFailureIsReported) {
  ExportSession session(dir.File("unused.doc"));
  _lclose(session.handle);
  session.handle = static_cast<int16_t>(_lopen("/dev/full", OF_WRITE));
  ASSERT_GT(session.handle, 0);
  session.Begin();
  session.Call(DOC_EXPORT_MAIN_TEXT);
  session.Run("text");
  session.Call(DOC_EXPORT_FINISH);
  EXPECT_EQ(session.error, DOC_ERR_BAD_FILE);
}

TEST_F(Layout, MemoryFailureStopsTheExport) {
  const size_t before = StandInMemoryInUse();
  {
    ExportSession session(dir.File("memory.doc"));
    session.Begin();
    session.Call(DOC_EXPORT_MAIN_TEXT);
    StandInSetMemoryLimit(StandInMemoryInUse() + 3000);
    for (int i = 0; i < 200 && session.error == 0; ++i) session.Run(std::string(200, 'm'));
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(session.error, DOC_ERR_NO_MEMORY);
    session.Run("later runs are dropped");
    session.Call(DOC_EXPORT_FINISH);
    EXPECT_EQ(session.error, DOC_ERR_NO_MEMORY);
    session.Call(DOC_EXPORT_FREE);
    _lclose(session.handle);
    session.handle = 0;
    // Nothing was written over the truncated text.
    EXPECT_TRUE(testsupport::ReadFileBytes(session.path).empty());
  }
  EXPECT_EQ(StandInMemoryInUse(), before);
}

// The stories are laid out and the property pages closed only when the
// document is finished: memory that runs out there, wherever it runs out,
// stops the export with nothing written, and everything is released.
TEST_F(Layout, MemoryFailureWhileLayingOutWritesNothing) {
  const size_t before = StandInMemoryInUse();
  bool written = false;
  int stopped = 0;
  for (size_t room = 0; !written && room < 64 * 1024; room += 256) {
    SCOPED_TRACE(room);
    ExportSession session(dir.File("late.doc"));
    session.Begin();
    session.Note(1, "", {"\x03 note"});
    session.Note(3, "", {"\x03 another"});
    session.HeaderStory(3, {"Head"});
    session.HeaderStory(6, {"Foot"});
    session.Call(DOC_EXPORT_MAIN_TEXT);
    session.Run("A\x05 b\x05");
    StandInSetMemoryLimit(StandInMemoryInUse() + room);
    session.Call(DOC_EXPORT_FINISH);
    StandInSetMemoryLimit(SIZE_MAX);
    session.Call(DOC_EXPORT_FREE);
    _lclose(session.handle);
    session.handle = 0;
    const WordFile file{testsupport::ReadFileBytes(session.path)};
    if (session.error == 0) {
      written = true;
      EXPECT_EQ(file.I32(0x20), static_cast<int32_t>(file.bytes.size()));
      EXPECT_EQ(file.Text(file.I32(0x34), 4), "\x02 no");
    } else {
      ++stopped;
      EXPECT_EQ(session.error, DOC_ERR_NO_MEMORY);
      EXPECT_TRUE(file.bytes.empty());
    }
    EXPECT_EQ(StandInMemoryInUse(), before);
  }
  EXPECT_TRUE(written);
  EXPECT_GT(stopped, 1);  // the layout ran out in more than one place
}

TEST_F(Layout, MemoryFailureWhileBuffering) {
  ExportSession session(dir.File("buffer.doc"));
  session.Begin();
  StandInSetMemoryLimit(StandInMemoryInUse());
  session.HeaderStory(3, {"no room"});
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(session.error, DOC_ERR_NO_MEMORY);
  session.Call(DOC_EXPORT_MAIN_TEXT);
  session.Run("x");
  session.Call(DOC_EXPORT_FINISH);
  EXPECT_EQ(session.error, DOC_ERR_NO_MEMORY);
}

}  // namespace
