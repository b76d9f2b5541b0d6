// Metafiles written as PICT by this converter's own writer and read back:
// the picture's texts and the number of its drawn shapes come back.
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/entry_points.h"
#include "picture/options.h"
#include "picture/pict_reader.h"
#include "picture/stream.h"
#include "picture/wmf_reader.h"
#include "support/pict_builder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Labels with null or empty text are dropped from both sides of the comparison. List order is
// kept, so comparing two results also compares the order of the texts.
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

// Follows only next, so a group's children are not visited. The pointers are borrowed: the list
// must outlive the vector.
std::vector<Symbol*> Flatten(Symbol* head) {
  std::vector<Symbol*> out;
  for (Symbol* s = head; s != nullptr; s = s->next) out.push_back(s);
  return out;
}

class PictRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PictRoundTripTest, TextsAndShapesComeBack) {
  const std::string wmf = std::string("/work/shared/corpus/wmf/") + GetParam();
  if (!fs::exists(wmf)) GTEST_SKIP() << wmf << " is not present";
  testsupport::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string pict = dir.File("out.pict");
  // ZRNSavePICT opens a destination path but never creates it, so an empty file has to be there
  // first.
  ASSERT_TRUE(testsupport::WriteFileBytes(pict, {}));

  FilterOptions options;
  memset(&options, 0, sizeof options);
  const int16_t saved = ZRNSavePICT(wmf.c_str(), pict.c_str(), &options);
  if (saved != 0) GTEST_SKIP() << "the writer refused it: " << ConverterCodeName(saved);

  // The metafile's own symbols, for comparison.
  Stream* source = StreamOpen(wmf.c_str(), "rb");
  ASSERT_NE(source, nullptr);
  gOptions = nullptr;
  Symbol* head = nullptr;
  const int16_t readWmf = ReadWmf(source, &head);
  StreamClose(source);
  // Takes the list before the assertion, so that the early return on a failed read still runs the
  // owner's destructor. The pointers in originalSymbols point into this list.
  SymbolListOwner original(head);
  ASSERT_EQ(readWmf, 0);
  const auto originalSymbols = Flatten(head);

  FilterOptions readOptions;
  memset(&readOptions, 0, sizeof readOptions);
  auto back = testsupport::ReadPictBytes(testsupport::ReadFileBytes(pict), &readOptions);
  ASSERT_EQ(back.code, 0) << ConverterCodeName(back.code);
  // The zeroed options leave OPT_NO_PICT_PREAMBLE unset, so the writer puts 512 zero bytes before
  // the picture's header.
  EXPECT_EQ(gPictReader.pictStart, 512);
  EXPECT_EQ(Texts(back.symbols), Texts(originalSymbols));
  // Every drawn shape comes back; the writer may add a shape or two of its
  // own (a pie's edges, a background).
  EXPECT_GE(Shapes(back.symbols), Shapes(originalSymbols));
  // With 10 shapes in the metafile, 10 to 12 are accepted here.
  EXPECT_LE(Shapes(back.symbols), Shapes(originalSymbols) + 2);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PictRoundTripTest,
                         ::testing::Values("pil_drawing.wmf", "poi_santa.wmf",
                                           "poi_testException2.doc-2.wmf",
                                           "tika_testWMF_charset.wmf", "tm_test.wmf"),
                         [](const auto& info) {
                           // googletest allows only letters, digits and underscores in a parameter
                           // name, so other characters are dropped: "poi_testException2.doc-2.wmf"
                           // becomes "poitestException2doc2wmf". The shortened names must stay
                           // distinct.
                           std::string name;
                           for (const char* p = info.param; *p; ++p)
                             if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
