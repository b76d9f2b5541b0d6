// Real pictures from other programs: the sample corpus, and pictures that
// netpbm and ImageMagick write at test time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/pict_reader/pict_reader.h"
#include "testsupport/corpus.h"
#include "testsupport/oracle_tools.h"
#include "picture/tests/support/pict_builder.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::OnlyBitmap;
using testsupport::ReadPictBytes;


std::map<int, int> CountTypes(const std::vector<Symbol*>& symbols) {
  std::map<int, int> counts;
  for (const Symbol* s : symbols) ++counts[s->type];
  return counts;
}

struct CorpusCase {
  const char* file;
  // Symbol types the picture must yield at least once.
  std::vector<int> types;
};

const CorpusCase kCases[] = {
    {"qdv_demo.pict", {SYM_POLYGON_OPEN, SYM_LABEL, SYM_RECTANGLE, SYM_BITMAP}},
    {"qdv_inside_macintosh.pict", {SYM_RECTANGLE, SYM_ELLIPSE, SYM_POLYGON_CLOSED}},
    {"qdv_CircleShapeBurstClaris.pict", {SYM_ELLIPSE, SYM_POLYGON_OPEN}},
    {"qdv_Graypatterns.pict", {SYM_RECTANGLE}},
    {"qdv_liste_chainee.pict", {SYM_POLYGON_OPEN, SYM_RECTANGLE, SYM_PIE, SYM_LABEL}},
    {"qdv_radio.pict", {SYM_POLYGON_OPEN, SYM_POLYGON_CLOSED}},
    // Its one text stands in a rotated-text block after a centre comment: the
    // picture carries it as an image too, so the text itself is dropped.
    {"qdv_rotated.pict", {SYM_ELLIPSE, SYM_BITMAP}},
    {"qdv_DiskMode_SCSI.PICT", {SYM_BITMAP}},
    {"tm_4.pict", {SYM_RECTANGLE}},
    {"tm_6.pict", {SYM_SET_ROP2, SYM_RECTANGLE, SYM_LABEL}},
    {"tm_7.pict", {SYM_POLYGON_OPEN, SYM_PIE, SYM_ELLIPSE, SYM_ROUND_RECT, SYM_LABEL}},
    {"tm_8.pict", {SYM_RECTANGLE}},
    {"tm_cow.pict", {SYM_POLYGON_CLOSED}},
    {"tm_mire16.pict", {SYM_BITMAP}},
    {"tm_CatDV-2.0-1.pict", {SYM_BITMAP}},
};

class PictCorpusTest : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(PictCorpusTest, ReadsWithoutError) {
  const CorpusCase& c = GetParam();
  const std::string corpus = testsupport::CorpusDir("pict");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("pict");
  const std::string path = corpus + "/" + c.file;
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not present";
  const auto bytes = testsupport::ReadFileBytes(path);
  ASSERT_FALSE(bytes.empty());

  // As Export hands the picture over: behind its preamble, zero-filled options.
  FilterOptions options;
  memset(&options, 0, sizeof options);
  auto read = ReadPictBytes(bytes, &options);
  ASSERT_EQ(read.code, 0) << c.file << ": " << ConverterCodeName(read.code);
  EXPECT_EQ(gPictReader.pictStart, 512);
  const auto counts = CountTypes(read.symbols);
  for (int type : c.types) EXPECT_GT(counts.count(type), 0u) << c.file << " type " << type;

  // Without options the same picture yields the same symbols.
  auto plain = ReadPictBytes(bytes);
  ASSERT_EQ(plain.code, 0);
  EXPECT_EQ(plain.symbols.size(), read.symbols.size());
}

INSTANTIATE_TEST_SUITE_P(Corpus, PictCorpusTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.file; *p; ++p)
                             if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// The opcode-skipping sample: 15 rectangles among many reserved opcodes.
TEST(PictCorpus, ReservedOpcodesKeepTheRectanglesInStep) {
  const std::string corpus = testsupport::CorpusDir("pict");
  if (corpus.empty()) GTEST_SKIP() << testsupport::NoCorpus("pict");
  const std::string path = corpus + "/tm_8.pict";
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not present";
  auto read = ReadPictBytes(testsupport::ReadFileBytes(path));
  ASSERT_EQ(read.code, 0);
  EXPECT_EQ(CountTypes(read.symbols)[SYM_RECTANGLE], 15);
}

// ---- pictures written at test time -----------------------------------------------

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A small image of 64 colours at most (ppmtopict takes 256).
Rgb SampleAt(int x, int y) {
  return {static_cast<uint8_t>((x % 8) * 32), static_cast<uint8_t>((y % 4) * 80),
          static_cast<uint8_t>(((x / 4 + y / 4) % 2) ? 200 : 30)};
}

std::vector<uint8_t> SamplePpm(int width, int height) {
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = SampleAt(x, y);
      out.insert(out.end(), {c.r, c.g, c.b});
    }
  return out;
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

// The BMP image of a Bitmap symbol, from memory or from its spooled file.
std::vector<uint8_t> BitmapBytes(const Symbol* s) {
  if (s->penStyle == BITMAP_IN_FILE)
    return testsupport::ReadFileBytes(static_cast<const char*>(s->bitmap.image));
  const auto* image = static_cast<const uint8_t*>(s->bitmap.image);
  return std::vector<uint8_t>(image, image + Le(std::vector<uint8_t>(image, image + 6), 2, 4));
}

// Compares every pixel of the symbol's 8- or 24-bit DIB with the sample.
void ExpectSamplePixels(const Symbol* s, int width, int height) {
  const std::vector<uint8_t> bmp = BitmapBytes(s);
  ASSERT_GE(bmp.size(), 54u);
  ASSERT_EQ(Le(bmp, 0, 2), 0x4D42u);
  ASSERT_EQ(static_cast<int>(Le(bmp, 18, 4)), width);
  ASSERT_EQ(static_cast<int>(Le(bmp, 22, 4)), height);
  const int bits = static_cast<int>(Le(bmp, 28, 2));
  ASSERT_TRUE(bits == 8 || bits == 24) << bits;
  const uint32_t offBits = Le(bmp, 10, 4);
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  ASSERT_LE(offBits + stride * height, bmp.size());
  int wrong = 0;
  for (int y = 0; y < height && wrong < 5; ++y) {
    const size_t row = offBits + stride * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width && wrong < 5; ++x) {
      size_t at = row + static_cast<size_t>(x) * 3;
      if (bits == 8) at = 54 + 4 * static_cast<size_t>(bmp[row + static_cast<size_t>(x)]);
      const Rgb got{bmp[at + 2], bmp[at + 1], bmp[at]};
      if (!(got == SampleAt(x, y))) {
        ++wrong;
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << int(got.r) << " " << int(got.g)
                      << " " << int(got.b);
      }
    }
  }
}

// ppmtopict gives rows two-byte counts from 202 pixels (rowBytes) on, where
// the format has one-byte counts up to 250: widths 202 to 250 are left out.
TEST(PictOracle, PpmtopictPicturesRead) {
  SKIP_WITHOUT_TOOL("ppmtopict");
  testsupport::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  for (int width : {8, 64, 201, 251, 300}) {  // ppmtopict needs 8 pixels or more
    SCOPED_TRACE(width);
    const std::string ppm = dir.File("in.ppm"), pict = dir.File("out.pict");
    ASSERT_TRUE(testsupport::WriteFileBytes(ppm, SamplePpm(width, 9)));
    ASSERT_TOOL_RUNS({"ppmtopict", ppm}, "", pict);
    auto read = ReadPictBytes(testsupport::ReadFileBytes(pict));
    ASSERT_EQ(read.code, 0) << ConverterCodeName(read.code);
    const Symbol* bitmap = OnlyBitmap(read);
    ASSERT_NE(bitmap, nullptr);
    ExpectSamplePixels(bitmap, width, 9);
  }
}

// ImageMagick writes direct 32-bit pixel maps with three planes (red,
// green, blue) packed per row, four planes (alpha first) for images with an
// alpha channel, and 8-bit packed pixel maps for palette images. Some widths
// are left out, where ImageMagick chooses the width of the row counts by its
// own measure instead of by rowBytes (two-byte counts when rowBytes is above
// 250, as the format and LibreOffice have it): direct widths 63 to 66, with
// alpha 58 to 62, and palette widths 201 to 250; and palette images narrower
// than 8 pixels, whose rows it packs where the format has them unpacked.
TEST(PictOracle, ImageMagickPicturesRead) {
  SKIP_WITHOUT_TOOL("convert");
  testsupport::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  struct Case {
    int width;
    const char* type;
  } cases[] = {{7, "TrueColor"},       {40, "TrueColor"},       {300, "TrueColor"},
               {7, "TrueColorAlpha"},  {40, "TrueColorAlpha"},  {300, "TrueColorAlpha"},
               {8, "Palette"},         {64, "Palette"},         {300, "Palette"}};
  for (const Case& c : cases) {
    const int width = c.width;
    SCOPED_TRACE(std::to_string(width) + " " + c.type);
    const std::string ppm = dir.File("in.ppm"), pict = dir.File("out.pct");
    ASSERT_TRUE(testsupport::WriteFileBytes(ppm, SamplePpm(width, 9)));
    ASSERT_TOOL_RUNS({"convert", ppm, "-type", c.type, "PICT:" + pict});
    auto read = ReadPictBytes(testsupport::ReadFileBytes(pict));
    ASSERT_EQ(read.code, 0) << ConverterCodeName(read.code);
    const Symbol* bitmap = OnlyBitmap(read);
    ASSERT_NE(bitmap, nullptr);
    ExpectSamplePixels(bitmap, width, 9);
  }
}

}  // namespace
