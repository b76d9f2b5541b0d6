// filterhost import on word6trans, as a person runs it: every corpus
// document reads with the text LibreOffice finds in it, fast-saved ones in
// disorder and encrypted ones are refused with the reason, the compound
// helper's file is never taken from an earlier run or through a link, and
// any document name reaches the helper unchanged. Each test works in a
// directory of its own: the helper's file lives in the current directory.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/document/document_listing.h"
#include "testsupport/corpus.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::HostRun;
using testsupport::ReadFileBytes;
using testsupport::RunFilterhost;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

std::string Word6trans() { return testsupport::BuildDir() + "/lib/word6trans.so"; }
std::string Quilmar() { return testsupport::BuildDir() + "/lib/quilmar.dll"; }

// Runs the test's body in its own directory, and goes back after it.
class InOwnDirectory {
 public:
  InOwnDirectory() {
    // The build tree is found from BUILD_DIR, which must survive the move.
    char absolute[PATH_MAX];
    if (realpath(testsupport::BuildDir().c_str(), absolute) != nullptr) setenv("BUILD_DIR", absolute, 1);
    char* previous = getcwd(nullptr, 0);
    if (previous != nullptr) previous_ = previous;
    free(previous);
    if (chdir(dir_.path().c_str()) != 0) dir_ok_ = false;
  }
  ~InOwnDirectory() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous_;
  }
  const TempDir& dir() const { return dir_; }
  bool ok() const { return dir_ok_ && !dir_.path().empty(); }

 private:
  TempDir dir_;
  std::string previous_;
  bool dir_ok_ = true;
};

// The text without white space. For texts cut out of a document (a
// section, the bold characters), whose pieces meet anywhere.
std::string Comparable(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = bytes[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0) continue;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// The words of a UTF-8 text, each with its boundaries kept, one blank
// between them: LibreOffice lays table cells and breaks out its own way, so
// the kind of white space is not compared, only where it stands. A no-break
// space is a blank.
std::string WordsOf(const std::string& utf8) {
  std::string out;
  bool blank = true;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = utf8[i];
    bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    if (utf8.compare(i, 2, "\xC2\xA0") == 0) {
      white = true;
      ++i;
    }
    if (white) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out.push_back(' ');
    blank = false;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

struct CorpusCase {
  const char* file;
  const char* codePage;  // what its fonts' characters are
  bool refused;          // fast-saved, its pieces out of order
};

const CorpusCase kCorpus[] = {
    {"poi_Word6.doc", "CP1252", false},
    {"poi_Word6_sections.doc", "CP1252", false},
    {"poi_Word6_sections2.doc", "CP1252", false},
    {"poi_TestMickey.doc", "CP1252", false},
    {"poi_52117.doc", "CP1251", false},
    {"poi_Bug49933.doc", "CP1251", false},
    {"poi_Bug60936.doc", "CP1250", false},
    {"poi_Bug60942.doc", "CP1252", true},
    {"poi_cn.orthodox.www_divenbog_APRIL_30-APRIL.DOC", "CP1252", true},
};

std::string StemOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

// Converts the files with LibreOffice into the directory "lo" of the test's
// own; returns that directory.
std::string ConvertIntoOwnDirectory(const InOwnDirectory& here, const std::vector<std::string>& files,
                                    const char* format) {
  std::string lo = here.dir().File("lo");
  EXPECT_EQ(mkdir(lo.c_str(), 0700), 0);
  testsupport::ConvertWithLibreOffice(files, format, lo, here.dir().File("profile"));
  return lo;
}

// UTF-8 text in a document's own code page; false when iconv cannot say it.
bool InCodePage(const InOwnDirectory& here, const std::string& utf8, const char* codePage, std::string* out) {
  std::string part = here.dir().File("part.txt");
  if (!WriteFileBytes(part, std::vector<uint8_t>(utf8.begin(), utf8.end()))) return false;
  return testsupport::RunToolCollecting({"iconv", "-f", "UTF-8", "-t", codePage, part}, out).ok();
}

TEST(DocumentImportCorpus, TextEqualsLibreOfficesOrIsRefusedWithItsReason) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  SKIP_WITHOUT_TOOL("soffice");
  SKIP_WITHOUT_TOOL("iconv");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  std::vector<std::string> files;
  for (const CorpusCase& c : kCorpus) files.push_back(corpus + "/" + c.file);
  std::string lo = ConvertIntoOwnDirectory(here, files, "txt:Text");

  for (const CorpusCase& c : kCorpus) {
    SCOPED_TRACE(c.file);
    // Printed from the document's own code page, as LibreOffice reads it.
    HostRun run = RunFilterhost({"import", std::string("--code-page=") + c.codePage, Word6trans(), corpus + "/" + c.file});
    EXPECT_FALSE(testsupport::FileExists(here.dir().File("__xls.$$$")));
    if (c.refused) {
      // A good document: told why, never taken for a damaged one.
      EXPECT_EQ(run.exitCode, 6);
      EXPECT_NE(run.err.find("the translator cannot open the document: This document was saved with fast save (its "
                             "text is stored out of order); open it and save it again with fast save off (12 "
                             "DOC_ERR_BAD_FILE)"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
      continue;
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The name may as well follow as an argument of its own.
    const HostRun spaced = RunFilterhost({"import", "--code-page", c.codePage, Word6trans(), corpus + "/" + c.file});
    EXPECT_EQ(spaced.exitCode, 0) << spaced.err;
    EXPECT_EQ(spaced.out, run.out);
    std::vector<uint8_t> utf8 = ReadFileBytes(lo + "/" + StemOf(c.file) + ".txt");
    ASSERT_GT(utf8.size(), 3u);
    size_t skip = utf8[0] == 0xEF && utf8[1] == 0xBB && utf8[2] == 0xBF ? 3 : 0;
    const std::string expected(utf8.begin() + static_cast<long>(skip), utf8.end());
    std::string ours = WordsOf(run.out);
    EXPECT_GT(ours.size(), 20u);
    EXPECT_EQ(ours, WordsOf(expected));
    // Without a code page each run is read in the one its face's character
    // set names, as LibreOffice reads it; naming Windows-1252 still reads
    // the bytes as its characters.
    const HostRun byFace = RunFilterhost({"import", Word6trans(), corpus + "/" + c.file});
    ASSERT_EQ(byFace.exitCode, 0) << byFace.err;
    EXPECT_EQ(byFace.out, run.out);
    if (strcmp(c.codePage, "CP1252") != 0) {
      HostRun western = RunFilterhost({"import", "--code-page=WINDOWS-1252", Word6trans(), corpus + "/" + c.file});
      ASSERT_EQ(western.exitCode, 0) << western.err;
      std::string bytes;
      ASSERT_TRUE(InCodePage(here, western.out, "WINDOWS-1252", &bytes));
      std::string again;
      ASSERT_TRUE(InCodePage(here, run.out, c.codePage, &again));
      EXPECT_EQ(bytes, again);
      EXPECT_NE(western.out, run.out);
    }
  }
}

// The listing of a document with headers and footers: the section's footer
// stories hold the field result Word stored, and the empty header stories
// are not offered.
TEST(DocumentImportListing, ShowsFooterStoriesAndPageSetup) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  HostRun run = RunFilterhost({"import", "--listing", Word6trans(), corpus + "/poi_Word6_sections2.doc"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("story header"), std::string::npos);
  // The FILENAME field's stored result, its code left out.
  const std::string fieldResult = "run \"g:\\\\1998\\\\publicat\\\\sips\\\\sip10sco.doc\"";
  for (const char* footer : {"story footer 4\n", "story footer 5\n", "story footer 6\n"}) {
    size_t at = run.out.find(footer);
    ASSERT_NE(at, std::string::npos) << footer;
    EXPECT_EQ(run.out.compare(at + strlen(footer), fieldResult.size(), fieldResult), 0) << run.out.substr(at, 80);
  }
  // A4, as the section says (11907 x 16840 twips, not whole points: given
  // in twips), margins of 1701 twips.
  EXPECT_NE(run.out.find("geometry resolution=1440,1440 page=0,0,11907,16840 paper=0,0,11907,16840"),
            std::string::npos);
  EXPECT_NE(run.out.find("page margins=85.05,85.05,85.05,85.05"), std::string::npos);
  EXPECT_NE(run.out.find("story main\n"), std::string::npos);
}

// Walks the body of LibreOffice's HTML: `onTag` gets each tag whole
// ("<b>", "</b>", "<div id=...>"), `onChar` each character of the text, its
// entities decoded.
template <typename OnTag, typename OnChar>
void WalkHtmlBody(const std::string& html, OnTag onTag, OnChar onChar) {
  static const struct {
    const char* entity;
    char character;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  size_t body = html.find("<body");
  for (size_t i = body == std::string::npos ? 0 : body; i < html.size();) {
    if (html[i] == '<') {
      size_t end = html.find('>', i);
      end = end == std::string::npos ? html.size() : end + 1;
      onTag(html.substr(i, end - i));
      i = end;
      continue;
    }
    bool decoded = false;
    for (const auto& e : kEntities) {
      if (html.compare(i, strlen(e.entity), e.entity) == 0) {
        onChar(e.character);
        i += strlen(e.entity);
        decoded = true;
        break;
      }
    }
    if (!decoded) onChar(html[i++]);
  }
}

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

// LibreOffice's HTML of a document: the text before its first section and
// the text of each section.
std::vector<std::string> SectionTextsOfHtml(const std::string& html) {
  std::vector<std::string> sections(1);
  WalkHtmlBody(
      html, [&](const std::string& tag) { if (StartsWith(tag, "<div id=\"Section")) sections.emplace_back(); },
      [&](char c) { sections.back().push_back(c); });
  return sections;
}

// The text of the main story that LibreOffice's HTML sets in `element`
// ("b", "i" or "u"); headers and footers are left out.
std::string FormattedTextOfHtml(const std::string& html, const std::string& element) {
  std::string text;
  int depth = 0;
  bool inHeaderOrFooter = false;
  WalkHtmlBody(
      html,
      [&](const std::string& tag) {
        if (StartsWith(tag, "<div title=\"header\"") || StartsWith(tag, "<div title=\"footer\"")) {
          inHeaderOrFooter = true;
        } else if (StartsWith(tag, "</div")) {
          inHeaderOrFooter = false;
        } else if (tag == "<" + element + ">" || StartsWith(tag, ("<" + element + " ").c_str())) {
          ++depth;
        } else if (tag == "</" + element + ">" && depth > 0) {
          --depth;
        }
      },
      [&](char c) {
        if (depth > 0 && !inHeaderOrFooter) text.push_back(c);
      });
  return text;
}

// The main story of filterhost's listing of a document.
std::vector<ListingRun> MainRunsOfListing(const std::string& listingText) {
  DocumentListing listing;
  std::string error;
  EXPECT_TRUE(ParseDocumentListing(listingText, &listing, &error)) << error;
  for (const ListingStory& story : listing.stories) {
    if (KindOf(story) == LISTING_MAIN) return story.runs;
  }
  return {};
}

// A document of three sections: the section marks, page breaks to the host,
// divide the text where LibreOffice's sections begin.
TEST(DocumentImportSections, SectionStartsFallWhereLibreOfficesSectionsBegin) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  SKIP_WITHOUT_TOOL("soffice");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  const std::string document = corpus + "/poi_Word6_sections.doc";
  std::string lo = ConvertIntoOwnDirectory(here, {document}, "html");
  std::vector<uint8_t> html = ReadFileBytes(lo + "/poi_Word6_sections.html");
  ASSERT_FALSE(html.empty());
  std::vector<std::string> expected = SectionTextsOfHtml(std::string(html.begin(), html.end()));
  ASSERT_EQ(expected.size(), 3u);

  HostRun run = RunFilterhost({"import", "--listing", Word6trans(), document});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> ours(1);
  for (const ListingRun& r : MainRunsOfListing(run.out)) {
    for (char c : r.text) {
      if (c == DOC_TXT_PAGE_BREAK) {
        ours.emplace_back();
      } else {
        ours.back().push_back(c);
      }
    }
  }
  ASSERT_EQ(ours.size(), expected.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Comparable(ours[i]), Comparable(expected[i]));
  }
  EXPECT_NE(Comparable(ours[1]), "");
}

// Bold, italic and underlined text: what the translator hands over with
// each flag is what LibreOffice sets in that style, paragraph styles, runs
// that go on across paragraphs and character styles all taken together.
TEST(DocumentImportFormats, BoldItalicAndUnderlinedTextAsLibreOfficeSetsIt) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  SKIP_WITHOUT_TOOL("soffice");
  SKIP_WITHOUT_TOOL("iconv");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  const CorpusCase kFormatted[] = {
      {"poi_TestMickey.doc", "CP1252", false},
      {"poi_Word6_sections2.doc", "CP1252", false},
      {"poi_Bug49933.doc", "CP1251", false},
  };
  std::vector<std::string> files;
  for (const CorpusCase& c : kFormatted) files.push_back(corpus + "/" + c.file);
  std::string lo = ConvertIntoOwnDirectory(here, files, "html");
  const struct {
    const char* element;
    int32_t flag;
  } kStyles[] = {{"b", DOC_CHAR_BOLD}, {"i", DOC_CHAR_ITALIC}, {"u", DOC_CHAR_UNDERLINE}};
  for (const CorpusCase& c : kFormatted) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> html = ReadFileBytes(lo + "/" + StemOf(c.file) + ".html");
    ASSERT_FALSE(html.empty());
    HostRun run = RunFilterhost({"import", "--listing", Word6trans(), corpus + "/" + c.file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<ListingRun> runs = MainRunsOfListing(run.out);
    size_t formatted = 0;
    for (const auto& style : kStyles) {
      SCOPED_TRACE(style.element);
      std::string ours;
      for (const ListingRun& r : runs) {
        if (r.charFlags & style.flag) ours += r.text;
      }
      formatted += Comparable(ours).size();
      // LibreOffice's text in the document's own code page.
      std::string expected;
      ASSERT_TRUE(InCodePage(here, FormattedTextOfHtml(std::string(html.begin(), html.end()), style.element),
                             c.codePage, &expected));
      std::string printable;
      for (char ch : ours) {
        if (static_cast<unsigned char>(ch) >= 32) printable.push_back(ch);
      }
      EXPECT_EQ(Comparable(printable), Comparable(expected));
    }
    EXPECT_GT(formatted, 20u);
  }
}

// The Word document stream of a corpus file, as a plain (flat) Word file.
std::vector<uint8_t> FlatDocument(const InOwnDirectory& here, const std::string& compound) {
  testsupport::ToolRun run = testsupport::RunTool({Quilmar(), compound + "|WordDocument"});
  std::vector<uint8_t> flat = ReadFileBytes(here.dir().File("__xls.$$$"));
  unlink(here.dir().File("__xls.$$$").c_str());
  EXPECT_TRUE(run.ok()) << run.errors;
  return flat;
}

TEST(DocumentImportFlat, PlainWordFileReadsDirectlyAndEncryptedIsRefused) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  std::vector<uint8_t> flat = FlatDocument(here, corpus + "/poi_Word6.doc");
  ASSERT_GT(flat.size(), 674u);
  std::string path = here.dir().File("flat.doc");
  ASSERT_TRUE(WriteFileBytes(path, flat));
  HostRun run = RunFilterhost({"import", Word6trans(), path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "The quick brown fox jumps over the lazy dog\n");

  flat[0x0B] |= 0x01;  // flags 0x0100: encrypted
  ASSERT_TRUE(WriteFileBytes(path, flat));
  run = RunFilterhost({"import", Word6trans(), path});
  EXPECT_EQ(run.exitCode, 6);
  // The translator's own reason, once, with the code; not the code's
  // generic reason, which would call the file damaged.
  EXPECT_EQ(run.err, "filterhost: the translator cannot open the document: This file is password protected (12 "
                     "DOC_ERR_BAD_FILE)\n");
  EXPECT_EQ(run.out, "");
}

// Whatever stands under the hand-off name was not made by the import: it
// is refused, named and left as it was, for a compound and a flat document.
TEST(DocumentImportHelper, NeverTouchesAHandoffFileItDidNotMake) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string refusal = std::string("The compound-document file \"__xls.$$$\" in ") + cwd +
                              " was not made by this import (it is ";
  const std::string stale = here.dir().File("__xls.$$$");
  const std::string compound = corpus + "/poi_Word6.doc";
  // A plain Word file of another document, which must not pass for this one.
  const std::vector<uint8_t> other = FlatDocument(here, corpus + "/poi_TestMickey.doc");
  const std::string flat = here.dir().File("flat.doc");
  ASSERT_TRUE(WriteFileBytes(flat, FlatDocument(here, compound)));

  ASSERT_TRUE(WriteFileBytes(stale, other));
  HostRun run = RunFilterhost({"import", Word6trans(), compound});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_NE(run.err.find(refusal + "a file)"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("not a document of this format"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFileBytes(stale), other);
  // A flat document needs no hand-off file, and leaves it alone too.
  run = RunFilterhost({"import", Word6trans(), flat});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(stale), other);
  unlink(stale.c_str());

  // A link planted under the name is neither followed nor removed.
  const std::string target = here.dir().File("precious.txt");
  ASSERT_TRUE(WriteFileBytes(target, {'k', 'e', 'e', 'p'}));
  ASSERT_EQ(symlink(target.c_str(), stale.c_str()), 0);
  run = RunFilterhost({"import", Word6trans(), compound});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_NE(run.err.find(refusal + "a symbolic link)"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  struct stat info;
  ASSERT_EQ(lstat(stale.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  unlink(stale.c_str());

  // With nothing there the import reads its own document and removes its file.
  run = RunFilterhost({"import", Word6trans(), compound});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "The quick brown fox jumps over the lazy dog\n");
  EXPECT_FALSE(testsupport::FileExists(stale));

  // A damaged compound file: the helper fails on the document, which is
  // what the import then blames.
  std::vector<uint8_t> damaged = ReadFileBytes(compound);
  damaged.resize(1024);
  const std::string damagedPath = here.dir().File("damaged.doc");
  ASSERT_TRUE(WriteFileBytes(damagedPath, damaged));
  run = RunFilterhost({"import", Word6trans(), damagedPath});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_NE(run.err.find("DOC_ERR_BAD_FILE (not a document of this format"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("compound-document helper"), std::string::npos) << "the helper is there\n" << run.err;
  EXPECT_EQ(run.err.find("cannot be written"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(testsupport::FileExists(stale));
}

// A hand-off file that cannot be written (here past a file-size limit, as
// on a full disk) is named with the system's reason; the document is not
// blamed, and nothing is left.
TEST(DocumentImportHelper, AHandoffFileThatCannotBeWrittenSaysWhy) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  HostRun run;
  {
    testsupport::FileSizeLimit limit(100);
    ASSERT_TRUE(limit.ok());
    run = RunFilterhost({"import", Word6trans(), corpus + "/poi_Word6.doc"});
  }
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_NE(run.err.find(std::string("The compound-document file \"__xls.$$$\" cannot be written in ") + cwd +
                         ": " + strerror(EFBIG) + " (12 DOC_ERR_BAD_FILE)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("not a document of this format"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testsupport::DirectoryEntries(here.dir().path()), std::vector<std::string>{});
}

// A translator without its helper beside it can only call a compound
// document bad; the host names the helper it looked for.
TEST(DocumentImportHelper, AMissingHelperIsNamed) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  TempDir alone;
  const std::string translator = alone.File("word6trans.so"), helper = alone.File("quilmar.dll");
  ASSERT_TRUE(WriteFileBytes(translator, ReadFileBytes(Word6trans())));
  const std::string document = corpus + "/poi_Word6.doc";
  const std::string said = document + " is a compound (OLE2) document, which the translator unpacks with the "
                           "compound-document helper " + helper + "; that file ";
  HostRun run = RunFilterhost({"import", translator, document});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_NE(run.err.find("DOC_ERR_BAD_FILE"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(said + "is missing"), std::string::npos) << run.err;

  // There but not a program that runs.
  ASSERT_TRUE(WriteFileBytes(helper, {'#', '!'}));
  ASSERT_EQ(chmod(helper.c_str(), 0644), 0);
  run = RunFilterhost({"import", translator, document});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_NE(run.err.find(said + "cannot be run"), std::string::npos) << run.err;

  // A flat document needs no helper, and nothing is said of it.
  const std::string flat = here.dir().File("flat.doc");
  ASSERT_TRUE(WriteFileBytes(flat, FlatDocument(here, document)));
  run = RunFilterhost({"import", translator, flat});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "The quick brown fox jumps over the lazy dog\n");
}

// Imports started together in one directory share the hand-off file's
// name: each takes the directory's lock, so each prints its own document,
// and a plain Word file's import never removes another one's file.
TEST(DocumentImportHelper, ImportsStartedTogetherInOneDirectoryEachReadTheirOwnDocument) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  const std::string flat = here.dir().File("flat.doc");
  ASSERT_TRUE(WriteFileBytes(flat, FlatDocument(here, corpus + "/poi_Word6_sections.doc")));
  const std::vector<std::string> documents = {corpus + "/poi_Word6.doc", corpus + "/poi_TestMickey.doc", flat};
  std::vector<std::string> expected;
  for (const std::string& document : documents) {
    HostRun alone = RunFilterhost({"import", Word6trans(), document});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    expected.push_back(alone.out);
  }
  // Each round starts every import at once from one shell.
  std::string round;
  for (size_t i = 0; i < documents.size(); ++i) {
    const std::string n = std::to_string(i);
    round += "( '" + testsupport::Filterhost() + "' import '" + Word6trans() + "' '" + documents[i] + "' >out" + n +
             " 2>err" + n + "; echo $? >rc" + n + " ) & ";
  }
  round += "wait";
  for (int r = 0; r < 20; ++r) {
    const int status = system(("sh -c \"" + round + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (size_t i = 0; i < documents.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(r) + ": " + documents[i]);
      const std::vector<uint8_t> rc = ReadFileBytes(here.dir().File("rc" + std::to_string(i)));
      const std::vector<uint8_t> err = ReadFileBytes(here.dir().File("err" + std::to_string(i)));
      ASSERT_EQ(std::string(rc.begin(), rc.end()), "0\n") << std::string(err.begin(), err.end());
      const std::vector<uint8_t> out = ReadFileBytes(here.dir().File("out" + std::to_string(i)));
      ASSERT_EQ(std::string(out.begin(), out.end()), expected[i]);
    }
  }
  EXPECT_FALSE(testsupport::FileExists(here.dir().File("__xls.$$$")));
}

// An import finds the directory locked by another one: it waits for it and
// then reads its own document.
TEST(DocumentImportHelper, WaitsWhileAnotherImportHoldsTheDirectory) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  // Not inherited by filterhost, or the lock would outlive its close here.
  const int directory = open(here.dir().path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  ASSERT_EQ(flock(directory, LOCK_EX), 0);
  std::thread release([directory] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    close(directory);
  });
  HostRun run = RunFilterhost({"import", Word6trans(), corpus + "/poi_Word6.doc"});
  release.join();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "The quick brown fox jumps over the lazy dog\n");
}

TEST(DocumentImportHelper, DocumentNamesReachTheHelperUnchanged) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  std::vector<uint8_t> document = ReadFileBytes(corpus + "/poi_Word6.doc");
  for (const char* name : {"a b.doc", "say \"hi\".doc", "x|WordDocument|y.doc", "$(touch pwned);`id`.doc",
                           "it's.doc"}) {
    SCOPED_TRACE(name);
    std::string path = here.dir().File(name);
    ASSERT_TRUE(WriteFileBytes(path, document));
    HostRun run = RunFilterhost({"import", Word6trans(), path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "The quick brown fox jumps over the lazy dog\n");
  }
  EXPECT_FALSE(testsupport::FileExists(here.dir().File("pwned")));
}

TEST(DocumentImportOutput, WritesTheOutputWholeOrLeavesItAlone) {
  std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  InOwnDirectory here;
  ASSERT_TRUE(here.ok());
  std::string output = here.dir().File("out.txt");
  const std::string document = corpus + "/poi_Word6.doc";
  HostRun run = RunFilterhost({"import", Word6trans(), document, output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The summary every command prints, on stdout since the text went to the file.
  const std::string summary = "library:      " + Word6trans() + "\ndocument:     " + document +
                              "\nresult:       OK\n";
  EXPECT_EQ(run.out, summary + "output:       " + output + " (44 bytes)\n");
  EXPECT_EQ(run.err, "");
  std::vector<uint8_t> text = ReadFileBytes(output);
  EXPECT_EQ(std::string(text.begin(), text.end()), "The quick brown fox jumps over the lazy dog\n");

  // Without an output the text alone goes to stdout, the summary to stderr.
  run = RunFilterhost({"import", Word6trans(), document});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "The quick brown fox jumps over the lazy dog\n");
  EXPECT_EQ(run.err, summary + "output:       standard output\n");

  // A refused document leaves the earlier output as it was, and nothing beside it.
  run = RunFilterhost({"import", Word6trans(), corpus + "/poi_Bug60942.doc", output});
  EXPECT_EQ(run.exitCode, 6);
  text = ReadFileBytes(output);
  EXPECT_EQ(std::string(text.begin(), text.end()), "The quick brown fox jumps over the lazy dog\n");
  EXPECT_EQ(testsupport::DirectoryEntries(here.dir().path()), (std::vector<std::string>{"out.txt"}));

  struct Failure {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } failures[] = {
      {{"import", Word6trans()}, 2, "import takes a library, a document"},
      {{"import", "--bogus", Word6trans(), "x.doc"}, 2, "unknown option --bogus"},
      {{"import", Word6trans(), here.dir().path()}, 7, "source " + here.dir().path() + " is a directory"},
      {{"import", Word6trans(), output, output}, 7,
       "output " + output + " is the source " + output + " itself"},
      {{"import", Word6trans(), here.dir().File("missing.doc")}, 7, "cannot open document"},
      {{"import", Word6trans(), corpus + "/poi_Word6.doc", here.dir().File("no/such/dir/out.txt")}, 7,
       "cannot write output"},
      {{"import", "--code-page=NO-SUCH-PAGE", Word6trans(), corpus + "/poi_Word6.doc"}, 2,
       "unknown code page \"NO-SUCH-PAGE\""},
      {{"import", Word6trans(), corpus + "/poi_Word6.doc", "--code-page="}, 2, "--code-page needs a code page name"},
      {{"import", Word6trans(), corpus + "/poi_Word6.doc", "--code-page"}, 2, "--code-page needs a code page name"},
      {{"import", "--code-page", "--listing", Word6trans(), corpus + "/poi_Word6.doc"}, 2,
       "--code-page needs a code page name"},
      {{"import", "--code-page", "CP1251", "--code-page=CP1250", Word6trans(), corpus + "/poi_Word6.doc"}, 2,
       "--code-page given twice"},
      {{"import", "--listing", "--code-page=CP1251", Word6trans(), corpus + "/poi_Word6.doc"}, 2,
       "a listing keeps the document's bytes"},
  };
  for (const Failure& f : failures) {
    run = RunFilterhost(f.args);
    EXPECT_EQ(run.exitCode, f.exitCode) << f.message;
    EXPECT_NE(run.err.find(f.message), std::string::npos) << run.err;
  }
}

}  // namespace
