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
#include "testsupport/render_compare.h"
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

// A listing with what a round trip once changed: two columns with a page
// break, a header with the page number, tab stops, and characters the
// writer once wrote in forms libwpd reads as others.
const char kProbeListing[] =
    "page margins=72,72,72,72 gap=36 columns=2 first-page=1 first-note=1\n"
    "settings 1,0,0,0,0,0,0,1\n"
    "geometry none\n"
    "story header 3\n"
    "run \"Annual report 1991\\x0DPage \\x02\\x0D\" size=12 face=\"Courier\" family=0x30 color=black flags=none align=left\n"
    "story main\n"
    "run \"Page break next\\x0CSize 36\\x0D\" size=36 face=\"Times New Roman\" family=0x10 color=black flags=none "
    "align=left\n"
    "run \"A tab\\x09stop, caf\\xE9 \\xA8 \\xB7 \\x80 + - = * / $ _ i j\\x0D\" size=12 face=\"Times New Roman\" "
    "family=0x10 color=black flags=none align=left\n"
    "  tabs 396,left 432,right\n";

std::string FileText(const std::string& path) {
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
  std::string text(bytes.begin(), bytes.end());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // LibreOffice's byte-order mark
  return text;
}

// Three round trips through `import --listing` and `export`: after the
// first, the listing is the same every time, and LibreOffice shows the
// same lines (blank ones too) in each export.
TEST(Wp51Host, RoundTripsSettleAfterTheFirst) {
  SKIP_WITHOUT_TOOL("soffice");
  testsupport::TempDir dir;
  std::vector<std::string> sources = CorpusFiles();
  const std::string probe = dir.File("probe-listing.txt");
  ASSERT_TRUE(testsupport::WriteFileBytes(probe, std::vector<uint8_t>(kProbeListing, kProbeListing + sizeof kProbeListing - 1)));
  sources.push_back(probe);
  for (size_t n = 0; n < sources.size(); ++n) {
    const std::string& source = sources[n];
    std::string listing = dir.File("doc" + std::to_string(n) + "-0.txt");
    if (source == probe) {
      listing = probe;
    } else {
      ASSERT_EQ(RunFilterhost({"import", "--listing", Wp51trans(), source, listing}).exitCode, 0) << source;
    }
    std::vector<std::string> listings, exports;
    for (int trip = 1; trip <= 3; ++trip) {
      const std::string name = "doc" + std::to_string(n) + "-" + std::to_string(trip);
      const std::string written = dir.File(name + ".wp"), back = dir.File(name + ".listing");
      HostRun exported = RunFilterhost({"export", Wp51trans(), listing, written});
      ASSERT_EQ(exported.exitCode, 0) << source << " trip " << trip << ": " << exported.err;
      ASSERT_EQ(RunFilterhost({"import", "--listing", Wp51trans(), written, back}).exitCode, 0) << source << " trip " << trip;
      exports.push_back(written);
      listings.push_back(FileText(back));
      listing = back;
    }
    EXPECT_EQ(listings[1], listings[0]) << source;
    EXPECT_EQ(listings[2], listings[0]) << source;
    testsupport::TempDir profile;
    ASSERT_TRUE(testsupport::ConvertWithLibreOffice(exports, "txt", dir.path(), profile.path()).ok()) << source;
    std::vector<std::string> shown;
    for (const std::string& written : exports) shown.push_back(FileText(written.substr(0, written.size() - 3) + ".txt"));
    EXPECT_GT(Words(shown[0]).size(), 10u) << source << ": " << shown[0];
    EXPECT_EQ(shown[1], shown[0]) << source;
    EXPECT_EQ(shown[2], shown[0]) << source;
    if (source == probe) {
      // The column's end parts the words; each character shows as itself.
      EXPECT_NE(shown[0].find("Page break next\nSize 36\n"), std::string::npos) << shown[0];
      EXPECT_NE(shown[0].find("caf\xC3\xA9 \xC2\xA8 \xC2\xB7 \xE2\x82\xAC + - = * / $ _ i j\n"), std::string::npos) << shown[0];
    }
  }
}

}  // namespace
