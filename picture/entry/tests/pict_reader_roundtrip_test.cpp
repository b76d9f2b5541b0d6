// Metafiles written as PICT by this converter's own writer and read back:
// the picture's texts and the number of its drawn shapes come back.
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/entry/entry_points.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"
#include "picture/wmf_reader/wmf_reader.h"
#include "testsupport/corpus.h"
#include "testsupport/oracle_tools.h"
#include "picture/tests/support/pict_builder.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Texts(const std::vector<Symbol*>& symbols) {
  std::vector<std::string> texts;
  for (const Symbol* s : symbols)
    if (s->type == SYM_LABEL && s->label.text != nullptr && s->label.text[0] != 0)
      texts.push_back(s->label.text);
  return texts;
}

size_t Shapes(const std::vector<Symbol*>& symbols) {
  size_t n = 0;
  for (const Symbol* s : symbols)
    if (IsFilledShape(s->type) || s->type == SYM_LINE) ++n;
  return n;
}

std::vector<Symbol*> Flatten(Symbol* head) {
  std::vector<Symbol*> out;
  for (Symbol* s = head; s != nullptr; s = s->next) out.push_back(s);
  return out;
}

// Writes the metafile as PICT with this converter's writer and reads it
// back: the texts and every drawn shape come back. The numbers of texts and
// shapes read back go to *texts and *shapes.
void ExpectRoundTrip(const std::string& wmf, testsupport::TempDir& dir, size_t* texts = nullptr,
                     size_t* shapes = nullptr) {
  const std::string pict = dir.File("out.pict");
  ASSERT_TRUE(testsupport::WriteFileBytes(pict, {}));

  FilterOptions options;
  memset(&options, 0, sizeof options);
  // Every metafile here is one the converter must take: a refusal is a
  // failure of the writer, not a reason to skip.
  const int16_t saved = ZRNSavePICT(wmf.c_str(), pict.c_str(), &options);
  ASSERT_EQ(saved, 0) << "the writer refused it: " << ConverterCodeName(saved);

  // The metafile's own symbols, for comparison.
  Stream* source = StreamOpen(wmf.c_str(), "rb");
  ASSERT_NE(source, nullptr);
  gOptions = nullptr;
  Symbol* head = nullptr;
  const int16_t readWmf = ReadWmf(source, &head);
  StreamClose(source);
  SymbolListOwner original(head);
  ASSERT_EQ(readWmf, 0);
  const auto originalSymbols = Flatten(head);

  FilterOptions readOptions;
  memset(&readOptions, 0, sizeof readOptions);
  auto back = testsupport::ReadPictBytes(testsupport::ReadFileBytes(pict), &readOptions);
  ASSERT_EQ(back.code, 0) << ConverterCodeName(back.code);
  EXPECT_EQ(gPictReader.pictStart, 512);
  // Spaced text comes back a character at a time, each at its own place:
  // the characters, in order, are the metafile's.
  auto joined = [](const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t;
    return all;
  };
  EXPECT_EQ(joined(Texts(back.symbols)), joined(Texts(originalSymbols)));
  // Every drawn shape comes back; the writer may add a shape or two of its
  // own (a pie's edges, a background).
  EXPECT_GE(Shapes(back.symbols), Shapes(originalSymbols));
  EXPECT_LE(Shapes(back.symbols), Shapes(originalSymbols) + 2);
  if (texts != nullptr) *texts = Texts(back.symbols).size();
  if (shapes != nullptr) *shapes = Shapes(back.symbols);
}

class PictRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PictRoundTripTest, TextsAndShapesComeBack) {
  const std::string corpus = testsupport::CorpusDir("wmf");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("wmf");
  const std::string wmf = corpus + "/" + GetParam();
  if (!fs::exists(wmf)) GTEST_SKIP() << wmf << " is not present";
  testsupport::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  ExpectRoundTrip(wmf, dir);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PictRoundTripTest,
                         ::testing::Values("pil_drawing.wmf", "poi_santa.wmf",
                                           "poi_testException2.doc-2.wmf",
                                           "tika_testWMF_charset.wmf", "tm_test.wmf"),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param; *p; ++p)
                             if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// Metafiles that LibreOffice makes from drawings at test time.
TEST(PictRoundTrip, LibreOfficeMetafilesComeBack) {
  SKIP_WITHOUT_TOOL("soffice");
  testsupport::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string head =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"200\" "
      "viewBox=\"0 0 300 200\">";
  const std::vector<std::pair<std::string, std::string>> drawings = {
      {"shapes",
       "<rect x=\"10\" y=\"10\" width=\"60\" height=\"40\" fill=\"#ff0000\" stroke=\"#000000\"/>"
       "<ellipse cx=\"120\" cy=\"30\" rx=\"30\" ry=\"20\" fill=\"#00ff00\"/>"
       "<polygon points=\"150,90 190,90 170,60\" fill=\"#0000ff\"/>"
       "<polyline points=\"200,20 240,60 280,20\" fill=\"none\" stroke=\"#000000\"/>"
       "<rect x=\"20\" y=\"60\" width=\"80\" height=\"30\" rx=\"8\" fill=\"#ffa000\"/>"},
      {"text",
       "<text x=\"10\" y=\"40\" font-family=\"DejaVu Sans\" font-size=\"20\">"
       "Caf\xC3\xA9 M\xC3\xBCller</text>"
       "<text x=\"10\" y=\"120\" font-family=\"DejaVu Serif\" font-size=\"14\" "
       "font-weight=\"bold\">Totals 1998</text>"},
  };
  std::vector<std::string> svgs;
  for (const auto& [name, body] : drawings) {
    const std::string svg = head + body + "</svg>";
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(name + ".svg"),
                                            std::vector<uint8_t>(svg.begin(), svg.end())));
    svgs.push_back(dir.File(name + ".svg"));
  }
  const testsupport::ToolRun toWmf = testsupport::ConvertWithLibreOffice(svgs, "wmf", dir.path(), dir.File("profile"));
  ASSERT_TRUE(toWmf.ok()) << "exit " << toWmf.status << ": " << toWmf.errors;
  size_t texts[2] = {}, shapes[2] = {};
  for (size_t i = 0; i < drawings.size(); ++i) {
    const std::string& name = drawings[i].first;
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir.File(name + ".wmf")));
    ExpectRoundTrip(dir.File(name + ".wmf"), dir, &texts[i], &shapes[i]);
  }
  EXPECT_GE(shapes[0], 5u);  // what the drawing holds came through at all
  EXPECT_GE(texts[1], 2u);
}

}  // namespace
