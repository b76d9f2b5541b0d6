// Pictures through both directions of the converter, judged by independent
// programs: LibreOffice-made metafiles go to PICT and back and must render
// as their sources do; PICT images made by netpbm and ImageMagick become
// metafiles that render as the image they were made from; libwmf reads
// every metafile written here.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/entry_points.h"
#include "picture/entry/pict_to_wmf.h"
#include "testsupport/corpus.h"
#include "testsupport/ink_cells.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;
using Bytes = std::vector<uint8_t>;

namespace {

// Correct conversions differ by up to about 0.1 (edges of shapes and
// bitmaps land a pixel apart after scaling); a lost shape, fill or image,
// or colours in the wrong order, differ by 0.2 and more.
constexpr double kTolerance = 0.12;
// An image drawn from a metafile differs from its source by the scaling's
// smoothing alone, about 0.01; rows out of order or colours mixed up differ
// by far more.
constexpr double kImageTolerance = 0.04;

// An empty file to convert into: the converter opens destinations, never
// creates them.
bool Touch(const std::string& path) { return ts::WriteFileBytes(path, {}); }

// ---- LibreOffice-made metafiles, to PICT and back -----------------------------------

class MetafileRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (ts::FindTool("soffice").empty()) return;
    dir_ = new ts::TempDir;
    const std::string head =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"120\" viewBox=\"0 0 240 120\">";
    const std::map<std::string, std::string> drawings = {
        {"chart",
         "<rect x=\"20\" y=\"60\" width=\"30\" height=\"50\" fill=\"#3060c0\" stroke=\"#000000\"/>"
         "<rect x=\"60\" y=\"30\" width=\"30\" height=\"80\" fill=\"#c03030\" stroke=\"#000000\"/>"
         "<rect x=\"100\" y=\"45\" width=\"30\" height=\"65\" fill=\"#30a040\" stroke=\"#000000\"/>"
         "<line x1=\"10\" y1=\"110\" x2=\"140\" y2=\"110\" stroke=\"#000000\" stroke-width=\"2\"/>"
         "<circle cx=\"190\" cy=\"60\" r=\"40\" fill=\"#e0e0f0\" stroke=\"#000000\"/>"
         "<path d=\"M 190 60 L 190 20 A 40 40 0 0 1 230 60 Z\" fill=\"#c03030\"/>"},
        {"outlines",
         "<polyline points=\"10,100 40,20 70,90 100,30 130,80\" fill=\"none\" stroke=\"#800080\" "
         "stroke-width=\"4\"/>"
         "<ellipse cx=\"185\" cy=\"60\" rx=\"45\" ry=\"30\" fill=\"none\" stroke=\"#008000\" stroke-width=\"3\"/>"
         "<rect x=\"150\" y=\"15\" width=\"70\" height=\"90\" rx=\"12\" fill=\"none\" stroke=\"#0000c0\"/>"},
        {"words",
         "<text x=\"10\" y=\"45\" font-family=\"DejaVu Sans\" font-size=\"26\" fill=\"#102060\">"
         "Ventes 1995</text>"
         "<text x=\"10\" y=\"95\" font-family=\"DejaVu Serif\" font-size=\"22\" font-weight=\"bold\">"
         "Caf\xC3\xA9 Gr\xC3\xB6\xC3\x9F" "e</text>"},
    };
    std::vector<std::string> svgs;
    for (const auto& [name, body] : drawings) {
      const std::string svg = head + body + "</svg>";
      const std::string path = dir_->File(name + ".svg");
      ts::WriteFileBytes(path, Bytes(svg.begin(), svg.end()));
      svgs.push_back(path);
      names_.push_back(name);
    }
    ts::ConvertWithLibreOffice(svgs, "wmf", dir_->path(), dir_->File("profile"));
    ts::WriteFileBytes(dir_->File("sample.wmf"), ts::ReadFileBytes(ts::BundledSample("shapes.wmf")));
    names_.push_back("sample");

    // Metafile to PICT to metafile, in this process; then LibreOffice
    // renders the sources and the results in one run.
    std::vector<std::string> renders;
    for (const std::string& name : names_) {
      const std::string source = dir_->File(name + ".wmf");
      const std::string pict = dir_->File(name + ".pct");
      const std::string back = dir_->File(name + "-back.wmf");
      Touch(pict);
      Touch(back);
      int16_t code = ZRNSavePICT(source.c_str(), pict.c_str(), nullptr);
      if (code == 0) code = ZRNImportFilter(pict.c_str(), back.c_str(), nullptr);
      codes_[name] = code;
      renders.push_back(source);
      renders.push_back(back);
    }
    ts::RenderWithLibreOffice(renders, dir_->path(), dir_->File("profile"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    names_.clear();
    codes_.clear();
  }
  void SetUp() override { SKIP_WITHOUT_TOOL("soffice"); }

  static ts::TempDir* dir_;
  static std::vector<std::string> names_;
  static std::map<std::string, int16_t> codes_;
};

ts::TempDir* MetafileRoundTrip::dir_ = nullptr;
std::vector<std::string> MetafileRoundTrip::names_;
std::map<std::string, int16_t> MetafileRoundTrip::codes_;

TEST_F(MetafileRoundTrip, LibwmfReadsEveryMetafileWeWrite) {
  SKIP_WITHOUT_TOOL("wmf2svg");
  for (const std::string& name : names_) {
    SCOPED_TRACE(name);
    ASSERT_EQ(codes_[name], 0) << ConverterCodeName(codes_[name]);
    std::string errors;
    EXPECT_TRUE(ts::LibwmfReads(dir_->File(name + "-back.wmf"), dir_->path(), &errors)) << errors;
  }
}

TEST_F(MetafileRoundTrip, RendersAsItsSource) {
  SKIP_WITHOUT_TOOL("convert");
  SKIP_WITHOUT_TOOL("compare");
  ASSERT_EQ(names_.size(), 4u) << "LibreOffice made no metafiles";
  for (const std::string& name : names_) {
    SCOPED_TRACE(name);
    ASSERT_EQ(codes_[name], 0) << ConverterCodeName(codes_[name]);
    ASSERT_TRUE(ts::FileExists(dir_->File(name + "-back.png"))) << "LibreOffice did not render the result";
    const double difference =
        ts::RenderingDifference(dir_->File(name + ".png"), dir_->File(name + "-back.png"), dir_->path());
    ASSERT_GE(difference, 0.0);
    EXPECT_LT(difference, kTolerance);
    EXPECT_TRUE(ts::KeepsEveryInkedCell(dir_->File(name + ".png"), dir_->File(name + "-back.png"), dir_->path()));
  }
}

// ---- PICT images made by netpbm and ImageMagick, to metafiles -------------------------

// A P6 image: a gradient from red through blue with green squares, 24-bit
// (many colours), or cut to 6 x 6 x 6 levels (at most 216 colours, which
// netpbm writes as an 8-bit pixel map).
Bytes Ppm(int width, int height, bool fewColours) {
  const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Bytes out(head.begin(), head.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int rgb[3] = {255 - 255 * x / (width - 1), (x / 16 + y / 16) % 2 ? 200 : 40, 255 * y / (height - 1)};
      for (int& c : rgb) {
        if (fewColours) c = c / 51 * 51;
        out.push_back(static_cast<uint8_t>(c));
      }
    }
  return out;
}

struct ImageCase {
  const char* name;
  const char* tool;  // "ppmtopict" or "convert"
  int width, height;
  bool fewColours;
};

class PictImageToMetafile : public ::testing::TestWithParam<ImageCase> {};

TEST_P(PictImageToMetafile, RendersAsTheSourceImage) {
  const ImageCase& c = GetParam();
  SKIP_WITHOUT_TOOL(c.tool);
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string ppm = dir.File("source.ppm"), pict = dir.File("image.pct"), wmf = dir.File("image.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(ppm, Ppm(c.width, c.height, c.fewColours)));
  if (std::string(c.tool) == "ppmtopict")
    ASSERT_TOOL_RUNS({"ppmtopict", ppm}, "", pict);
  else if (c.fewColours)  // an 8-bit pixel map with its colour table
    ASSERT_TOOL_RUNS({"convert", ppm, "-type", "Palette", "PICT:" + pict});
  else  // 32-bit direct pixels
    ASSERT_TOOL_RUNS({"convert", ppm, "PICT:" + pict});

  ASSERT_TRUE(Touch(wmf));
  FilterOptions options;
  memset(&options, 0, sizeof options);
  const int16_t code = ZRNImportFilter(pict.c_str(), wmf.c_str(), &options);
  ASSERT_EQ(code, 0) << ConverterCodeName(code);
  // Bitmaps larger than 64 KB went through a spool file, which is gone.
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  const Bytes bytes = ts::ReadFileBytes(wmf);
  ASSERT_GT(bytes.size(), static_cast<size_t>(c.width * c.height * (c.fewColours ? 1 : 3)));
  EXPECT_EQ(GetLE32(bytes.data()), 0x9AC6CDD7u);

  if (!ts::FindTool("wmf2svg").empty()) {
    std::string errors;
    EXPECT_TRUE(ts::LibwmfReads(wmf, dir.path(), &errors)) << errors;
  }
  for (const char* tool : {"soffice", "convert", "compare"}) SKIP_WITHOUT_TOOL(tool);
  ts::RenderWithLibreOffice({wmf}, dir.path(), dir.File("profile"));
  ASSERT_TRUE(ts::FileExists(dir.File("image.png"))) << "LibreOffice did not render the metafile";
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height) + "!";
  const double difference = ts::RenderingDifference(ppm, dir.File("image.png"), dir.path(), ts::RENDER_COLOURS, size);
  ASSERT_GE(difference, 0.0);
  EXPECT_LT(difference, kImageTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Images, PictImageToMetafile,
    ::testing::Values(ImageCase{"netpbm_small", "ppmtopict", 64, 48, true},
                      ImageCase{"netpbm_spooled", "ppmtopict", 320, 240, true},
                      ImageCase{"imagemagick_palette", "convert", 64, 48, true},
                      ImageCase{"imagemagick_direct", "convert", 96, 64, false},
                      ImageCase{"imagemagick_direct_spooled", "convert", 320, 240, false}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

}  // namespace
