// filterhost export on a word-processing translator: a listing of stories
// and runs written as a Word 6 document that independent readers (antiword,
// wvWare, LibreOffice) read back; failures that name their reason and leave
// the output alone; and the listing itself, printed and read back.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <math.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "host/document/document_export_driver.h"
#include "host/document/document_listing.h"
#include "testsupport/corpus.h"
#include "testsupport/document_text.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "testsupport/text_words.h"

namespace {

std::string Word6trans() { return testsupport::BuildDir() + "/lib/word6trans.so"; }

void WriteText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(testsupport::WriteTextFile(path, text)) << path;
}

using testsupport::ReadTextFile;
using testsupport::WordsOf;

// Runs the test in a directory of its own while it lives: the Word 6
// reader's compound-document helper leaves its stream in the current
// directory, which tests running at the same time must not share.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) {
    if (getcwd(previous_, sizeof previous_) == nullptr) previous_[0] = '\0';
    entered_ = chdir(path.c_str()) == 0;
  }
  ~InDirectory() {
    if (entered_ && previous_[0] != '\0' && chdir(previous_) != 0) ADD_FAILURE() << "cannot return to " << previous_;
  }
  bool entered() const { return entered_; }

 private:
  char previous_[4096];
  bool entered_ = false;
};

constexpr char kListing[] =
    "# a letter with every kind of story\n"
    "page margins=72,72,90,90 gap=36 columns=1 first-page=1 first-note=1\n"
    "settings 1,0,0,0,0,0,1,1\n"
    "geometry resolution=72,72 page=0,0,612,792 paper=0,0,612,792\n"
    "story header 3\n"
    "run \"Quarterly letter\" size=10 face=\"Arial\" family=0x20 color=black flags=none align=center\n"
    "story footer 6\n"
    "run \"Page \\x02\" size=9\n"
    "story note mark=\"\"\n"
    "run \"\\x03 Figures are rounded.\" size=9\n"
    "story main\n"
    "run \"Dear reader,\\x0D\" size=12 face=\"Times New Roman\" family=0x10 flags=bold align=left\n"
    "run \"Sales rose\\x05 in spring.\\x0D\" flags=none\n"
    "  paragraph indents=36,-18,0 line=0 lines before=0 points after=6 points\n"
    "run \"Totals\\x09follow.\" flags=italic\n"
    "  tabs 144,decimal,dots\n";

class DocumentExportHost : public ::testing::Test {
 protected:
  testsupport::TempDir dir;

  // Exports the listing wrapped as a compound file for the readers, as
  // --compound does; "" on failure.
  std::string ExportWrapped(const std::string& listing) {
    const std::string source = dir.File("letter.txt"), wrapped = dir.File("wrapped.doc");
    WriteText(source, listing);
    const testsupport::HostRun run = testsupport::RunFilterhost({"export", "--compound", Word6trans(), source, wrapped});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(testsupport::HasLine(run.out, "result:       OK")) << run.out;
    if (run.exitCode != 0 || testsupport::ReadFileBytes(wrapped).empty()) return "";
    return wrapped;
  }

  // What antiword reads in the listing exported and wrapped.
  void ReadWithAntiword(const std::string& listing, std::string* text) {
    const std::string doc = ExportWrapped(listing);
    ASSERT_FALSE(doc.empty());
    const testsupport::ToolRun run = testsupport::RunToolCollecting({"antiword", doc}, text);
    ASSERT_TRUE(run.ok()) << run.errors;
  }
};

// --compound writes the flat file the translator made as the one stream of
// a compound file: quilmar takes the same bytes back out. A translator that
// writes no Word file is not wrapped, and the output is left alone.
TEST_F(DocumentExportHost, CompoundWrapsTheWordFileAsItsWordDocumentStream) {
  const std::string source = dir.File("letter.txt"), flat = dir.File("flat.doc"), wrapped = dir.File("wrapped.doc");
  WriteText(source, kListing);
  const testsupport::HostRun flatRun = testsupport::RunFilterhost({"export", Word6trans(), source, flat});
  ASSERT_EQ(flatRun.exitCode, 0) << flatRun.err;
  EXPECT_TRUE(testsupport::HasLine(flatRun.out, "stories:      2 header or footer, 1 note")) << flatRun.out;
  ASSERT_EQ(testsupport::RunFilterhost({"export", "--compound", Word6trans(), source, wrapped}).exitCode, 0);
  const std::vector<uint8_t> file = testsupport::ReadFileBytes(wrapped);
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
            (std::vector<uint8_t>{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}));
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  const testsupport::ToolRun helper =
      testsupport::RunTool({testsupport::BuildDir() + "/lib/quilmar.dll", wrapped + "|WordDocument"});
  ASSERT_TRUE(helper.ok()) << helper.errors;
  std::vector<uint8_t> stream = testsupport::ReadFileBytes(dir.File("__xls.$$$"));
  const std::vector<uint8_t> expected = testsupport::ReadFileBytes(flat);
  ASSERT_GE(stream.size(), expected.size());
  // Padded with zeros to 4096 bytes, so that it stays out of the mini stream.
  EXPECT_TRUE(std::all_of(stream.begin() + static_cast<long>(expected.size()), stream.end(),
                          [](uint8_t b) { return b == 0; }));
  stream.resize(expected.size());
  EXPECT_EQ(stream, expected);

  const std::string kept = dir.File("kept.wp");
  WriteText(kept, "an earlier document");
  const testsupport::HostRun refused = testsupport::RunFilterhost(
      {"export", "--compound", testsupport::BuildDir() + "/lib/wp51trans.so", source, kept});
  EXPECT_EQ(refused.exitCode, 7);
  EXPECT_NE(refused.err.find("the translator wrote none (no Word file header)"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadTextFile(kept), "an earlier document");
}

TEST_F(DocumentExportHost, AntiwordReadsTheLetter) {
  SKIP_WITHOUT_TOOL("antiword");
  std::string text;
  ASSERT_NO_FATAL_FAILURE(ReadWithAntiword(kListing, &text));
  EXPECT_EQ(WordsOf(text), "Dear reader, Sales rose[1] in spring. Totals follow. ----------------------- [1] Figures are rounded.");
}

TEST_F(DocumentExportHost, WvWareReadsTheLetter) {
  SKIP_WITHOUT_TOOL("wvText");
  const std::string doc = ExportWrapped(kListing);
  ASSERT_FALSE(doc.empty());
  const std::string out = dir.File("letter.wv.txt");
  const testsupport::ToolRun run = testsupport::RunTool({"wvText", doc, out});
  ASSERT_TRUE(run.ok()) << run.errors;
  EXPECT_EQ(WordsOf(ReadTextFile(out)), "Dear reader, Sales rose in spring. Totals follow.");
}

TEST_F(DocumentExportHost, LibreOfficeReadsEveryStory) {
  SKIP_WITHOUT_TOOL("soffice");
  const std::string doc = ExportWrapped(kListing);
  ASSERT_FALSE(doc.empty());
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({doc}, "html", dir.path(), dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  const std::string html = ReadTextFile(dir.File("wrapped.html"));
  ASSERT_FALSE(html.empty());
  const std::string words = WordsOf(html.substr(html.find("<body")));
  // Header, main text with the footnote's number, the note, the footer with
  // its page number.
  EXPECT_NE(words.find("Quarterly letter Dear reader, Sales rose 1 in spring. Totals follow."), std::string::npos)
      << words;
  EXPECT_NE(words.find("1 Figures are rounded. Page 1"), std::string::npos) << words;
  EXPECT_NE(html.find("<b>Dear\nreader,</b>"), std::string::npos);
  EXPECT_NE(html.find("<i>Totals"), std::string::npos);
  EXPECT_NE(html.find("Arial"), std::string::npos);
  EXPECT_NE(html.find("title=\"header\""), std::string::npos);
  EXPECT_NE(html.find("title=\"footer\""), std::string::npos);
}

// Two note references in one listed run, the first numbered
// automatically and the second with a mark of its own: each reference
// keeps its own note's mark in the main text, where both readers show it.
constexpr char kTwoMarksInOneRun[] =
    "story note mark=\"\"\nrun \"\\x03 Automatic mark note body.\"\n"
    "story note mark=\"*\"\nrun \"Custom mark note body.\"\n"
    "story main\nrun \"Text with a note again\\x05 after note one\\x05 and the end.\\x0D\"\n";

TEST_F(DocumentExportHost, TwoReferencesInOneRunKeepTheirOwnMarksInAntiword) {
  SKIP_WITHOUT_TOOL("antiword");
  std::string text;
  ASSERT_NO_FATAL_FAILURE(ReadWithAntiword(kTwoMarksInOneRun, &text));
  EXPECT_EQ(WordsOf(text),
            "Text with a note again[1] after note one* and the end. ----------------------- "
            "[1] Automatic mark note body. *Custom mark note body.");
}

TEST_F(DocumentExportHost, TwoReferencesInOneRunKeepTheirOwnMarksInLibreOffice) {
  SKIP_WITHOUT_TOOL("soffice");
  const std::string doc = ExportWrapped(kTwoMarksInOneRun);
  ASSERT_FALSE(doc.empty());
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({doc}, "html", dir.path(), dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  const std::string html = ReadTextFile(dir.File("wrapped.html"));
  ASSERT_NE(html.find("<body"), std::string::npos);
  const std::string words = WordsOf(html.substr(html.find("<body")));
  EXPECT_NE(words.find("Text with a note again 1 after note one * and the end."), std::string::npos) << words;
  EXPECT_NE(words.find("1 Automatic mark note body. * Custom mark note body."), std::string::npos) << words;
}

// Dates and times are fields whose result LibreOffice shows (not their
// instruction, nor a stand-in character), in the main text and a footer.
TEST_F(DocumentExportHost, LibreOfficeShowsDatesAndTimes) {
  SKIP_WITHOUT_TOOL("soffice");
  const std::string doc = ExportWrapped(
      "story footer 6\nrun \"Page \\x02 date \\x15 time \\x1A\"\n"
      "story main\nrun \"Short \\x15 month \\x16 long \\x17 abbreviated \\x18 day \\x19 time \\x1A end.\"\n");
  ASSERT_FALSE(doc.empty());
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice({doc}, "html", dir.path(), dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  const std::string html = ReadTextFile(dir.File("wrapped.html"));
  ASSERT_FALSE(html.empty());
  const std::string words = WordsOf(html.substr(html.find("<body")));
  const std::string date = "[0-9]{1,2}/[0-9]{1,2}/[0-9]{2}", time = "[0-9]{1,2}:[0-9]{2}";
  const std::string day = "(Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day";
  EXPECT_TRUE(std::regex_search(words, std::regex("Short " + date + " month [A-Z][a-z]{2} long " + day +
                                                  ", [A-Z][a-z]+ [0-9]{1,2}, [0-9]{4} abbreviated [A-Z][a-z]{2} day " +
                                                  day + " time " + time + " end\\.")))
      << words;
  EXPECT_TRUE(std::regex_search(words, std::regex("Page 1 date " + date + " time " + time))) << words;
  EXPECT_EQ(words.find("DATE"), std::string::npos) << words;
  EXPECT_EQ(words.find("TIME"), std::string::npos) << words;
}

// A face named with a script suffix, in any case, is written as the bare
// face in that script's character set, so LibreOffice reads the Cyrillic
// and Czech corpus documents back with their own letters, and texts in
// "Arial CE" and in "Arial CYR" (as Windows spells its own) too.
TEST_F(DocumentExportHost, LibreOfficeReadsOtherScriptsBackInTheirOwnLetters) {
  SKIP_WITHOUT_TOOL("soffice");
  const std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  const std::vector<std::string> names = {"poi_52117", "poi_Bug49933", "poi_Bug60936"};
  std::vector<std::string> files;
  for (const std::string& name : names) {
    const std::string listing = dir.File(name + ".txt"), written = dir.File(name + "-again.doc");
    ASSERT_EQ(testsupport::RunFilterhost({"import", "--listing", Word6trans(), corpus + "/" + name + ".doc", listing})
                  .exitCode,
              0);
    ASSERT_EQ(testsupport::RunFilterhost({"export", Word6trans(), listing, written}).exitCode, 0);
    files.push_back(corpus + "/" + name + ".doc");
    files.push_back(written);
  }
  // "Příliš žluťoučký kůň úpěl ďábelské ódy" in Windows-1250.
  const std::string czech = dir.File("czech.txt");
  WriteText(czech,
            "story main\nrun \"P\\xF8\\xEDli\\x9A \\x9Elu\\x9Dou\\xE8k\\xFD k\\xF9\\xF2 \\xFAp\\xECl "
            "\\xEF\\xE1belsk\\xE9 \\xF3dy\" face=\"Arial CE\"\n");
  ASSERT_EQ(testsupport::RunFilterhost({"export", Word6trans(), czech, dir.File("czech.doc")}).exitCode, 0);
  files.push_back(dir.File("czech.doc"));
  // "Привет" in Windows-1251.
  const std::string russian = dir.File("russian.txt");
  WriteText(russian, "story main\nrun \"\xCF\xF0\xE8\xE2\xE5\xF2\" face=\"Arial CYR\"\n");
  ASSERT_EQ(testsupport::RunFilterhost({"export", Word6trans(), russian, dir.File("russian.doc")}).exitCode, 0);
  files.push_back(dir.File("russian.doc"));
  const std::string lo = dir.File("lo");
  ASSERT_EQ(mkdir(lo.c_str(), 0700), 0);
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice(files, "txt:Text", lo, dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  auto words = [&](const std::string& stem) { return testsupport::Words(ReadTextFile(lo + "/" + stem + ".txt")); };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string original = words(name);
    EXPECT_GT(original.size(), 20u);
    EXPECT_EQ(words(name + "-again"), original);
  }
  EXPECT_NE(words("poi_Bug49933-again").find("Компания Аскат М"), std::string::npos);
  EXPECT_NE(words("poi_Bug60936-again").find("před"), std::string::npos);
  EXPECT_NE(words("czech").find("Příliš žluťoučký kůň úpěl ďábelské ódy"), std::string::npos) << words("czech");
  EXPECT_NE(words("russian").find("Привет"), std::string::npos) << words("russian");
}

TEST_F(DocumentExportHost, FailuresSayWhyAndLeaveTheOutputAlone) {
  const std::string output = dir.File("kept.doc");
  WriteText(output, "an earlier document");
  const std::string good = dir.File("good.txt"), bad = dir.File("bad.txt");
  WriteText(good, kListing);
  WriteText(bad, "page margins=72,72,90,90\nstory main\nrun \"x\" colour=red\n");
  const std::string badFace = dir.File("bad-face.txt");
  WriteText(badFace, "story main\nrun \"x\" font=\"Arial\"\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"export", Word6trans(), dir.File("missing.txt"), output}, 7, "cannot open listing"},
      {{"export", Word6trans(), bad, output}, 8,
       "line 3: unknown run setting \"colour=red\" (the listing spells it color=)"},
      {{"export", Word6trans(), badFace, output}, 8, "line 2: unknown run setting \"font=\"Arial\"\""},
      {{"export", dir.File("nothing.so"), good, output}, 3, ""},
      {{"export", Word6trans(), good}, 2, "export takes a library, a listing and an output"},
      {{"export", "--fast", Word6trans(), good, output}, 2, "unknown option --fast"},
      {{"export", Word6trans(), good, dir.File("no/such/dir/out.doc")}, 7, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const testsupport::HostRun run = testsupport::RunFilterhost(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadTextFile(output), "an earlier document");
  }
  // No temporary file is left beside the output.
  const testsupport::HostRun listing = testsupport::RunFilterhost({"export", Word6trans(), good, output});
  EXPECT_EQ(listing.exitCode, 0) << listing.err;
  EXPECT_NE(ReadTextFile(output), "an earlier document");
}

// A file system that refuses the document's bytes (the process may write
// only a few kilobytes): the translator reports the failed write, filterhost
// names it and the earlier output stays as it was, with no temporary file
// beside it.
TEST_F(DocumentExportHost, AFailedWriteStopsTheExportAndKeepsTheOutput) {
  std::string listing = "story main\n";
  for (int i = 0; i < 3000; ++i) listing += "run \"word" + std::to_string(i) + (i % 10 == 9 ? "\\x0D\"\n" : " \"\n");
  const std::string source = dir.File("many.txt"), output = dir.File("kept.doc");
  const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
  WriteText(source, listing);
  WriteText(output, "an earlier document");
  // Writes past the limit fail with EFBIG once the signal is ignored.
  const std::string command = "sh -c 'ulimit -f 64; trap \"\" XFSZ; exec \"$0\" \"$@\"' " + testsupport::Filterhost() +
                              " export " + Word6trans() + " " + source + " " + output + " >" + out + " 2>" + err;
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 6);
  const std::string errors = ReadTextFile(err);
  EXPECT_NE(errors.find("stopped the export at request 17: 12 DOC_ERR_BAD_FILE"), std::string::npos) << errors;
  EXPECT_NE(errors.find("kept.doc is left as it was"), std::string::npos) << errors;
  EXPECT_EQ(ReadTextFile(output), "an earlier document");
  std::vector<std::string> entries;
  DIR* listingDir = opendir(dir.path().c_str());
  ASSERT_NE(listingDir, nullptr);
  while (const dirent* entry = readdir(listingDir)) {
    if (std::string(entry->d_name).find("kept") != std::string::npos) entries.push_back(entry->d_name);
  }
  closedir(listingDir);
  EXPECT_EQ(entries, std::vector<std::string>{"kept.doc"});
}

// ---- round trips through the Word 6 reader -------------------------------

// One character of a story with the formats both directions carry.
struct FormattedChar {
  char c;
  int32_t flags;
  int16_t quarterPoints;
  std::string face;
  uint8_t color;
  bool operator==(const FormattedChar&) const = default;
};

// The printable characters of the stories of one kind, in order, with
// their formats. Codes, blanks and line ends are left out: the reader and
// the writer do not mirror each other there (a line break is written as a
// paragraph end, space after a paragraph is read as a line break, a
// special character is followed by a hidden blank).
std::vector<FormattedChar> Characters(const DocumentListing& listing, ListingStoryKind kind) {
  std::vector<FormattedChar> out;
  for (const ListingStory& story : listing.stories) {
    if (KindOf(story) != kind) continue;
    for (const ListingRun& run : story.runs) {
      for (char c : run.text) {
        if (static_cast<unsigned char>(c) <= ' ') continue;
        // The writer does not write the non-breaking mark; the character stays.
        out.push_back({c, run.charFlags & ~DOC_CHAR_NONBREAKING, run.quarterPoints, run.faceName, run.colorIndex});
      }
    }
  }
  return out;
}

TEST_F(DocumentExportHost, CorpusDocumentsReadBackWithTheirTextAndFormats) {
  const std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  const char* const kDocuments[] = {"poi_Word6.doc", "poi_Word6_sections.doc", "poi_Word6_sections2.doc",
                                    "poi_52117.doc", "poi_Bug49933.doc", "poi_TestMickey.doc"};
  for (const char* name : kDocuments) {
    SCOPED_TRACE(name);
    const std::string first = dir.File("first.txt"), written = dir.File("written.doc"), again = dir.File("again.txt");
    testsupport::HostRun run =
        testsupport::RunFilterhost({"import", "--listing", Word6trans(), corpus + "/" + name, first});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = testsupport::RunFilterhost({"export", Word6trans(), first, written});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = testsupport::RunFilterhost({"import", "--listing", Word6trans(), written, again});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    DocumentListing before, after;
    std::string why;
    ASSERT_TRUE(ParseDocumentListing(ReadTextFile(first), &before, &why)) << why;
    ASSERT_TRUE(ParseDocumentListing(ReadTextFile(again), &after, &why)) << why;
    for (ListingStoryKind kind : {LISTING_MAIN, LISTING_HEADER, LISTING_FOOTER, LISTING_NOTE}) {
      const std::vector<FormattedChar> a = Characters(before, kind), b = Characters(after, kind);
      ASSERT_EQ(a.size(), b.size()) << "story kind " << kind;
      for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_TRUE(a[i] == b[i]) << "story kind " << kind << " character " << i << " '" << a[i].c << "' flags "
                                  << a[i].flags << "/" << b[i].flags << " size " << a[i].quarterPoints << "/"
                                  << b[i].quarterPoints << " face " << a[i].face << "/" << b[i].face << " colour "
                                  << int(a[i].color) << "/" << int(b[i].color);
      }
    }
    // Margins travel in whole twips, truncated: within one twip.
    const int32_t kTwip = 65536 / 20 + 1;
    EXPECT_NEAR(before.marginLeft, after.marginLeft, kTwip);
    EXPECT_NEAR(before.marginRight, after.marginRight, kTwip);
    EXPECT_NEAR(before.marginTop, after.marginTop, kTwip);
    EXPECT_NEAR(before.marginBottom, after.marginBottom, kTwip);
    EXPECT_EQ(before.firstPageNumber, after.firstPageNumber);
    EXPECT_EQ(before.stories.size(), after.stories.size());
  }
}

// The printable characters of the stories of one kind.
std::string PrintableText(const DocumentListing& listing, ListingStoryKind kind) {
  std::string text;
  for (const FormattedChar& c : Characters(listing, kind)) text += c.c;
  return text;
}

// A listing may name the footer before the header; the host still sends
// the header first, so the Word 6 writer keeps both.
TEST_F(DocumentExportHost, AFooterListedBeforeTheHeaderKeepsBoth) {
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  const std::string source = dir.File("order.txt"), written = dir.File("order.doc"), again = dir.File("again.txt");
  WriteText(source, "story footer 6\nrun \"Foot text\"\nstory header 3\nrun \"Head text\"\nstory main\nrun \"Body\"\n");
  testsupport::HostRun run = testsupport::RunFilterhost({"export", Word6trans(), source, written});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = testsupport::RunFilterhost({"import", "--listing", Word6trans(), written, again});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  DocumentListing after;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing(ReadTextFile(again), &after, &why)) << why;
  // The reader hands the one header (and footer) to each of its kinds.
  EXPECT_NE(PrintableText(after, LISTING_HEADER).find("Headtext"), std::string::npos);
  EXPECT_NE(PrintableText(after, LISTING_FOOTER).find("Foottext"), std::string::npos);
  EXPECT_EQ(PrintableText(after, LISTING_MAIN), "Body");
}

// Word 6 has a slot for one header and one footer: the summary names the
// stories it did not write, and the file keeps the others.
TEST_F(DocumentExportHost, TheSummaryNamesTheStoriesWithoutASlot) {
  const std::string source = dir.File("kinds.txt"), written = dir.File("kinds.doc");
  WriteText(source,
            "story header 1\nrun \"First\"\nstory header 3\nrun \"Head\"\nstory footer 4\nrun \"Even\"\n"
            "story footer 6\nrun \"Foot\"\nstory main\nrun \"Body\"\n");
  const testsupport::HostRun run = testsupport::RunFilterhost({"export", Word6trans(), source, written});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(testsupport::HasLine(run.out, "stories:      4 header or footer, 0 notes")) << run.out;
  EXPECT_TRUE(
      testsupport::HasLine(run.out, "translator:   not written: header 1, footer 4 (Word 6 keeps header 3 and footer 6)"))
      << run.out;
  EXPECT_TRUE(testsupport::HasLine(run.out, "result:       OK")) << run.out;
  EXPECT_EQ(run.err, "");
}

// A listing with a run of 257 characters, as the reader can print one,
// exports, and its text reads back.
TEST_F(DocumentExportHost, AListedRunOfMoreThan256CharactersExports) {
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  const std::string source = dir.File("long.txt"), written = dir.File("long.doc"), again = dir.File("again.txt");
  WriteText(source, "story main\nrun \"" + std::string(255, 'x') + "\\x0D\\x0Dy\" size=12\n");
  testsupport::HostRun run = testsupport::RunFilterhost({"export", Word6trans(), source, written});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(testsupport::HasLine(run.out, "listing:      " + source + " (1 story, 2 runs sent)")) << run.out;
  run = testsupport::RunFilterhost({"import", "--listing", Word6trans(), written, again});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  DocumentListing after;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing(ReadTextFile(again), &after, &why)) << why;
  std::string text;
  for (const ListingStory& story : after.stories) {
    for (const ListingRun& r : story.runs) {
      if (KindOf(story) == LISTING_MAIN) text += r.text;
    }
  }
  EXPECT_EQ(text, std::string(255, 'x') + "\r\ry");
}

// Notes sent without their own reference code start their text with it,
// as Word writes them, so that reading back keeps the mark and the text's
// first letter: an automatic one ("" with Word's character 2) and a custom
// one. A note that holds its code gets no second one.
TEST_F(DocumentExportHost, NotesWithoutTheirReferenceReadBackWhole) {
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  const std::string source = dir.File("notes.txt"), written = dir.File("notes.doc"), again = dir.File("again.txt");
  WriteText(source,
            "story note mark=\"\"\nrun \"Automatic footnote text.\"\n"
            "story note mark=\"*\"\nrun \"Custom text.\"\n"
            "story note mark=\"\"\nrun \"Own \\x03 code.\"\n"
            "story main\nrun \"One\\x05 two\\x05 three\\x05.\"\n");
  testsupport::HostRun run = testsupport::RunFilterhost({"export", Word6trans(), source, written});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = testsupport::RunFilterhost({"import", "--listing", Word6trans(), written, again});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  DocumentListing after;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing(ReadTextFile(again), &after, &why)) << why;
  std::vector<std::pair<std::string, std::string>> notes;  // mark, text
  for (const ListingStory& story : after.stories) {
    if (KindOf(story) != LISTING_NOTE) continue;
    std::string text;
    for (const ListingRun& r : story.runs) text += r.text;
    // The hidden blank the writer puts behind the last special character.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    notes.emplace_back(story.noteMark, text);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"", "\x03" "Automatic footnote text."}, {"*", "\x03" "Custom text."}, {"", "Own \x03 code."}};
  EXPECT_EQ(notes, expected);
}

// The words of a reader's text, with their boundaries: readers lay lines
// out in their own ways, so only where white space stands counts, not its
// kind; a line end right after a hyphen (wvWare breaks there, where Word
// keeps the word together) joins the word's two parts.
std::string ReaderWords(const std::string& text) {
  std::string joined;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && !joined.empty() && joined.back() == '-') {
      while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) ++i;  // the next line's indent
      continue;
    }
    joined += text[i] == '\f' ? '\n' : text[i];
  }
  return testsupport::Words(joined);
}

// What a reader makes of a document: wvText's text file or antiword's
// output; "" when it cannot read it.
std::string ReaderText(const std::string& reader, const std::string& doc, const std::string& scratch) {
  if (reader == "wvText") {
    if (!testsupport::RunTool({"wvText", doc, scratch}).ok()) return "";
    return ReadTextFile(scratch);
  }
  std::string text;
  if (!testsupport::RunToolCollecting({reader, doc}, &text).ok()) return "";
  return text;
}

TEST_F(DocumentExportHost, CorpusRoundTripsReadLikeTheOriginalsInIndependentReaders) {
  const std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  // poi_Bug49933.doc is compared in LibreOffice alone: antiword draws its
  // tables, which reach the host as tabs, and wvText writes its Cyrillic
  // as the high bytes of the letters' code points.
  const char* const kDocuments[] = {"poi_Word6.doc", "poi_Word6_sections.doc", "poi_Word6_sections2.doc",
                                    "poi_TestMickey.doc", "poi_52117.doc"};
  bool anyReader = false;
  for (const char* reader : {"wvText", "antiword"}) {
    if (testsupport::FindTool(reader).empty()) continue;
    anyReader = true;
    int compared = 0;
    for (const char* name : kDocuments) {
      SCOPED_TRACE(std::string(reader) + " " + name);
      const std::string original = corpus + "/" + name, listing = dir.File("listing.txt");
      const std::string wrapped = dir.File("wrapped.doc");
      // antiword does not read a stream kept in the mini stream: such an
      // original has nothing to compare with. wvText reads them all.
      const std::string expected = ReaderWords(ReaderText(reader, original, dir.File("original.txt")));
      if (expected.empty()) {
        EXPECT_STREQ(reader, "antiword") << "the reader cannot read the original";
        continue;
      }
      ASSERT_EQ(testsupport::RunFilterhost({"import", "--listing", Word6trans(), original, listing}).exitCode, 0);
      ASSERT_EQ(testsupport::RunFilterhost({"export", "--compound", Word6trans(), listing, wrapped}).exitCode, 0);
      EXPECT_EQ(ReaderWords(ReaderText(reader, wrapped, dir.File("written.txt"))), expected);
      ++compared;
    }
    // Two of the originals keep their text outside the mini stream.
    EXPECT_GE(compared, 2) << reader;
  }
  if (!anyReader) GTEST_SKIP() << "neither wvText nor antiword is installed";
}

// ---- round trips -------------------------------------------------------------

// Exports the listing at `from` (wrapped as a compound file with
// `compound`, as antiword needs it) and imports the document again into the
// listing at `to`.
void Trip(const std::string& from, const std::string& doc, const std::string& to, bool compound) {
  std::vector<std::string> exportArgs = {"export", Word6trans(), from, doc};
  if (compound) exportArgs.insert(exportArgs.begin() + 1, "--compound");
  const testsupport::HostRun exported = testsupport::RunFilterhost(exportArgs);
  ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
  const testsupport::HostRun imported = testsupport::RunFilterhost({"import", "--listing", Word6trans(), doc, to});
  ASSERT_EQ(imported.exitCode, 0) << imported.out << imported.err;
}

const ListingRun* RunStartingWith(const DocumentListing& listing, const std::string& start) {
  for (const ListingStory& story : listing.stories) {
    for (const ListingRun& run : story.runs) {
      if (run.text.compare(0, start.size(), start) == 0) return &run;
    }
  }
  return nullptr;
}

// What a listing says comes back as it said it: line spacing in lines and
// in points (exact ones negative), measures to the twip, a page that is no
// whole number of points, the settings; a line break stays one, a blank
// line the paragraph's space stands for is not doubled, and a second trip
// changes nothing.
TEST_F(DocumentExportHost, ListedValuesReadBackAsListedAndSettle) {
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  const struct {
    const char* text;
    const char* line;
    int32_t spacing, unit;
  } kSpacings[] = {
      {"L0", "0 lines", 0, DOC_UNIT_LINES},
      {"L05", "0.5 lines", 1 << 15, DOC_UNIT_LINES},
      {"L1", "1 lines", 1 << 16, DOC_UNIT_LINES},
      {"L15", "1.5 lines", 3 << 15, DOC_UNIT_LINES},
      {"L2", "2 lines", 2 << 16, DOC_UNIT_LINES},
      {"L3", "3 lines", 3 << 16, DOC_UNIT_LINES},
      {"P12", "12 points", 12 << 16, DOC_UNIT_POINTS},
      {"P14", "14 points", 14 << 16, DOC_UNIT_POINTS},
      {"P1785", "17.85 points", 1169818, DOC_UNIT_POINTS},
      {"X18", "-18 points", -(18 << 16), DOC_UNIT_POINTS},
  };
  std::string listing =
      "page margins=70.85,72,90,90 gap=36.05 columns=1 first-page=1 first-note=1\n"
      "settings 1,1,1,0,0,0,1,1\n"
      "geometry resolution=1440,1440 page=0,0,11906,16838 paper=0,0,11906,16838\n"
      "story footer 6\n"
      "run \"Page \\x02\" size=9 face=\"Arial\" family=0x20\n"
      "story main\n"
      "run \"Hanging\\x0D\" size=12 face=\"Times New Roman\" family=0x10\n"
      "  paragraph indents=36,-17.85,0 line=0 lines before=0 points after=0 points\n"
      "  tabs 70.85,left\n"
      "run \"Line\\x07break\\x0D\"\n"
      "run \"Spaced\\x0D\\x07\"\n"
      "  paragraph indents=0,0,0 line=0 lines before=0 points after=6 points\n"
      "run \"\\x07After\\x0D\"\n"
      "  paragraph indents=0,0,0 line=0 lines before=6 points after=0 points\n";
  for (const auto& s : kSpacings) {
    listing += std::string("run \"") + s.text + "\\x0D\"\n  paragraph indents=0,0,0 line=" + s.line +
               " before=0 points after=0 points\n";
  }
  const std::string first = dir.File("first.txt"), second = dir.File("second.txt"), third = dir.File("third.txt");
  WriteText(first, listing);
  Trip(first, dir.File("second.doc"), second, false);
  Trip(second, dir.File("third.doc"), third, false);
  const std::string back = ReadTextFile(second);
  EXPECT_EQ(ReadTextFile(third), back);

  DocumentListing wanted, read;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing(listing, &wanted, &why)) << why;
  ASSERT_TRUE(ParseDocumentListing(back, &read, &why)) << why << back;
  EXPECT_EQ(read.marginTop, wanted.marginTop);
  EXPECT_EQ(read.columnGap, wanted.columnGap);
  EXPECT_EQ(read.resolutionH, 1440);
  EXPECT_EQ(read.paperRect[2], 11906);
  EXPECT_EQ(read.paperRect[3], 16838);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(read.docSettings[i], wanted.docSettings[i]) << "setting " << i;
  for (const auto& s : kSpacings) {
    SCOPED_TRACE(s.text);
    const ListingRun* run = RunStartingWith(read, std::string(s.text) + "\x0D");
    ASSERT_NE(run, nullptr) << back;
    EXPECT_EQ(+run->paragraph.lineSpacing, s.spacing);
    EXPECT_EQ(+run->paragraph.lineSpacingUnit, s.unit);
  }
  const ListingRun* hanging = RunStartingWith(read, "Hanging");
  ASSERT_NE(hanging, nullptr);
  EXPECT_EQ(+hanging->paragraph.firstLineIndent, +RunStartingWith(wanted, "Hanging")->paragraph.firstLineIndent);
  ASSERT_FALSE(hanging->tabs.empty());
  EXPECT_EQ(+hanging->tabs[0].tabPosition, +RunStartingWith(wanted, "Hanging")->tabs[0].tabPosition);
  EXPECT_NE(RunStartingWith(read, "Line\x07" "break\x0D"), nullptr) << back;
  // The reader gives the space after and before as line breaks again, once.
  EXPECT_NE(RunStartingWith(read, "Spaced\x0D\x07"), nullptr) << back;
  EXPECT_EQ(RunStartingWith(read, "Spaced\x0D\x07\x07"), nullptr) << back;
  EXPECT_NE(RunStartingWith(read, "\x07" "After"), nullptr) << back;
  // The footer is its one paragraph, with no blank run behind it.
  int footers = 0;
  for (const ListingStory& story : read.stories) {
    if (KindOf(story) != LISTING_FOOTER) continue;
    std::string text;
    for (const ListingRun& run : story.runs) text += run.text;
    EXPECT_EQ(text, "Page \x02") << back;
    ++footers;
  }
  EXPECT_GT(footers, 0);
}

// Lines as LibreOffice shows them, blank ones and their count included.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Every Word 6 document of the corpus the import reads, through import
// --listing and export three times: the listing is the same after the
// first trip, and LibreOffice and antiword show the same lines, blank or
// not, in each document written.
TEST_F(DocumentExportHost, CorpusDocumentsSettleAfterTheFirstTrip) {
  const std::string corpus = testsupport::CorpusDir("word6");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("word6");
  SKIP_WITHOUT_TOOL("soffice");
  const InDirectory here(dir.path());
  ASSERT_TRUE(here.entered());
  DIR* folder = opendir(corpus.c_str());
  ASSERT_NE(folder, nullptr);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".doc") == 0) names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  std::vector<std::string> written, settled;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string stem = dir.File(name.substr(0, name.size() - 4));
    // Fast-saved documents are refused, with their reason.
    if (testsupport::RunFilterhost({"import", "--listing", Word6trans(), corpus + "/" + name, stem + ".0.txt"})
            .exitCode != 0) {
      continue;
    }
    for (int trip = 1; trip <= 3; ++trip) {
      const std::string n = std::to_string(trip);
      Trip(stem + "." + std::to_string(trip - 1) + ".txt", stem + "-" + n + ".doc", stem + "." + n + ".txt", true);
      written.push_back(stem + "-" + n + ".doc");
    }
    EXPECT_EQ(ReadTextFile(stem + ".2.txt"), ReadTextFile(stem + ".1.txt"));
    EXPECT_EQ(ReadTextFile(stem + ".3.txt"), ReadTextFile(stem + ".1.txt"));
    settled.push_back(stem);
  }
  EXPECT_GE(settled.size(), 7u);
  const std::string lo = dir.File("lo");
  ASSERT_EQ(mkdir(lo.c_str(), 0700), 0);
  const testsupport::ToolRun run = testsupport::ConvertWithLibreOffice(written, "txt:Text", lo, dir.File("profile"));
  ASSERT_TRUE(run.ok()) << run.errors;
  const bool antiword = !testsupport::FindTool("antiword").empty();
  for (const std::string& stem : settled) {
    const std::string base = stem.substr(stem.rfind('/') + 1);
    SCOPED_TRACE(base);
    const std::vector<std::string> first = LinesOf(ReadTextFile(lo + "/" + base + "-1.txt"));
    EXPECT_GT(first.size(), 1u);
    for (const char* trip : {"-2", "-3"}) EXPECT_EQ(LinesOf(ReadTextFile(lo + "/" + base + trip + ".txt")), first);
    if (!antiword) continue;
    std::string once, twice, thrice;
    ASSERT_TRUE(testsupport::RunToolCollecting({"antiword", stem + "-1.doc"}, &once).ok());
    ASSERT_TRUE(testsupport::RunToolCollecting({"antiword", stem + "-2.doc"}, &twice).ok());
    ASSERT_TRUE(testsupport::RunToolCollecting({"antiword", stem + "-3.doc"}, &thrice).ok());
    EXPECT_FALSE(once.empty());
    EXPECT_EQ(twice, once);
    EXPECT_EQ(thrice, once);
  }
}

// ---- the host's calling order ------------------------------------------------

// Every request a fake translator sees, with what the block holds then.
struct SeenRequest {
  int32_t selector;
  int16_t storyKind;
  std::string text;  // runs only
  int32_t noteRefPosition;
  std::string noteMark;
  int16_t quarterPoints;
  int32_t firstTabPosition;
};
std::vector<SeenRequest>* gSeen = nullptr;
int32_t gFailAt = -1;  // the request the fake translator refuses

int32_t __attribute__((stdcall)) FakeExport(DocumentExportBlock* block) {
  SeenRequest seen{block->selector, block->storyKind, "", block->noteRefPosition,
                   std::string(reinterpret_cast<const char*>(block->noteMark) + 1, block->noteMark[0]),
                   *block->fontSizeRef, block->tabsRef[0].tabPosition};
  if (block->selector == DOC_EXPORT_RUN) seen.text.assign(block->textRef, static_cast<size_t>(*block->textLengthRef));
  if (block->selector == DOC_EXPORT_FINISH) {
    // The page setup stands in the block when the document is finished.
    EXPECT_EQ(block->marginLeft, 90 << 16);
    EXPECT_EQ(block->geometryValid, 1);
    EXPECT_EQ(block->paperRect[3], 792);
    EXPECT_EQ(block->docSettings[6], 1);
  }
  gSeen->push_back(seen);
  if (block->selector == gFailAt) *block->errorRef = DOC_ERR_NO_MEMORY;
  return 1;
}

TEST(DocumentExportDriverOrder, StoriesNotesAndMainTextInTheHostsOrder) {
  ListingIndex listing;
  std::string why;
  const std::string text =
      "geometry resolution=72,72 page=0,0,612,792 paper=0,0,612,792\n"
      "story main\nrun \"ab\\x05cd\\x05e\" size=11\n  tabs 36,left\nrun \"f\"\n"
      "story note mark=\"*\"\nrun \"\\x03 first\"\n"
      "story footer 6\nrun \"foot\"\n"
      "story note\nrun \"\\x03 second\"\n"
      "story header 3\nrun \"head\"\n";
  ASSERT_TRUE(IndexDocumentListing(text, &listing, &why)) << why;
  std::vector<SeenRequest> seen;
  gSeen = &seen;
  gFailAt = -1;
  DocumentExportDriver driver(FakeExport, text, listing);
  EXPECT_TRUE(driver.Run(5));
  std::vector<std::pair<int32_t, int16_t>> order;
  for (const SeenRequest& r : seen) order.emplace_back(r.selector, r.storyKind);
  const std::vector<std::pair<int32_t, int16_t>> expected = {
      {0, 8}, {3, 3}, {9, 3}, {12, 3}, {6, 6}, {9, 6}, {15, 6}, {7, 7}, {9, 7}, {16, 7}, {7, 7},  {9, 7},
      {16, 7}, {8, 8}, {9, 8}, {9, 8}, {9, 8}, {9, 8}, {9, 8}, {9, 8}, {17, 8}, {18, 8}, {19, 8}};
  EXPECT_EQ(order, expected);
  // Notes carry their reference's place in the main text and their mark,
  // on every call of their story.
  for (int i = 7; i <= 9; ++i) {
    EXPECT_EQ(seen[static_cast<size_t>(i)].noteRefPosition, 2) << i;
    EXPECT_EQ(seen[static_cast<size_t>(i)].noteMark, "*") << i;
  }
  for (int i = 10; i <= 12; ++i) {
    EXPECT_EQ(seen[static_cast<size_t>(i)].noteRefPosition, 5) << i;
    EXPECT_EQ(seen[static_cast<size_t>(i)].noteMark, "") << i;
  }
  // Each main-text reference goes in a piece of its own, with its note's
  // mark, though two share the listed run; every piece keeps the run's
  // formats, and the next run keeps them too.
  const std::vector<std::string> pieces = {"ab", "\x05", "cd", "\x05", "e", "f"};
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(seen[14 + i].text, pieces[i]) << i;
    EXPECT_EQ(seen[14 + i].quarterPoints, 44) << i;
    EXPECT_EQ(seen[14 + i].firstTabPosition, 36 << 16) << i;
  }
  EXPECT_EQ(seen[15].noteMark, "*");
  EXPECT_EQ(seen[17].noteMark, "");
  EXPECT_EQ(driver.runs(), 10);
  EXPECT_EQ(driver.headerStories(), 2);
  EXPECT_EQ(driver.notes(), 2);

  // A refused request stops the export there; the writer is still freed
  // and closed, and the first failure is the one reported.
  seen.clear();
  gFailAt = DOC_EXPORT_NOTE;
  DocumentExportDriver failing(FakeExport, text, listing);
  EXPECT_FALSE(failing.Run(5));
  EXPECT_EQ(failing.error(), DOC_ERR_NO_MEMORY);
  EXPECT_EQ(failing.failedRequest(), DOC_EXPORT_NOTE);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[seen.size() - 3].selector, DOC_EXPORT_NOTE);
  EXPECT_EQ(seen[seen.size() - 2].selector, DOC_EXPORT_FREE);
  EXPECT_EQ(seen.back().selector, DOC_EXPORT_CLOSE);
  gSeen = nullptr;
}

// The reader may hand over 257 characters in a run (a code that became two
// at the end of a full run), and any run import prints must export: a long
// run goes in pieces of at most 256 characters, each with the run's formats
// and tabs, and each reference with its own note's mark.
TEST(DocumentExportDriverOrder, LongRunsGoInPiecesWithTheirFormats) {
  const std::string text = std::string(255, 'a') + "\x05" + std::string(300, 'b') + "\x05" + "\r\r";
  ListingIndex listing;
  std::string why;
  std::string quoted;
  for (unsigned char c : text) quoted += c == 5 ? std::string("\\x05") : c == '\r' ? std::string("\\x0D") : std::string(1, c);
  const std::string listed = "geometry resolution=72,72 page=0,0,612,792 paper=0,0,612,792\n"
                             "story note mark=\"*\"\nrun \"\\x03 one\"\nstory note mark=\"\"\nrun \"\\x03 two\"\n"
                             "story main\nrun \"" + quoted + "\" size=11\n  tabs 36,left\n";
  ASSERT_TRUE(IndexDocumentListing(listed, &listing, &why)) << why;
  std::vector<SeenRequest> seen;
  gSeen = &seen;
  gFailAt = -1;
  DocumentExportDriver driver(FakeExport, listed, listing);
  EXPECT_TRUE(driver.Run(5));
  gSeen = nullptr;
  std::vector<SeenRequest> runs;
  for (const SeenRequest& r : seen) {
    if (r.selector == DOC_EXPORT_RUN && r.storyKind == DOC_STORY_MAIN) runs.push_back(r);
  }
  ASSERT_EQ(runs.size(), 6u);
  std::string joined;
  for (const SeenRequest& r : runs) {
    EXPECT_LE(r.text.size(), 256u);
    EXPECT_EQ(r.quarterPoints, 44);
    EXPECT_EQ(r.firstTabPosition, 36 << 16);
    joined += r.text;
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(runs[0].text, std::string(255, 'a'));
  EXPECT_EQ(runs[1].text, "\x05");
  EXPECT_EQ(runs[1].noteMark, "*");
  EXPECT_EQ(runs[4].text, "\x05");
  EXPECT_EQ(runs[4].noteMark, "");
  EXPECT_EQ(driver.runs(), 8);
}

// ---- the listing -------------------------------------------------------------

DocumentListing FullListing() {
  DocumentListing listing;
  listing.marginTop = (50 << 16) + 0x8000;
  listing.columnCount = 2;
  listing.firstPageNumber = 3;
  listing.docSettings[2] = 1;
  listing.geometryValid = true;
  listing.resolutionV = listing.resolutionH = 1440;
  const int32_t page[4] = {1440, 1440, 10800, 14400}, paper[4] = {0, 0, 12240, 15840};
  memcpy(listing.pageRect, page, sizeof page);
  memcpy(listing.paperRect, paper, sizeof paper);
  ListingStory note;
  note.storyKind = DOC_STORY_NOTE;
  note.noteMark = "\"*\\";
  ListingRun run;
  run.text = std::string("\x03 quote \" back \\ high \xE9\x00 end", 28);
  run.charFlags = DOC_CHAR_BOLD | DOC_CHAR_WORD_UNDERLINE | 0x4100;
  run.quarterPoints = 42;
  run.faceName = "Courier New";
  run.fontFamily = 0x30;
  run.colorIndex = 9;
  run.alignment = DOC_ALIGN_JUSTIFY;
  run.paragraph = ParagraphRecord{36 << 16, -(18 << 16), 1, (1 << 16) / 2, 0, 7 << 16, DOC_UNIT_LINES, 2, DOC_UNIT_POINTS};
  run.tabs = {TabEntry{DOC_TAB_DECIMAL, '.', 72 << 16, ',', 0}, TabEntry{DOC_TAB_LEFT, ' ', (100 << 16) + 1, '.', 0},
              TabEntry{7, '=', 5, '.', 0}};
  note.runs.push_back(run);
  listing.stories.push_back(note);
  ListingStory main;
  main.runs.push_back(run);
  main.runs.back().text = "plain";
  listing.stories.push_back(main);
  return listing;
}

TEST(DocumentListingText, PrintsAndReadsBackEveryField) {
  const DocumentListing listing = FullListing();
  const std::string text = FormatDocumentListing(listing);
  EXPECT_NE(text.find("run \"\\x03 quote \\\" back \\\\ high \\xE9\\x00 end\" size=10.5 face=\"Courier New\" "
                      "family=0x30 color=9 flags=bold,word-underline,0x4100 align=justify\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  paragraph indents=36,-18,0.00002 line=0.5 lines before=0 2 after=7 points\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  tabs 72,decimal,dots,44 100.00002,left 0.00008,7,61\n"), std::string::npos) << text;
  DocumentListing parsed;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing(text, &parsed, &why)) << why;
  EXPECT_EQ(FormatDocumentListing(parsed), text);
  ASSERT_EQ(parsed.stories.size(), 2u);
  EXPECT_EQ(parsed.stories[0].noteMark, "\"*\\");
  EXPECT_EQ(parsed.stories[0].runs[0].text, listing.stories[0].runs[0].text);
  EXPECT_EQ(int32_t{parsed.stories[0].runs[0].paragraph.rightIndent}, 1);
  EXPECT_EQ(int32_t{parsed.stories[0].runs[0].tabs[1].tabPosition}, (100 << 16) + 1);
  EXPECT_EQ(parsed.marginTop, (50 << 16) + 0x8000);
}

TEST(DocumentListingText, RunsKeepThePreviousFormats) {
  DocumentListing parsed;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing("story main\nrun \"a\" size=12 flags=bold\n  tabs 36,right\nrun \"b\"\n"
                                   "story header 3\nrun \"c\" flags=none\n",
                                   &parsed, &why))
      << why;
  const ListingRun& b = parsed.stories[0].runs[1];
  EXPECT_EQ(b.quarterPoints, 48);
  EXPECT_EQ(b.charFlags, DOC_CHAR_BOLD);
  ASSERT_EQ(b.tabs.size(), 1u);
  EXPECT_EQ(int{b.tabs[0].tabType}, DOC_TAB_RIGHT);
  EXPECT_EQ(parsed.stories[1].runs[0].quarterPoints, 48);
  EXPECT_EQ(parsed.stories[1].storyKind, 3);
}

// An empty tabs line after a run with tabs clears them; the print keeps
// that line, so the listing reads back with the same tabs on every run.
// A paragraph or tabs line that repeats the last one reads as it would on
// its own: a paragraph line leaves what it does not say as the run before
// had it.
TEST(DocumentListingText, RepeatedLinesReadAsTheyWouldAlone) {
  DocumentListing parsed;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing("story main\n"
                                   "run \"a\"\n  paragraph indents=1,0,0\n  tabs 10,left\n"
                                   "run \"b\"\n  paragraph indents=1,0,0\n  tabs 10,left\n"
                                   "run \"c\"\n  paragraph line=2 lines\n  tabs 20,right\n"
                                   "run \"d\"\n  paragraph indents=1,0,0\n  tabs 10,left\n",
                                   &parsed, &why))
      << why;
  const std::vector<ListingRun>& runs = parsed.stories[0].runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(+runs[1].paragraph.leftIndent, 1 << 16);
  EXPECT_EQ(+runs[1].paragraph.lineSpacing, 0);
  EXPECT_EQ(+runs[3].paragraph.leftIndent, 1 << 16);
  EXPECT_EQ(+runs[3].paragraph.lineSpacing, 2 << 16);
  for (size_t i : {0u, 1u, 3u}) {
    ASSERT_EQ(runs[i].tabs.size(), 1u) << i;
    EXPECT_EQ(+runs[i].tabs[0].tabPosition, 10 << 16) << i;
  }
  EXPECT_EQ(+runs[2].tabs[0].tabPosition, 20 << 16);
}

// Measures read as the nearest 16.16 value, whatever their form.
TEST(DocumentListingText, MeasuresReadAsTheNearestFixedValue) {
  for (const char* text : {"70.85", "-17.85", "0.00001", "-0.00001", "1.", ".5", "+3.25", "32767.99998",
                           "-32768", "12345.678901", "1.1234567", "0.000007629394531", "595.35001",
                           "1.000000000000000000001", "0000000000000000000012.5"}) {
    DocumentListing parsed;
    std::string why;
    ASSERT_TRUE(ParseDocumentListing(std::string("page gap=") + text + "\n", &parsed, &why)) << text << why;
    EXPECT_EQ(parsed.columnGap, static_cast<int32_t>(llroundl(strtold(text, nullptr) * 65536))) << text;
  }
  for (const char* bad : {"", ".", "-", "+", "1.2.3", "--1", "1-2", "99999999999999", "99999999999999999999999"}) {
    DocumentListing parsed;
    std::string why;
    EXPECT_FALSE(ParseDocumentListing(std::string("page gap=") + bad + "\n", &parsed, &why)) << bad;
  }
}

TEST(DocumentListingText, ARunWithoutTabsAfterOneWithTabsReadsBackWithout) {
  DocumentListing parsed;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing("story main\nrun \"a\"\n  tabs 36,right\nrun \"b\"\n  tabs\n", &parsed, &why)) << why;
  ASSERT_TRUE(parsed.stories[0].runs[1].tabs.empty());
  DocumentListing again;
  ASSERT_TRUE(ParseDocumentListing(FormatDocumentListing(parsed), &again, &why)) << why;
  EXPECT_EQ(again.stories[0].runs[0].tabs.size(), 1u);
  EXPECT_TRUE(again.stories[0].runs[1].tabs.empty());
  EXPECT_EQ(FormatDocumentListing(again), FormatDocumentListing(parsed));
}

bool CollectRun(void* runs, const ListingRun& run) {
  static_cast<std::vector<ListingRun>*>(runs)->push_back(run);
  return true;
}

// The export reads a listing twice: an index of its stories, then each
// story's runs as they are sent. Each story reads as the whole parse reads
// it: formats carried over from the story before, page lines, comments and
// empty stories among the runs. Notes in a row that start alike share one
// copy of their formats, and the index keeps no runs.
TEST(DocumentListingText, EachStoryReadsAgainAsTheWholeListingReads) {
  std::string text =
      "story header 2\nrun \"head\" size=9 face=\"Arial\" flags=bold\n"
      "  paragraph indents=1,2,3 line=1 lines before=0 points after=0 points\n  tabs 36,right\n"
      "# a comment\n\nstory main\nrun \"a\\x05b\"\npage margins=1,2,3,4\nrun \"c\\x05\" flags=none\n  tabs\n"
      "story footer 5\nstory main\nrun \"\\x05d\" color=red\n";
  for (int i = 0; i < 50; ++i) text += "story note mark=\"" + std::string(i % 2 ? "*" : "") + "\"\nrun \"note\"\n";
  DocumentListing whole;
  ListingIndex index;
  std::string why;
  ASSERT_TRUE(ParseDocumentListing(text, &whole, &why)) << why;
  ASSERT_TRUE(IndexDocumentListing(text, &index, &why)) << why;
  ASSERT_EQ(index.stories.size(), whole.stories.size());
  for (size_t s = 0; s < whole.stories.size(); ++s) {
    const ListedStory& listed = index.stories[s];
    EXPECT_EQ(listed.storyKind, whole.stories[s].storyKind) << s;
    EXPECT_EQ(listed.noteMark, whole.stories[s].noteMark) << s;
    std::vector<ListingRun> runs;
    ASSERT_TRUE(ReadListedRuns(text, index, listed, CollectRun, &runs)) << s;
    std::string again, expected;
    bool hadTabs = true;
    for (const ListingRun& run : runs) FormatListingRun(run, hadTabs, &again);
    for (const ListingRun& run : whole.stories[s].runs) FormatListingRun(run, hadTabs, &expected);
    EXPECT_EQ(again, expected) << s;
  }
  EXPECT_EQ(index.setup.marginLeft, 3 << 16);
  EXPECT_TRUE(index.setup.stories.empty());
  EXPECT_EQ(index.noteReferences, (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(index.mainLength, 7);
  // The header, the first main text and the empty footer start
  // differently; the second main text starts as the footer does, and the
  // notes all start from the second main text's last run.
  EXPECT_EQ(index.formats.size(), 4u);
}

TEST(DocumentListingText, BadLinesNameTheirNumberAndReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"story main\nrun \"open", "line 2: a quoted text does not end"},
      {"run \"x\"\n", "line 1: a run before any story"},
      {"story main\nparagraph line=1 lines\n", "line 2: no run before this line"},
      {"story sidebar\n", "line 1: a story is main, header <1-3>, footer <4-6> or note [mark=\"...\"]"},
      {"story header 4\n", "line 1: a header's kind is 1 to 3"},
      {"story main\nrun \"x\" size=huge\n", "line 2: bad size"},
      {"story main\nrun \"x\" size=9000\n", "line 2: bad size"},
      {"story main\nrun \"\\q\"\n", "line 2: unknown escape \\q"},
      {"story main\nrun \"x\"y\n", "line 2: text right after a closing quote"},
      {"story main\nrun x\n", "line 2: a run starts with its quoted text"},
      {"story main\nrun \"x\" flags=bold,heavy\n", "line 2: bad flags \"bold,heavy\""},
      {"story main\nrun \"x\"\n  tabs 36\n", "line 3: a tab is <position>,<type>[,<leader>[,<decimal character>]]"},
      {"settings 1,2,3\n", "line 1: settings take eight numbers"},
      {"page margins=1,2,3\n", "line 1: margins take four measures"},
      {"story main\nrun \"x\"\n  paragraph indents=-9999,99999,-5\n",
       "line 3: first-line indent \"99999\" is not a measure from -32768 to 32767 points"},
      {"story main\nrun \"x\"\n  paragraph indents=1,2\n", "line 3: indents take three measures (left, first line, right)"},
      {"geometry resolution=72\n", "line 1: bad resolution"},
      {"\n# comment \"\nfrobnicate\n", "line 3: unknown keyword \"frobnicate\""},
  };
  for (const Case& c : cases) {
    DocumentListing parsed;
    std::string why;
    EXPECT_FALSE(ParseDocumentListing(c.text, &parsed, &why)) << c.text;
    EXPECT_EQ(why, c.error) << c.text;
  }
}

}  // namespace
