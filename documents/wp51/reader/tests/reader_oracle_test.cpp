// Documents laid out as WordPerfect lays them out, read by this reader and
// by libwpd's wpd2text side by side: text across page ends, tables, and
// every extended character the character table knows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "testsupport/text_words.h"
#include "documents/wp51/format/wp_charset.h"
#include "documents/wp51/tests/support/ansi_text.h"
#include "documents/wp51/tests/support/libwpd_stories.h"
#include "documents/wp51/tests/support/recording_host.h"
#include "documents/wp51/tests/support/wp_file_builder.h"

namespace {

using testsupport::Words;
using wp51test::Bytes;
using wp51test::Lines;
using wp51test::WpFileBuilder;

class Wp51ReaderOracle : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_TOOL("wpd2text"); }
  // The main text as this reader gives it, and as wpd2text does.
  void ReadBoth(const WpFileBuilder& builder, std::string* ours, std::string* libwpd) {
    std::string path = dir_.File("doc.wp");
    ASSERT_TRUE(wp51test::WriteFile(path, builder.Build()));
    wp51test::RecordedDocument doc = wp51test::ImportWpFile(path);
    ASSERT_EQ(doc.openError, 0);
    const wp51test::RecordedStory* main = doc.Find(DOC_STORY_MAIN);
    ASSERT_NE(main, nullptr);
    *ours = wp51test::PlainText(*main);
    ASSERT_TRUE(testsupport::RunToolCollecting({"wpd2text", path}, libwpd).ok());
  }
  testsupport::TempDir dir_;
};

// A court opinion's paragraphs broken over pages the way WordPerfect breaks
// them: a soft return at a page end inside a sentence, a hard return at a
// page end between paragraphs, and a hard page.
WpFileBuilder PageEnds() {
  WpFileBuilder b;
  b.Text("The court has considered those").Byte(0x0B).Text("portions of the record that bear on").Byte(0x0D);
  b.Text("the medical").Byte(0x0B).Text("evidence, and finds no error.").Byte(0x8C);
  b.Text("Second paragraph begins on the next page and ends on it.").Byte(0x0A);
  b.Text("A last line before a hard page.").Byte(0x0C).Text("After the break.").Byte(0x0A);
  return b;
}

// A table of two rows, then one that ends at a page end (0xDD 2).
WpFileBuilder Tables() {
  const Bytes cell = {0, 1, 1, 0, 0, 0, 0, 0};
  const Bytes row = wp51test::Zeros(12);
  WpFileBuilder b;
  b.Text("Figures for the year:").Byte(0x0A).Group(0xD2, 11, wp51test::Zeros(60));
  b.Group(0xDC, 1, row).Group(0xDC, 0, cell).Text("567,845.56").Group(0xDC, 0, cell).Text("Centered");
  b.Group(0xDC, 1, row).Group(0xDC, 0, cell).Text("Right Aligned").Group(0xDC, 0, cell).Text("67,887.47");
  b.Group(0xDC, 2, wp51test::Zeros(8)).Text("Between the tables.").Byte(0x0A).Group(0xD2, 11, wp51test::Zeros(60));
  b.Group(0xDC, 1, row).Group(0xDC, 0, cell).Text("last").Group(0xDC, 0, cell).Text("row");
  b.Group(0xDD, 2, wp51test::Zeros(8)).Text("Closing words.").Byte(0x0A);
  return b;
}

TEST_F(Wp51ReaderOracle, TextAcrossPageEnds) {
  std::string ours, libwpd;
  ReadBoth(PageEnds(), &ours, &libwpd);
  EXPECT_EQ(Words(ours), Words(libwpd));
  EXPECT_NE(Words(ours).find("those portions"), std::string::npos) << ours;
  // The paragraphs stay apart, as libwpd's lines show them.
  EXPECT_EQ(Lines(ours).size(), Lines(libwpd).size()) << ours << "\n--\n" << libwpd;
}

// libwpd prints each cell on a line of its own, this reader parts cells by
// tabs and rows by line breaks: the words, with their boundaries, are the
// same.
TEST_F(Wp51ReaderOracle, TablesKeepTheirCellsApart) {
  std::string ours, libwpd;
  ReadBoth(Tables(), &ours, &libwpd);
  EXPECT_EQ(Words(ours), Words(libwpd));
  EXPECT_NE(Words(ours).find("567,845.56 Centered Right Aligned 67,887.47 Between"), std::string::npos) << ours;
  EXPECT_NE(Words(ours).find("row Closing"), std::string::npos) << ours;
}

// LibreOffice's text export of the text across page ends holds the same
// words. (Its text export keeps only the first column of a table whose
// definition declares no columns, as these fixtures' do: wpd2text, the
// reader it builds on, is the table's oracle above.)
TEST_F(Wp51ReaderOracle, LibreOfficeReadsTheSameWords) {
  SKIP_WITHOUT_TOOL("soffice");
  std::string path = dir_.File("pages.wp");
  ASSERT_TRUE(wp51test::WriteFile(path, PageEnds().Build()));
  wp51test::RecordedDocument doc = wp51test::ImportWpFile(path);
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  testsupport::TempDir profile;
  testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({path}, "txt", dir_.path(), profile.path());
  ASSERT_TRUE(run.ok()) << run.errors;
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(dir_.File("pages.txt"));
  std::string text(bytes.begin(), bytes.end());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // the byte-order mark it puts first
  EXPECT_GT(Words(text).size(), 50u) << text;
  EXPECT_EQ(Words(wp51test::PlainText(*doc.Find(DOC_STORY_MAIN))), Words(text));
}

// Every pair of the character table, one to a paragraph: this reader gives
// the ANSI character that libwpd shows (or its named stand-in), and nothing
// for the box that stands in for missing characters.
TEST_F(Wp51ReaderOracle, EveryExtendedCharacterReadsAsLibwpdReadsIt) {
  std::set<std::pair<int, int>> seen;
  std::vector<WpChar> pairs;
  for (const WpChar& pair : kAnsiWpCharTable) {
    if (seen.insert({pair.charset, pair.character}).second) pairs.push_back(pair);
  }
  WpFileBuilder b;
  for (const WpChar& pair : pairs) b.Text("<").Raw({0xC0, pair.character, pair.charset, 0xC0}).Text(">").Byte(0x0A);
  std::string ours, libwpd;
  ReadBoth(b, &ours, &libwpd);
  std::vector<std::string> ourLines = Lines(ours), theirLines = Lines(libwpd);
  ASSERT_EQ(ourLines.size(), pairs.size());
  ASSERT_EQ(theirLines.size(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    std::string pair = std::to_string(pairs[i].charset) + "," + std::to_string(pairs[i].character);
    ASSERT_GE(ourLines[i].size(), 2u) << pair;
    std::string read = ourLines[i].substr(1, ourLines[i].size() - 2);
    if (pairs[i].charset == kWpPlaceholder.charset && pairs[i].character == kWpPlaceholder.character) {
      EXPECT_EQ(read, "") << pair;
      EXPECT_EQ(theirLines[i], "<\xE2\x96\xA1>") << pair;  // a box
      continue;
    }
    ASSERT_EQ(read.size(), 1u) << pair;
    EXPECT_EQ(theirLines[i], "<" + wp51test::LibwpdShowsFor(static_cast<uint8_t>(read[0])) + ">")
        << pair << " read as 0x" << std::hex << (static_cast<int>(read[0]) & 0xFF);
  }
}

}  // namespace

namespace {

// The Windows-1252 character whose UTF-8 form is `shown`; 0 when none (a
// blank is what wpd2text shows for a number a set does not define).
uint8_t Windows1252For(const std::string& shown) {
  for (int c = 0x21; c <= 0xFF; ++c) {
    if (c != 0x7F && wp51test::AnsiToUtf8(static_cast<uint8_t>(c)) == shown) return static_cast<uint8_t>(c);
  }
  return 0;
}

// Every number of WordPerfect's sets 1 to 8, one to a paragraph: where
// wpd2text shows a Windows-1252 character this reader gives it, and where
// it shows none this reader gives nothing, apart from the forms the writer
// writes for characters WordPerfect has only as accents, and the three
// forms earlier exports wrote (the bullet, diaeresis and middle dot).
TEST_F(Wp51ReaderOracle, EveryCharacterOfTheSetsReadsAsLibwpdShowsIt) {
  std::set<std::pair<int, int>> writtenForms = {{6, 34}, {1, 7}, {6, 31}};
  for (const WpChar& pair : kAnsiWpCharTable) writtenForms.insert({pair.charset, pair.character});
  for (int charset = 1; charset <= 8; ++charset) {
    WpFileBuilder b;
    for (int number = 0; number < 256; ++number) {
      b.Text("<").Raw({0xC0, static_cast<uint8_t>(number), static_cast<uint8_t>(charset), 0xC0}).Text(">").Byte(0x0A);
    }
    std::string ours, libwpd;
    ReadBoth(b, &ours, &libwpd);
    std::vector<std::string> ourLines = Lines(ours), theirLines = Lines(libwpd);
    ASSERT_EQ(ourLines.size(), 256u);
    ASSERT_EQ(theirLines.size(), 256u);
    for (int number = 0; number < 256; ++number) {
      const std::string pair = std::to_string(charset) + "," + std::to_string(number);
      const std::string& their = theirLines[number];
      ASSERT_GE(their.size(), 2u) << pair;
      const uint8_t expected = Windows1252For(their.substr(1, their.size() - 2));
      if (expected == 0 && writtenForms.count({charset, number}) > 0) continue;
      EXPECT_EQ(ourLines[number], expected == 0 ? "<>" : "<" + std::string(1, static_cast<char>(expected)) + ">")
          << pair << " wpd2text: " << their;
    }
  }
}

}  // namespace
