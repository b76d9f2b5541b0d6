// 24-bit PCX images on a screen of 8 bits: reduced to 235 colours, the most
// frequent exactly (to their 5-bit bins), and never black for want of
// frequent colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "raster/pcx/pcx_reader.h"
#include "raster/tests/support/fixtures.h"
#include "raster/tests/support/import_run.h"
#include "raster/tests/support/oracle_images.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "user/user.h"

namespace ts = testsupport;
using namespace rastertest;

namespace {

class ReducedPcx : public ::testing::Test {
 protected:
  void SetUp() override { StandInSetScreenFormat(8, 1); }
  void TearDown() override {
    StandInSetScreenFormat(24, 1);
    StandInSetMemoryLimit(SIZE_MAX);
  }
};

// A 24-bit file of the image (three 8-bit planes a line).
std::vector<uint8_t> TrueColourFile(const ts::RgbImage& image) {
  PcxSpec spec;
  spec.planes = 3;
  spec.xMax = static_cast<int16_t>(image.width - 1);
  spec.yMax = static_cast<int16_t>(image.height - 1);
  spec.bytesPerLine = static_cast<int16_t>(image.width + (image.width & 1));
  std::vector<uint8_t> file = PcxHeader(spec);
  std::vector<uint8_t> line(3 * spec.bytesPerLine, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      for (int k = 0; k < 3; ++k) line[k * spec.bytesPerLine + x] = image.rgb[3 * (y * image.width + x) + k];
    Append(&file, PcxLiteral(line));
  }
  return file;
}

uint16_t BinOf(const uint8_t* rgb) { return ColourBin(rgb[0], rgb[1], rgb[2]); }

// Checks the reduced picture against its source: an 8-bit DIB whose table
// has at most 235 colours, every pixel an index below 235, and every pixel
// of a colour more frequent than the 235th its bin's colour exactly.
void ExpectReduced(const ts::RgbImage& source, const ImportRun& run) {
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  for (const DibRecord& dib : records.dibs) {
    EXPECT_EQ(dib.header.biBitCount, 8);
    ASSERT_EQ(dib.colours.size(), 256u);
    for (int i = kReducedColours; i < 256; ++i) EXPECT_EQ(dib.colours[i].rgbRed | dib.colours[i].rgbGreen, 0);
  }
  std::map<uint16_t, uint32_t> counts;
  for (size_t i = 0; i < source.rgb.size() / 3; ++i) ++counts[BinOf(&source.rgb[3 * i])];
  std::vector<uint32_t> sorted;
  for (const auto& entry : counts) sorted.push_back(entry.second);
  std::sort(sorted.rbegin(), sorted.rend());
  // Colours more frequent than the 235th are certainly in the table.
  const uint32_t cut = sorted.size() > 235 ? sorted[234] : 0;
  size_t exact = 0, checked = 0;
  for (size_t i = 0; i < source.rgb.size() / 3; ++i) {
    ASSERT_LT(picture.index[i], kReducedColours);
    const uint8_t* s = &source.rgb[3 * i];
    const uint8_t* p = &picture.rgb.rgb[3 * i];
    const bool same = p[0] == (s[0] & 0xF8) && p[1] == (s[1] & 0xF8) && p[2] == (s[2] & 0xF8);
    exact += same;
    if (counts[BinOf(s)] > cut) {
      ++checked;
      EXPECT_TRUE(same) << "pixel " << i;
    }
  }
  EXPECT_GE(exact, std::min<size_t>(counts.size(), 235)) << "fewer exact pixels than table entries";
  (void)checked;
}

TEST_F(ReducedPcx, FewColoursAreAllExact) {
  const ts::RgbImage source = PaletteImage(60, 40, 40);
  ExpectReduced(source, RunImportOfBytes(TestFilter("pcx"), TrueColourFile(source)));
}

TEST_F(ReducedPcx, GradientKeepsItsMostFrequentColours) {
  const ts::RgbImage source = TrueColourImage(97, 61);
  ExpectReduced(source, RunImportOfBytes(TestFilter("pcx"), TrueColourFile(source)));
}

// 65536 pixels of one colour: the colour counts as frequent, not as 0.
TEST_F(ReducedPcx, OneColourOfSixtyFiveThousandPixelsIsNotBlack) {
  ts::RgbImage source;
  source.width = source.height = 256;
  source.rgb.resize(256 * 256 * 3);
  for (size_t i = 0; i < source.rgb.size(); i += 3) {
    source.rgb[i] = 200;
    source.rgb[i + 1] = 100;
    source.rgb[i + 2] = 50;
  }
  const ImportRun run = RunImportOfBytes(TestFilter("pcx"), TrueColourFile(source));
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  EXPECT_EQ(picture.rgb.rgb[0], 200);
  EXPECT_EQ(picture.rgb.rgb[1], 96);
  EXPECT_EQ(picture.rgb.rgb[2], 48);
  ExpectReduced(source, run);
}

// Every colour rare (each bin once): none passes the threshold, and the
// table still takes 235 of them instead of drawing black.
TEST_F(ReducedPcx, RareColoursStillFillTheTable) {
  ts::RgbImage source;
  source.width = source.height = 60;
  source.rgb.resize(60 * 60 * 3);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      uint8_t* p = &source.rgb[3 * (y * 60 + x)];
      p[0] = static_cast<uint8_t>((x % 32) * 8);
      p[1] = static_cast<uint8_t>((y % 32) * 8);
      p[2] = static_cast<uint8_t>((x / 32 + 2 * (y / 32)) * 8 + 100);
    }
  const ImportRun run = RunImportOfBytes(TestFilter("pcx"), TrueColourFile(source));
  ExpectReduced(source, run);
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  std::set<int> used(picture.index.begin(), picture.index.end());
  EXPECT_EQ(used.size(), 235u);
  size_t black = 0;
  for (size_t i = 0; i < picture.rgb.rgb.size(); i += 3)
    black += picture.rgb.rgb[i] == 0 && picture.rgb.rgb[i + 1] == 0 && picture.rgb.rgb[i + 2] == 0;
  EXPECT_LT(black, 10u);
}

TEST_F(ReducedPcx, NetpbmFileOnAPaletteScreen) {
  SKIP_WITHOUT_TOOL("ppmtopcx");
  ts::TempDir dir;
  const ts::RgbImage source = TrueColourImage(80, 50);
  ASSERT_TRUE(WritePpm(dir.File("source.ppm"), source));
  ASSERT_TOOL_RUNS({"ppmtopcx", "-quiet", "-24bit"}, dir.File("source.ppm"), dir.File("image.pcx"));
  ExpectReduced(source, RunModule("pcximport", dir.File("image.pcx")));
}

TEST(ColourSearch, ManhattanDistanceAndTheFirstNearestEntry) {
  EXPECT_EQ(ColourDistance(ColourBin(0, 0, 0), ColourBin(248, 248, 248)), 93);
  EXPECT_EQ(ColourDistance(ColourBin(8, 16, 24), ColourBin(16, 8, 24)), 2);
  uint16_t entries[kReducedColours] = {};
  entries[3] = ColourBin(200, 0, 0);
  entries[7] = ColourBin(200, 0, 0);
  entries[9] = ColourBin(0, 200, 0);
  EXPECT_EQ(NearestPaletteEntry(entries, ColourBin(190, 10, 0)), 3);  // the first of equals
  EXPECT_EQ(NearestPaletteEntry(entries, ColourBin(200, 0, 0)), 3);   // the first exact one
  EXPECT_EQ(NearestPaletteEntry(entries, ColourBin(0, 0, 0)), 0);
  EXPECT_EQ(NearestPaletteEntry(entries, ColourBin(0, 180, 0)), 9);
  EXPECT_EQ(NearestPaletteEntry(entries, ColourBin(0, 0, 8)), 0);
}

// Every allocation of a reducing run failing in turn: a clean
// GFX_ERR_MEMORY (with the reduction's message where it ran out), nothing
// left allocated, or a whole picture.
TEST_F(ReducedPcx, RunningOutOfMemoryAnywhereFailsCleanly) {
  const ts::RgbImage source = TrueColourImage(40, 30);
  const std::vector<uint8_t> file = TrueColourFile(source);
  ts::TempDir dir;
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("image.pcx"), file));
  const std::set<std::string> kTexts = {"Not enough memory for histo", "Not enough memory for line buffer",
                                        "Not enough memory for color map", "out of memory for histogram"};
  std::set<std::string> seen;
  StandInEchoMessageBoxes(FALSE);
  bool succeeded = false;
  for (size_t extra = 0; extra < 2000000 && !succeeded; extra += 2048) {
    StandInClearMessageBoxes();
    const size_t before = StandInMemoryInUse();
    StandInSetMemoryLimit(before + extra);
    const ImportRun run = RunImport(TestFilter("pcx"), dir.File("image.pcx"));
    StandInSetMemoryLimit(SIZE_MAX);
    ASSERT_TRUE(run.code == 0 || run.code == GFX_ERR_MEMORY || run.code == GFX_ERR_INIT) << run.code << " at " << extra;
    EXPECT_EQ(run.liveMetafilesAfter, 0);
    EXPECT_EQ(run.memoryAfter, before) << extra;
    succeeded = run.code == 0;
    for (int i = 0; i < StandInMessageBoxCount(); ++i) {
      StandInMessageBox box;
      ASSERT_TRUE(StandInGetMessageBox(i, &box));
      EXPECT_EQ(kTexts.count(box.text), 1u) << box.text;
      EXPECT_STREQ(box.caption, "Error");  // what a box without a caption shows
      EXPECT_EQ(box.type, MB_OK);
      seen.insert(box.text);
    }
  }
  StandInEchoMessageBoxes(TRUE);
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(seen.count("Not enough memory for histo"), 1u);
  EXPECT_EQ(seen.count("out of memory for histogram"), 1u);
}

}  // namespace
