// filterhost on wp51trans, as a person runs it: real documents import with
// the text libwpd reads from them, their listing exported again opens in
// libwpd with the same text, and an encrypted document is refused with the
// reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "testsupport/text_words.h"

namespace {

using testsupport::HostRun;
using testsupport::RunFilterhost;

std::string Wp51trans() { return testsupport::BuildDir() + "/lib/wp51trans.so"; }

using testsupport::Words;

std::vector<std::string> CorpusFiles() {
  std::string dir = testsupport::CorpusDir("wp51");
  if (dir.empty()) return {};
  return {dir + "/fc_testWordPerfect_51_52.doc", dir + "/tika_testWordPerfect_5_1.wp"};
}

std::string Wpd2text(const std::string& path) {
  std::string text;
  EXPECT_TRUE(testsupport::RunToolCollecting({"wpd2text", path}, &text).ok()) << path;
  return text;
}

TEST(Wp51Host, ImportsDocumentsWithTheTextLibwpdReads) {
  SKIP_WITHOUT_TOOL("wpd2text");
  std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << testsupport::NoCorpus("wp51");
  for (const std::string& path : files) {
    HostRun run = RunFilterhost({"import", Wp51trans(), path});
    ASSERT_EQ(run.exitCode, 0) << path << ": " << run.err;
    std::string words = Words(run.out);
    EXPECT_GT(words.size(), 400u) << path;
    EXPECT_EQ(words, Words(Wpd2text(path))) << path;
  }
}

TEST(Wp51Host, ExportedListingsOpenInLibwpdWithTheSameText) {
  SKIP_WITHOUT_TOOL("wpd2text");
  std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << testsupport::NoCorpus("wp51");
  testsupport::TempDir dir;
  for (const std::string& path : files) {
    HostRun listing = RunFilterhost({"import", "--listing", Wp51trans(), path});
    ASSERT_EQ(listing.exitCode, 0) << path << ": " << listing.err;
    std::string listingPath = dir.File("listing.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(listingPath, std::vector<uint8_t>(listing.out.begin(), listing.out.end())));
    std::string written = dir.File("written.wp");
    HostRun exported = RunFilterhost({"export", Wp51trans(), listingPath, written});
    ASSERT_EQ(exported.exitCode, 0) << path << ": " << exported.err;
    EXPECT_EQ(Words(Wpd2text(written)), Words(Wpd2text(path))) << path;
    // And it reads back through this translator the same way.
    HostRun again = RunFilterhost({"import", Wp51trans(), written});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Words(again.out), Words(Wpd2text(path))) << path;
  }
}

TEST(Wp51Host, RefusesAnEncryptedDocument) {
  std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << testsupport::NoCorpus("wp51");
  testsupport::TempDir dir;
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(files[0]);
  ASSERT_GT(bytes.size(), 16u);
  bytes[12] = 0x34;  // the prefix's encryption key
  bytes[13] = 0x12;
  std::string encrypted = dir.File("encrypted.wp");
  ASSERT_TRUE(testsupport::WriteFileBytes(encrypted, bytes));
  HostRun run = RunFilterhost({"import", Wp51trans(), encrypted});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_NE(run.err.find("is not a document"), std::string::npos) << run.err;
}

// Characters the host's Windows-1252 cannot take are left out, and the
// translator's message at close says how many, beside the summary.
TEST(Wp51Host, SaysHowManyCharactersWereLeftOut) {
  testsupport::TempDir dir;
  std::vector<uint8_t> bytes = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 10, 0, 1, 0, 0, 0, 0, 'a'};
  const std::vector<uint8_t> caron = {0xC0, 99, 1, 0xC0}, delta = {0xC0, 8, 8, 0xC0}, acute = {0xC0, 27, 1, 0xC0};
  for (const auto* extended : {&caron, &acute, &delta}) bytes.insert(bytes.end(), extended->begin(), extended->end());
  bytes.push_back(0x0A);
  std::string path = dir.File("czech.wp"), out = dir.File("czech.txt");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
  HostRun run = RunFilterhost({"import", Wp51trans(), path, out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("2 characters have no Windows-1252 form and were left out"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("result:       OK"), std::string::npos) << run.out;
  std::vector<uint8_t> text = testsupport::ReadFileBytes(out);
  EXPECT_EQ(std::string(text.begin(), text.end()), "a\xC3\xA1\n");
}

// A file that starts as WordPerfect files do but is not a WordPerfect 5.1
// document: filterhost says what its prefix names.
TEST(Wp51Host, NamesWhatARefusedWordPerfectPrefixSays) {
  struct Case {
    size_t at;
    std::vector<uint8_t> bytes;
    const char* said;
  };
  const Case cases[] = {
      {12, {0x34, 0x12}, "(it is protected with a password)"},
      {10, {2, 0}, "(it is a WordPerfect 6 document)"},
      {10, {1, 0}, "(it has a WordPerfect prefix of an unknown version 1.0)"},
      {10, {3, 7}, "(it has a WordPerfect prefix of an unknown version 3.7)"},
      {10, {0, 0}, "(it is a WordPerfect 5.0 document)"},
      {9, {1}, "(it is a WordPerfect file of type 1, not a document)"},
      {9, {0x2C}, "(it is a WordPerfect for Macintosh document)"},
      {8, {2}, "(it is a file of another WordPerfect product, number 2)"},
      {14, {0x12, 0x34}, "(it has a WordPerfect 5.1 prefix whose reserved bytes 14 and 15 are not 0)"},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 10, 0, 1, 0, 0, 0, 0, 'H', 'i', 0x0A};
    for (size_t i = 0; i < c.bytes.size(); ++i) bytes[c.at + i] = c.bytes[i];
    std::string path = dir.File("refused.wp");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
    HostRun run = RunFilterhost({"import", Wp51trans(), path});
    EXPECT_EQ(run.exitCode, 6) << c.said;
    EXPECT_NE(run.err.find(path + " is not a document " + Wp51trans() + " reads " + c.said), std::string::npos)
        << run.err;
  }
  // A file without the prefix is said to have none, as WordPerfect 4.2 and
  // older wrote them; another translator adds nothing about WordPerfect.
  std::string other = dir.File("other.wp");
  ASSERT_TRUE(testsupport::WriteFileBytes(other, std::vector<uint8_t>(32, 'x')));
  HostRun run = RunFilterhost({"import", Wp51trans(), other});
  EXPECT_NE(run.err.find("reads (it has no WordPerfect prefix; WordPerfect 4.2 and older have none)\n"),
            std::string::npos) << run.err;
  run = RunFilterhost({"import", testsupport::BuildDir() + "/lib/word6trans.so", other});
  EXPECT_EQ(run.err.find("WordPerfect"), std::string::npos) << run.err;
}

}  // namespace
