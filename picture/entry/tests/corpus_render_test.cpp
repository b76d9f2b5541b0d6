// Real pictures from other programs converted in both directions and drawn
// by LibreOffice beside their sources: every PICT of the corpus as a
// metafile, every metafile as a PICT. What LibreOffice draws of our output
// must look like what it draws of the source, and never be blank.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "picture/entry/entry_points.h"
#include "testsupport/corpus.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/ink.h"

namespace ts = testsupport;

namespace {

// Unrelated pictures differ by about 0.5 at this size; a faithful
// conversion by a few hundredths, text and line widths making the rest.
constexpr double kLooksAlike = 0.25;

// Files whose renderings differ for reasons outside the conversion; for
// them only that something is drawn is checked.
const std::map<std::string, const char*> kDrawnDifferently = {
    // LibreOffice takes the colours of a pattern brush of style 3 from its
    // DIB's colour table; Windows, which records the form, draws it with
    // the text and background colours, as the metafile sets them. libwmf
    // draws them as Windows does: see kDrawnByLibwmf.
    {"qdv_inside_macintosh.pict", "pattern brushes"},
    // Inverted rectangles: a PICT inversion has no metafile fill to match.
    {"tm_6.pict", "inversions"},
    // LibreOffice draws the picture of the metafile's embedded enhanced
    // metafile (an icon); its own records hold only the text.
    {"tika_testWMF_charset.wmf", "embedded enhanced metafile"},
};

// Metafiles of ours that libwmf draws in LibreOffice's place, compared
// with LibreOffice's drawing of the source.
const std::set<std::string> kDrawnByLibwmf = {"qdv_inside_macintosh.pict"};

std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

class CorpusRender : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_TOOL("soffice");
    SKIP_WITHOUT_TOOL("convert");
    SKIP_WITHOUT_TOOL("compare");
    ASSERT_FALSE(dir_.path().empty());
  }

  // Converts every file of the corpus kind into `toExtension` with the
  // conversion, renders sources and results with LibreOffice, and compares
  // each pair that LibreOffice drew the source of.
  template <typename Convert>
  void ExpectRenderingsAlike(const char* kind, const std::string& toExtension, Convert convert) {
    const std::string corpus = ts::CorpusDir(kind);
    if (corpus.empty()) GTEST_SKIP() << ts::NoCorpus(kind);
    const std::string sources = dir_.File("sources"), ours = dir_.File("ours");
    ASSERT_TRUE(ts::RunTool({"mkdir", "-p", sources, ours}).ok());
    std::vector<std::string> names, sourceFiles, ourFiles;
    for (const std::string& name : ts::DirectoryEntries(corpus)) {
      SCOPED_TRACE(name);
      const std::string source = sources + "/" + name;
      ASSERT_TRUE(ts::WriteFileBytes(source, ts::ReadFileBytes(corpus + "/" + name)));
      // Destinations are opened, never created.
      const std::string output = ours + "/" + Stem(name) + toExtension;
      ASSERT_TRUE(ts::WriteFileBytes(output, {}));
      const int16_t code = convert(source.c_str(), output.c_str());
      ASSERT_EQ(code, 0) << ConverterCodeName(code);
      names.push_back(name);
      sourceFiles.push_back(source);
      ourFiles.push_back(output);
    }
    ASSERT_FALSE(names.empty());
    // One LibreOffice run for each side (it starts slowly), into folders of
    // their own since source and result share a stem.
    for (const auto& [files, outDir] : {std::make_pair(sourceFiles, sources + "-png"), std::make_pair(ourFiles, ours + "-png")}) {
      const ts::ToolRun run = ts::RenderWithLibreOffice(files, outDir, dir_.File("profile"));
      ASSERT_TRUE(run.ok()) << run.errors;
    }

    int compared = 0;
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const std::string sourcePng = sources + "-png/" + Stem(name) + ".png";
      const std::string ourPng = ours + "-png/" + Stem(name) + ".png";
      const double sourceInk = ts::FileExists(sourcePng) ? ts::InkCoverage(sourcePng) : -1;
      if (sourceInk <= 0) continue;  // LibreOffice draws nothing of the source
      ++compared;
      ASSERT_TRUE(ts::FileExists(ourPng));
      EXPECT_GT(ts::InkCoverage(ourPng), 0.001) << "our conversion renders blank";
      std::string comparedPng = ourPng;
      if (kDrawnByLibwmf.count(name) != 0 && !ts::FindTool("wmf2gd").empty()) {
        comparedPng = dir_.File(Stem(name) + "-libwmf.png");
        const std::string ourFile = ours + "/" + Stem(name) + toExtension;
        ASSERT_TRUE(ts::RunTool({"wmf2gd", "-t", "png", "-o", comparedPng, ourFile}).ok());
      } else if (kDrawnDifferently.count(name) != 0) {
        continue;
      }
      const double difference = ts::RenderingDifference(comparedPng, sourcePng, dir_.path(), ts::RENDER_COLOURS,
                                                        "64x64!", ts::RENDER_SHARP_EDGES);
      ASSERT_GE(difference, 0.0);
      EXPECT_LT(difference, kLooksAlike);
    }
    EXPECT_GT(compared, 0);
  }

  ts::TempDir dir_;
  ts::PrivateTmpdir tmp_;
};

TEST_F(CorpusRender, PictPicturesAsMetafilesLookLikeTheirSources) {
  ExpectRenderingsAlike("pict", ".wmf", [](const char* source, const char* output) {
    return ZRNImportFilter(source, output, nullptr);
  });
}

TEST_F(CorpusRender, MetafilesAsPictPicturesLookLikeTheirSources) {
  ExpectRenderingsAlike("wmf", ".pict", [](const char* source, const char* output) {
    return ZRNSavePICT(source, output, nullptr);
  });
}

}  // namespace
