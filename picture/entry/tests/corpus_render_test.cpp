// Real pictures from other programs converted in both directions and drawn
// by LibreOffice beside their sources: every PICT of the corpus as a
// metafile, every metafile as a PICT, and each converted back again. What
// LibreOffice draws of our output must look like what it draws of the
// source, never be blank, and keep every part of it: a blurred comparison
// of whole drawings averages a missing box away, so each drawing is also
// compared cell by cell.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "picture/entry/entry_points.h"
#include "testsupport/corpus.h"
#include "testsupport/ink_cells.h"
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
// them the blurred comparison is left out.
const std::map<std::string, const char*> kDrawnDifferently = {
    // LibreOffice draws the oval filled with a light pattern in the dark
    // pattern of the rectangle below it (in the PICT source only: it draws
    // our metafile's oval light, as QuickDraw would).
    {"qdv_inside_macintosh.pict", "the second fill pattern"},
    // Inverted rectangles: a PICT inversion has no metafile fill to match.
    {"tm_6.pict", "inversions"},
    // LibreOffice draws the picture of the metafile's embedded enhanced
    // metafile (an icon); its own records hold only the text.
    {"tika_testWMF_charset.wmf", "embedded enhanced metafile"},
};

// Sources with content in a form no reader of ours takes; the cell by cell
// comparison is left out for them.
const std::map<std::string, const char*> kContentNotRead = {
    // The icon is an enhanced metafile held in escape records: only the
    // text is in the metafile's own records.
    {"tika_testWMF_charset.wmf", "icon in an embedded enhanced metafile"},
};

// The entry points, as the host calls them.
using Convert = decltype(&ZRNSavePICT);

std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

class CorpusRender : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_TOOL("soffice");
    SKIP_WITHOUT_TOOL("convert");
    SKIP_WITHOUT_TOOL("compare");
    ASSERT_FALSE(dir_.path().empty());
  }

  // Converts every file of the corpus kind into `toExtension` with
  // `convert` and back with `back`, renders sources, results and round
  // trips with LibreOffice, and compares each with the source that
  // LibreOffice drew.
  void ExpectRenderingsAlike(const char* kind, const std::string& toExtension, Convert convert, Convert back) {
    const std::string corpus = ts::CorpusDir(kind);
    if (corpus.empty()) GTEST_SKIP() << ts::NoCorpus(kind);
    const std::string sources = dir_.File("sources"), ours = dir_.File("ours"), again = dir_.File("again");
    ASSERT_TRUE(ts::RunTool({"mkdir", "-p", sources, ours, again}).ok());
    std::vector<std::string> names, sourceFiles, ourFiles, againFiles;
    for (const std::string& name : ts::DirectoryEntries(corpus)) {
      SCOPED_TRACE(name);
      const std::string source = sources + "/" + name;
      ASSERT_TRUE(ts::WriteFileBytes(source, ts::ReadFileBytes(corpus + "/" + name)));
      // Destinations are opened, never created.
      const std::string output = ours + "/" + Stem(name) + toExtension;
      const std::string roundTrip = again + "/" + name;
      ASSERT_TRUE(ts::WriteFileBytes(output, {}));
      ASSERT_TRUE(ts::WriteFileBytes(roundTrip, {}));
      int16_t code = convert(source.c_str(), output.c_str(), nullptr);
      ASSERT_EQ(code, 0) << ConverterCodeName(code);
      code = back(output.c_str(), roundTrip.c_str(), nullptr);
      ASSERT_EQ(code, 0) << "back: " << ConverterCodeName(code);
      names.push_back(name);
      sourceFiles.push_back(source);
      ourFiles.push_back(output);
      againFiles.push_back(roundTrip);
    }
    ASSERT_FALSE(names.empty());
    // One LibreOffice run for each side (it starts slowly), into folders of
    // their own since source and result share a stem.
    for (const auto& [files, outDir] : {std::make_pair(sourceFiles, sources + "-png"), std::make_pair(ourFiles, ours + "-png"),
                                        std::make_pair(againFiles, again + "-png")}) {
      const ts::ToolRun run = ts::RenderWithLibreOffice(files, outDir, dir_.File("profile"));
      ASSERT_TRUE(run.ok()) << run.errors;
    }

    int compared = 0;
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const std::string sourcePng = sources + "-png/" + Stem(name) + ".png";
      const std::string ourPng = ours + "-png/" + Stem(name) + ".png";
      const std::string againPng = again + "-png/" + Stem(name) + ".png";
      const double sourceInk = ts::FileExists(sourcePng) ? ts::InkCoverage(sourcePng) : -1;
      if (sourceInk <= 0) continue;  // LibreOffice draws nothing of the source
      ++compared;
      ASSERT_TRUE(ts::FileExists(ourPng));
      ASSERT_TRUE(ts::FileExists(againPng));
      EXPECT_GT(ts::InkCoverage(ourPng), 0.001) << "our conversion renders blank";
      if (kContentNotRead.count(name) == 0) {
        EXPECT_TRUE(ts::KeepsEveryInkedCell(sourcePng, ourPng, dir_.path())) << "converted";
        EXPECT_TRUE(ts::KeepsEveryInkedCell(sourcePng, againPng, dir_.path())) << "converted back";
      }
      if (kDrawnDifferently.count(name) != 0) continue;
      const double difference = ts::RenderingDifference(ourPng, sourcePng, dir_.path(), ts::RENDER_COLOURS,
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
  ExpectRenderingsAlike("pict", ".wmf", ZRNImportFilter, ZRNSavePICT);
}

TEST_F(CorpusRender, MetafilesAsPictPicturesLookLikeTheirSources) {
  ExpectRenderingsAlike("wmf", ".pict", ZRNSavePICT, ZRNImportFilter);
}

}  // namespace
