// Documents the writer makes, read back by independent readers: antiword,
// wvWare's wvText and LibreOffice. Each file is wrapped as the
// WordDocument stream of a compound file, as those readers expect.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "host/document/document_compound.h"
#include "testsupport/document_text.h"
#include "support/export_session.h"
#include "support/word_file.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace {

using word6test::ExportSession;
using word6test::RunFormat;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(testsupport::WriteTextFile(path, std::string(bytes.begin(), bytes.end()))) << path;
}

using testsupport::ReadTextFile;
using testsupport::WordsOf;

class OracleReaders : public ::testing::Test {
 protected:
  testsupport::TempDir dir;

  // Writes a document with two paragraphs, a header, a footer and a
  // footnote, wrapped for the readers.
  std::string StoriesDocument() {
    ExportSession session(dir.File("flat.doc"));
    session.Begin();
    session.HeaderStory(3, {"Header words"});
    session.HeaderStory(6, {"Footer words"});
    session.Note(6, "", {"Note text here."});
    session.Call(DOC_EXPORT_MAIN_TEXT);
    RunFormat bold;
    bold.flags = DOC_CHAR_BOLD;
    session.Run("First ", bold);
    session.Run("\x05 paragraph.\r");
    session.Run("Second paragraph with more words.");
    const std::vector<uint8_t> flat = session.Finish();
    EXPECT_EQ(session.error, 0);
    const std::string path = dir.File("stories.doc");
    WriteBytes(path, WrapAsCompoundFile(flat));
    return path;
  }
};

TEST_F(OracleReaders, AntiwordReadsTextAndFootnote) {
  SKIP_WITHOUT_TOOL("antiword");
  const std::string doc = StoriesDocument();
  std::string text;
  const testsupport::ToolRun run = testsupport::RunToolCollecting({"antiword", doc}, &text);
  ASSERT_TRUE(run.ok()) << run.errors;
  const std::string words = WordsOf(text);
  EXPECT_NE(words.find("First"), std::string::npos) << text;
  EXPECT_NE(words.find("paragraph. Second paragraph with more words."), std::string::npos) << text;
  EXPECT_NE(words.find("Note text here."), std::string::npos) << text;
}

TEST_F(OracleReaders, WvTextReadsText) {
  SKIP_WITHOUT_TOOL("wvText");
  const std::string doc = StoriesDocument();
  const std::string out = dir.File("wv.txt");
  const testsupport::ToolRun run = testsupport::RunTool({"wvText", doc, out});
  ASSERT_TRUE(run.ok()) << run.errors;
  const std::string words = WordsOf(ReadTextFile(out));
  EXPECT_NE(words.find("First"), std::string::npos) << words;
  EXPECT_NE(words.find("Second paragraph with more words."), std::string::npos) << words;
}

}  // namespace

namespace {

// Character and paragraph formats as LibreOffice shows them in HTML.
TEST(OracleFormats, LibreOfficeSeesCharacterAndParagraphFormats) {
  SKIP_WITHOUT_TOOL("soffice");
  testsupport::TempDir dir;
  ExportSession session(dir.File("flat.doc"));
  session.Begin();
  session.Call(DOC_EXPORT_MAIN_TEXT);
  struct Styled {
    const char* text;
    int32_t flags;
    uint8_t color;
    int16_t quarterPoints;
    const char* face;
  };
  const Styled runs[] = {
      {"plain ", 0, DOC_COLOR_BLACK, 40, "Times New Roman"},
      {"redword ", 0, DOC_COLOR_RED, 40, "Times New Roman"},
      {"underlined ", DOC_CHAR_UNDERLINE, DOC_COLOR_BLACK, 40, "Times New Roman"},
      {"struck ", DOC_CHAR_STRIKEOUT, DOC_COLOR_BLACK, 40, "Times New Roman"},
      {"raised ", DOC_CHAR_SUPERSCRIPT, DOC_COLOR_BLACK, 40, "Times New Roman"},
      {"lowered ", DOC_CHAR_SUBSCRIPT, DOC_COLOR_BLACK, 40, "Times New Roman"},
      {"large ", 0, DOC_COLOR_BLACK, 80, "Courier New"},
      {"blueitalic\r", DOC_CHAR_ITALIC, DOC_COLOR_BLUE, 40, "Arial"},
  };
  for (const Styled& s : runs) {
    RunFormat format;
    format.flags = s.flags;
    format.color = s.color;
    format.quarterPoints = s.quarterPoints;
    format.face = s.face;
    session.Run(s.text, format);
  }
  RunFormat right;
  right.alignment = DOC_ALIGN_RIGHT;
  session.Run("rightside\r", right);
  RunFormat indented;
  indented.paragraph.leftIndent = 72 << 16;
  session.Run("indented\r", indented);
  const std::vector<uint8_t> flat = session.Finish();
  ASSERT_EQ(session.error, 0);
  const std::string doc = dir.File("formats.doc");
  WriteBytes(doc, WrapAsCompoundFile(flat));
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({doc}, "html", dir.path(), dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  // LibreOffice breaks its lines where it likes: they are joined again.
  std::string html = ReadTextFile(dir.File("formats.html"));
  ASSERT_FALSE(html.empty());
  std::erase(html, '\n');
  const char* const kExpected[] = {
      "<font color=\"#ff0000\"><font face=\"Times New Roman, serif\">redword",
      "<u>underlined",
      "<strike><font face=\"Times New Roman, serif\">struck",
      "<sup><font face=\"Times New Roman, serif\">raised",
      "<sub><font face=\"Times New Roman, serif\">lowered",
      "<font face=\"Courier New, serif\"><font size=\"5\" style=\"font-size: 20pt\">large",
      "<font color=\"#0000ff\"><font face=\"Arial, sans-serif\"><i>blueitalic",
      // Single lines, which the file says by leaving the spacing out.
      "align=\"right\" style=\"line-height: 100%; margin-bottom: 0in\"><font face=\"Times New Roman, serif\">rightside",
      "line-height: 100%; margin-left: 1in; margin-bottom: 0in\"><font face=\"Times New Roman, serif\">indented",
  };
  for (const char* expected : kExpected) EXPECT_NE(html.find(expected), std::string::npos) << expected << "\n" << html;
}

}  // namespace

namespace {

TEST(OracleFormats, LibreOfficeShowsCustomAndNumberedNoteMarks) {
  SKIP_WITHOUT_TOOL("soffice");
  testsupport::TempDir dir;
  ExportSession session(dir.File("flat.doc"));
  session.Begin();
  session.Note(4, "*", {"\x03 starred note"});
  session.Note(10, "", {"\x03 numbered note"});
  session.Call(DOC_EXPORT_MAIN_TEXT);
  session.values.SetNoteMark("*", 1);
  session.Run("Text\x05 more");
  session.values.SetNoteMark("", 0);
  session.Run(" and\x05.\r");
  const std::vector<uint8_t> flat = session.Finish();
  ASSERT_EQ(session.error, 0);
  const std::string doc = dir.File("marks.doc");
  WriteBytes(doc, WrapAsCompoundFile(flat));
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({doc}, "html", dir.path(), dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  const std::string html = ReadTextFile(dir.File("marks.html"));
  // A mark of the host's own is kept as it is; the other is numbered.
  EXPECT_NE(html.find("href=\"#sdfootnote1sym\" sdfixed><sup>*</sup>"), std::string::npos) << html;
  EXPECT_NE(html.find("href=\"#sdfootnote2sym\"><sup>1</sup>"), std::string::npos) << html;
  const std::string words = WordsOf(html.substr(html.find("<body")));
  EXPECT_NE(words.find("starred note"), std::string::npos) << words;
  EXPECT_NE(words.find("numbered note"), std::string::npos) << words;
}

}  // namespace

namespace {

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// A document of many property pages of both kinds: the bin tables name
// only the first page of each kind, and a reader finds the others behind
// it. Every bold word and every centred paragraph must still be there.
TEST(OracleFormats, LibreOfficeReadsEveryPropertyPage) {
  SKIP_WITHOUT_TOOL("soffice");
  testsupport::TempDir dir;
  ExportSession session(dir.File("flat.doc"));
  session.Begin();
  session.Call(DOC_EXPORT_MAIN_TEXT);
  constexpr int kWords = 3000;
  for (int i = 0; i < kWords; ++i) {
    RunFormat format;
    format.flags = i % 2 != 0 ? DOC_CHAR_BOLD : 0;
    // The last paragraph is left aligned, like the empty one that closes the text.
    format.alignment = (i / 10) % 2 == 0 ? DOC_ALIGN_CENTER : DOC_ALIGN_LEFT;
    char word[16];
    snprintf(word, sizeof word, "w%04d%c", i, i % 10 == 9 ? '\r' : ' ');
    session.Run(word, format);
  }
  const std::vector<uint8_t> flat = session.Finish();
  ASSERT_EQ(session.error, 0);
  const word6test::WordFile file{flat};
  ASSERT_GT(file.U16(0x18E), 10u);  // character pages
  ASSERT_GT(file.U16(0x190), 5u);   // paragraph pages
  const std::string doc = dir.File("pages.doc");
  WriteBytes(doc, WrapAsCompoundFile(flat));
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({doc}, "html", dir.path(), dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  const std::string html = ReadTextFile(dir.File("pages.html"));
  ASSERT_FALSE(html.empty());
  for (int i = 0; i < kWords; i += 499) {
    char word[16];
    snprintf(word, sizeof word, "w%04d", i);
    EXPECT_EQ(html.find(std::string("<b>") + word) != std::string::npos, i % 2 != 0) << word;
  }
  EXPECT_EQ(Occurrences(html, "<b>w"), static_cast<size_t>(kWords / 2));
  EXPECT_EQ(Occurrences(html, "align=\"center\""), static_cast<size_t>(kWords / 20));
}

}  // namespace

namespace {

// The first words of LibreOffice's header or footer block ("header",
// "footer"): what its first paragraph holds, "" when it is empty.
std::string FirstParagraphOf(const std::string& html, const std::string& title) {
  const size_t block = html.find("<div title=\"" + title + "\">");
  if (block == std::string::npos) return "(no " + title + ")";
  const size_t end = html.find("</p>", block);
  return WordsOf(html.substr(block, end - block));
}

// A header or a footer alone, or both: each stands in its own story and
// starts with its own text, with no empty line before it.
TEST(OracleFormats, LibreOfficeShowsHeadersAndFootersFromTheirFirstLine) {
  SKIP_WITHOUT_TOOL("soffice");
  struct Case {
    const char* name;
    bool header, footer;
  };
  const Case cases[] = {{"footeronly", false, true}, {"headeronly", true, false}, {"both", true, true}};
  testsupport::TempDir dir;
  std::vector<std::string> docs;
  for (const Case& c : cases) {
    ExportSession session(dir.File(std::string(c.name) + ".flat"));
    session.Begin();
    if (c.header) session.HeaderStory(3, {"Header words"});
    if (c.footer) session.HeaderStory(6, {"Footer words"});
    session.Call(DOC_EXPORT_MAIN_TEXT);
    session.Run("Body text.");
    const std::vector<uint8_t> flat = session.Finish();
    ASSERT_EQ(session.error, 0) << c.name;
    docs.push_back(dir.File(std::string(c.name) + ".doc"));
    WriteBytes(docs.back(), WrapAsCompoundFile(flat));
  }
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice(docs, "html", dir.path(), dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  for (const Case& c : cases) {
    const std::string html = ReadTextFile(dir.File(std::string(c.name) + ".html"));
    ASSERT_FALSE(html.empty()) << c.name;
    EXPECT_NE(WordsOf(html.substr(html.find("<body"))).find("Body text."), std::string::npos) << c.name;
    if (c.header) {
      EXPECT_EQ(FirstParagraphOf(html, "header"), "Header words") << c.name;
    }
    if (c.footer) {
      EXPECT_EQ(FirstParagraphOf(html, "footer"), "Footer words") << c.name;
    }
  }
}

}  // namespace
