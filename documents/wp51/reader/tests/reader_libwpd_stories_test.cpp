// Files laid out as WordPerfect lays them out, and the real files of the
// corpus, read by this reader and by libwpd's wpd2text story by story (main
// text, each header, footer and note), word by word with their boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "testsupport/text_words.h"
#include "documents/wp51/tests/support/libwpd_stories.h"
#include "documents/wp51/tests/support/recording_host.h"
#include "documents/wp51/tests/support/wp_file_builder.h"
#include "user/user.h"

namespace {

using testsupport::Words;
using wp51test::Bytes;
using wp51test::Lines;
using wp51test::WpFileBuilder;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Extended(uint8_t charset, uint8_t character) { return {0xC0, character, charset, 0xC0}; }
const Bytes kIndent = {0xC2, 0, 0x58, 0x02, 0, 0, 0, 0, 0, 0, 0xC2};  // 600 units, left only

// Each single-byte code from 0x80 to 0xBF between two words, a paragraph each.
WpFileBuilder SingleByteCodes() {
  WpFileBuilder b;
  for (int c = 0x80; c <= 0xBF; ++c) {
    char word[8];
    snprintf(word, sizeof word, "w%02x", c);
    b.Text(word).Byte(static_cast<uint8_t>(c)).Text("x").Byte(0x0A);
  }
  return b;
}

// Numbered paragraphs indented after their number, an indent before a
// paragraph's first character, and a statute number with hyphens WordPerfect
// moved to a line end.
WpFileBuilder Indents() {
  WpFileBuilder b;
  for (int n = 1; n <= 3; ++n) b.Text(std::to_string(n) + ".").Raw(kIndent).Text("Workers' claims are heard.").Byte(0x0A);
  b.Raw(kIndent).Text("Indented from the start.").Byte(0x0A);
  b.Text("Contains:").Raw(kIndent).Text("ASCII").Raw(kIndent).Raw(kIndent).Text("MMMMMM->11111").Byte(0x0A);
  b.Text("Under 11").Byte(0xA9).Text("9").Byte(0xAA).Text("102(5)(A)(i) the claim").Byte(0xAB).Text("ant wins.").Byte(0x0A);
  return b;
}

// A text box in the middle of a paragraph: 12 points from the left, 374
// from the right.
Bytes TextBox(const std::string& text) {
  Bytes box = wp51test::Zeros(117);
  wp51test::PutU16(&box, 4, 6240);
  wp51test::PutU16(&box, 20, 200);
  box[98] = 3;
  Bytes t = Text(text);
  box.insert(box.end(), t.begin(), t.end());
  return box;
}
const char kBoxText[] = "Toto je jeden maly textbox";

WpFileBuilder WithTextBox() {
  WpFileBuilder b;
  b.Text("TextBoxes ").Group(0xDA, 2, TextBox(kBoxText)).Text("and the paragraph goes on.").Byte(0x0A);
  b.Group(0xDA, 2, TextBox("A box first")).Text("Last words.").Byte(0x0A);
  return b;
}

// Header B on even pages defined after the text starts, a footer before
// it, and a note; three pages. With `again`, the footer is defined anew on
// the second page.
WpFileBuilder HeadersInTheText(bool again = false) {
  WpFileBuilder b;
  b.HeaderFooter(2, 1, Text("first footer")).Text("TEST").Byte(0x0A);
  b.HeaderFooter(1, 4, Text("header b even pages")).Text("Body").Footnote(Text("the note")).Text(" goes on").Byte(0x0C);
  if (again) b.HeaderFooter(2, 1, Text("second footer"));
  b.Text("Page two").Byte(0x0C).Text("Page three").Byte(0x0A);
  return b;
}

// Characters Windows-1252 has and lacks, as a character-set sample holds them.
WpFileBuilder Characters() {
  WpFileBuilder b;
  b.Text("a").Raw(Extended(1, 27)).Text("bc").Raw(Extended(1, 99)).Text("d").Raw(Extended(1, 105)).Text("e");
  b.Raw(Extended(1, 41)).Raw(Extended(1, 107)).Byte(0x0A);
  b.Raw(Extended(8, 8)).Text("x and -10").Raw(Extended(6, 2)).Text("x").Raw(Extended(6, 2)).Text("10").Byte(0x0A);
  b.Raw(Extended(4, 3)).Text(" bullet").Byte(0x0A);
  return b;
}

class Wp51LibwpdStories : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_TOOL("wpd2text"); }
  std::string Write(const WpFileBuilder& builder) {
    std::string path = dir_.File("probe" + std::to_string(++files_) + ".wp");
    EXPECT_TRUE(wp51test::WriteFile(path, builder.Build()));
    return path;
  }
  // Every story of the file as wpd2text reads it.
  void ExpectSameStories(const std::string& path, const std::vector<std::string>& boxTexts = {}) {
    wp51test::LibwpdStories both = wp51test::ReadStoriesBothWays(path, boxTexts);
    ASSERT_TRUE(both.read) << path;
    EXPECT_FALSE(both.ours.empty()) << path;
    EXPECT_EQ(both.ours, both.libwpd) << path;
    EXPECT_EQ(both.ourNotes, both.libwpdNotes) << path;
    EXPECT_TRUE(both.missingStories.empty()) << path << ": " << (both.missingStories.empty() ? "" : both.missingStories[0]);
    EXPECT_EQ(both.leftOutCounted, both.libwpdOnlyCharacters) << path;
  }
  testsupport::TempDir dir_;
  int files_ = 0;
};

// Line by line, so that a line break where wpd2text ends a paragraph and
// a blank or a hyphen where it shows one are told apart.
TEST_F(Wp51LibwpdStories, SingleByteCodesReadAsLibwpdReadsThem) {
  std::string path = Write(SingleByteCodes());
  wp51test::RecordedDocument doc = wp51test::ImportWpFile(path);
  ASSERT_NE(doc.Find(DOC_STORY_MAIN), nullptr);
  std::string libwpd;
  ASSERT_TRUE(testsupport::RunToolCollecting({"wpd2text", path}, &libwpd).ok());
  int dropped = 0;
  std::vector<std::string> ours = Lines(wp51test::PlainText(*doc.Find(DOC_STORY_MAIN)));
  std::vector<std::string> theirs = Lines(wp51test::Windows1252Part(libwpd, &dropped));
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(dropped, 0);
  const std::vector<std::string> samples = {"w90", "x", "w93 x", "w99", "waa-x", "wab-x"};
  for (const std::string& line : samples) EXPECT_NE(std::find(ours.begin(), ours.end(), line), ours.end()) << line;
}

TEST_F(Wp51LibwpdStories, AnIndentAfterTheFirstCharacterPartsTheWords) {
  std::string path = Write(Indents());
  ExpectSameStories(path);
  std::string main = wp51test::PlainText(*wp51test::ImportWpFile(path).Find(DOC_STORY_MAIN));
  EXPECT_NE(main.find("1.\tWorkers'"), std::string::npos) << main;
  EXPECT_NE(main.find("\nIndented"), std::string::npos) << main;  // nothing before the first character
  EXPECT_NE(main.find("Contains:\tASCII\t\tMMMMMM->11111"), std::string::npos) << main;
  EXPECT_NE(main.find("11-9-102(5)(A)(i) the claim-ant"), std::string::npos) << main;
}

// No other reader shows a box's text: here it is a paragraph of its own
// with the indents of the paragraph it stands in.
TEST_F(Wp51LibwpdStories, TextBoxTextIsAParagraphOfItsOwn) {
  std::string path = Write(WithTextBox());
  ExpectSameStories(path, {kBoxText, "A box first"});
  wp51test::RecordedDocument doc = wp51test::ImportWpFile(path);
  std::vector<std::string> lines = Lines(wp51test::PlainText(*doc.Find(DOC_STORY_MAIN)));
  EXPECT_EQ(lines, (std::vector<std::string>{"TextBoxes ", kBoxText, "and the paragraph goes on.", "A box first", "Last words."}));
  for (const wp51test::RecordedRun& run : doc.Find(DOC_STORY_MAIN)->runs) {
    EXPECT_EQ(run.paragraph.leftIndent, 72 << 16) << run.text;
    EXPECT_EQ(run.paragraph.rightIndent, 72 << 16) << run.text;
  }
}

// The host takes one story of each kind: a kind defined again later keeps
// its first definition.
TEST_F(Wp51LibwpdStories, HeadersAndFootersDefinedInTheTextAreKept) {
  std::string path = Write(HeadersInTheText());
  ExpectSameStories(path);
  for (bool again : {false, true}) {
    wp51test::RecordedDocument doc = wp51test::ImportWpFile(Write(HeadersInTheText(again)));
    std::vector<std::string> kept;
    for (const wp51test::RecordedStory& story : doc.stories) {
      if (story.kind != DOC_STORY_MAIN && story.kind != DOC_STORY_NOTE) kept.push_back(wp51test::PlainText(story));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"header b even pages", "first footer"})) << again;
    int16_t facing = doc.afterOpen.docSettings[DOC_SETTING_FACING_PAGES];
    EXPECT_EQ(facing, 1) << again;
  }
}

// WordPerfect prints header A and header B on the same pages: the host's
// story holds A's paragraphs, then B's, whichever was defined first. A
// later definition for the same pages cannot be given and is named.
TEST_F(Wp51LibwpdStories, HeaderAAndBOnTheSamePagesShareOneStory) {
  WpFileBuilder b;
  b.HeaderFooter(1, 1, Text("Page")).HeaderFooter(0, 1, Text("Annual report 1991"));
  b.HeaderFooter(2, 2, Text("odd A")).HeaderFooter(3, 2, Bytes{'o', 'd', 'd', ' ', 'B', 0x0A});
  b.Text("Body").Byte(0x0C).HeaderFooter(0, 1, Text("Revised title")).HeaderFooter(3, 4, Text("even B"));
  b.Text("Page two").Byte(0x0A);
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  wp51test::RecordedDocument doc = wp51test::ImportWpFile(Write(b));
  StandInMessageBox box;
  const bool said = StandInGetMessageBox(0, &box);
  StandInEchoMessageBoxes(TRUE);
  struct Expected {
    int16_t kind;
    const char* text;
  };
  const Expected kStories[] = {{DOC_STORY_HEADER_LAST, "Annual report 1991\nPage"},
                               {DOC_STORY_FOOTER_FIRST, "even B"},
                               {DOC_STORY_FOOTER_FIRST + 1, "odd A\nodd B\n"}};
  for (const Expected& e : kStories) {
    const wp51test::RecordedStory* story = doc.Find(e.kind);
    ASSERT_NE(story, nullptr) << e.kind;
    EXPECT_EQ(wp51test::PlainText(*story), e.text) << e.kind;
  }
  ASSERT_TRUE(said);
  EXPECT_STREQ(box.text, "a later definition of header A on every page was left out (the first definition for the same pages is kept)");
}

// The characters Windows-1252 lacks are left out and counted in one
// message; the bullet and the bullet operator read as the bullet.
TEST_F(Wp51LibwpdStories, CharactersWithoutAWindows1252FormAreCounted) {
  std::string path = Write(Characters());
  ExpectSameStories(path);
  wp51test::LibwpdStories both = wp51test::ReadStoriesBothWays(path);
  EXPECT_EQ(both.leftOutCounted, 6);
  EXPECT_EQ(both.ours, Words("a\xC3\xA1" "bcde\xC3\xA9 x and -10x10 \xE2\x80\xA2 bullet"));
  // libwpd shows the bullet operator as itself, which Windows-1252 lacks;
  // its nearest character there is the bullet.
  wp51test::RecordedDocument doc = wp51test::ImportWpFile(Write(WpFileBuilder().Raw(Extended(6, 34))));
  EXPECT_EQ(doc.Find(DOC_STORY_MAIN)->Text(), "\x95");
}

TEST_F(Wp51LibwpdStories, EveryProbeAndCorpusFileMatchesStoryByStory) {
  const WpFileBuilder probes[] = {SingleByteCodes(), Indents(), HeadersInTheText(), Characters()};
  for (const WpFileBuilder& probe : probes) ExpectSameStories(Write(probe));
  ExpectSameStories(Write(WithTextBox()), {kBoxText, "A box first"});
  std::string corpus = testsupport::CorpusDir("wp51");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("wp51");
  for (const char* name : {"fc_testWordPerfect_51_52.doc", "tika_testWordPerfect_5_1.wp"}) ExpectSameStories(corpus + "/" + name);
}

}  // namespace
