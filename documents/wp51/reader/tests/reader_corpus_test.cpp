// Real WordPerfect 5.1 files made by other programs: the main text this
// reader gives matches what libwpd's wpd2text reads from the same file, and
// the same file with its encryption key set is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "testsupport/text_words.h"
#include "documents/wp51/tests/support/recording_host.h"
#include "documents/wp51/tests/support/wp_file_builder.h"

namespace {

using testsupport::Words;

// Checks the reader on real files by feeding each path to ImportWpFile and judging the
// RecordedDocument that comes back. An empty path list means no corpus directory, and both tests
// then skip instead of passing with nothing checked. One test compares words with wpd2text's
// output, and the other changes a copy in a temporary directory, so the corpus files stay as they
// are.
std::vector<std::string> CorpusFiles() {
  std::string dir = testsupport::CorpusDir("wp51");
  if (dir.empty()) return {};
  return {dir + "/fc_testWordPerfect_51_52.doc", dir + "/tika_testWordPerfect_5_1.wp"};
}

TEST(Wp51ReaderCorpus, ReadsTheSameTextAsLibwpd) {
  SKIP_WITHOUT_TOOL("wpd2text");
  std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << testsupport::NoCorpus("wp51");
  for (const std::string& path : files) {
    std::string expected;
    ASSERT_TRUE(testsupport::RunToolCollecting({"wpd2text", path}, &expected).ok()) << path;
    wp51test::RecordedDocument doc = wp51test::ImportWpFile(path);
    EXPECT_EQ(doc.matched, 1) << path;
    ASSERT_EQ(doc.openError, 0) << path;
    const wp51test::RecordedStory* main = doc.Find(DOC_STORY_MAIN);
    ASSERT_NE(main, nullptr) << path;
    std::string words = Words(wp51test::PlainText(*main));
    // Guards the comparison below, which two empty or nearly empty texts would also pass; the size
    // counts characters, not words.
    EXPECT_GT(words.size(), 400u) << path;
    EXPECT_EQ(words, Words(expected)) << path;
  }
}

TEST(Wp51ReaderCorpus, RefusesTheFileOnceEncrypted) {
  std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << testsupport::NoCorpus("wp51");
  testsupport::TempDir dir;
  for (const std::string& path : files) {
    wp51test::Bytes bytes = testsupport::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 16u);
    // The key is the 16-bit word at bytes 12 and 13, which the size check above ensures exist.
    wp51test::PutU16(&bytes, 12, 0x1234);
    std::string encrypted = dir.File("encrypted.wp");
    ASSERT_TRUE(wp51test::WriteFile(encrypted, bytes));
    wp51test::RecordedDocument doc = wp51test::ImportWpFile(encrypted);
    // Matching turns the file down, and the open tried all the same must fail too.
    EXPECT_EQ(doc.matched, 0) << path;
    EXPECT_EQ(doc.openError, DOC_ERR_BAD_FILE) << path;
    EXPECT_NE(doc.openSelector, DOC_SELECTOR_DONE) << path;
    EXPECT_TRUE(doc.stories.empty()) << path;
  }
}

}  // namespace
