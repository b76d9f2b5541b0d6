// Documents the writer makes, read back by independent readers: antiword,
// wvWare's wvText and LibreOffice. Each file is wrapped as the
// WordDocument stream of a compound file, as those readers expect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/compound_file_writer.h"
#include "testsupport/document_text.h"
#include "support/export_session.h"
#include "testsupport/oracle_tools.h"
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
    WriteBytes(path, testsupport::WrapAsCompoundFile(flat));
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
