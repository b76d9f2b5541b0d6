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

}  // namespace
