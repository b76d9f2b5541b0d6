// filterhost import on the raster filters, as a person runs it: the steps
// it shows, the metafile file it writes (a placeable header from the frame
// and resolution, then the filter's records) read by libwmf and rendered by
// LibreOffice like the source image, and failures that say why and leave
// the output alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/raster/raster_metafile_file.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/ppm_image.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string Module(const char* name) { return ts::BuildDir() + "/lib/" + name + ".so"; }

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// A picture with edges and colours a renderer cannot pass by chance.
ts::RgbImage SourceImage(int width, int height) {
  ts::RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &image.rgb[3 * (static_cast<size_t>(y) * width + x)];
      const bool box = x > width / 4 && x < width / 2 && y > height / 3;
      p[0] = box ? 220 : static_cast<uint8_t>(x * 255 / width);
      p[1] = box ? 30 : static_cast<uint8_t>(y * 255 / height);
      p[2] = box ? 40 : 160;
    }
  return image;
}

TEST(PlaceableMetafile, HeaderCarriesFrameResolutionAndChecksum) {
  const std::vector<uint8_t> file = PlaceableHeader({0, 0, 371, 150, 96});
  ASSERT_EQ(file.size(), kPlaceableHeaderSize);
  EXPECT_EQ(file, (std::vector<uint8_t>{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x73, 0x01, 0x96, 0x00, 0x60,
                                        0x00, 0, 0, 0, 0, 0x94, 0x56}));
  uint16_t checksum = 0;
  for (size_t i = 0; i < 20; i += 2) checksum ^= Le16(file, i);
  EXPECT_EQ(Le16(file, 20), checksum);
}

// Which independent renderers read a case's metafile. libwmf refuses
// run-length DIBs whose last line ends with an end-of-line mark before the
// end-of-bitmap mark (ImageMagick writes them so; Windows draws them).
enum Renderers { LIBWMF = 1, LIBREOFFICE = 2 };

struct HostCase {
  const char* name;
  const char* module;
  std::vector<std::string> make;  // the tool and its options; source and output follow as it needs
  bool writesToStdout;
  int renderers;
  int unitsPerInch;  // the placeable header's: the file's, or the screen's 96
};

class RasterHostImport : public ::testing::TestWithParam<HostCase> {};

TEST_P(RasterHostImport, WritesAMetafileThatRendersLikeTheImage) {
  const HostCase& c = GetParam();
  SKIP_WITHOUT_TOOL(c.make[0]);
  ts::TempDir dir;
  const int width = 96, height = 64;
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("source.ppm"), ts::PpmBytes(SourceImage(width, height))));
  std::vector<std::string> make = c.make;
  const std::string image = dir.File(std::string("image.") + c.name);
  if (c.writesToStdout) {
    ASSERT_TOOL_RUNS(make, dir.File("source.ppm"), image);
  } else {
    make.insert(make.begin() + 1, dir.File("source.ppm"));
    make.back() += image;
    ASSERT_TOOL_RUNS(make);
  }

  const std::string wmf = dir.File("image.wmf");
  const ts::HostRun run = ts::RunFilterhost({"import", Module(c.module), image, wmf});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(ts::HasLine(run.out, "result:       0 OK")) << run.out;
  EXPECT_TRUE(ts::HasLine(run.out, "frame:        left 0, top 0, right 96, bottom 64")) << run.out;
  EXPECT_NE(run.out.find(" steps, 0 to 101\n"), std::string::npos) << run.out;

  const std::vector<uint8_t> file = ts::ReadFileBytes(wmf);
  ASSERT_GT(file.size(), kPlaceableHeaderSize + 18);
  EXPECT_EQ(Le16(file, 0) | static_cast<uint32_t>(Le16(file, 2)) << 16, kPlaceableKey);
  EXPECT_EQ(Le16(file, 10), width);
  EXPECT_EQ(Le16(file, 12), height);
  EXPECT_EQ(Le16(file, 14), c.unitsPerInch);
  EXPECT_EQ(Le16(file, 22), 1);   // the metafile's own header follows

  for (const char* tool : {"convert", "compare"}) SKIP_WITHOUT_TOOL(tool);
  std::vector<std::string> renderings;
  if ((c.renderers & LIBWMF) != 0 && !ts::FindTool("wmf2gd").empty()) {
    std::string errors;
    EXPECT_TRUE(ts::LibwmfReads(wmf, dir.path(), &errors)) << errors;
    ASSERT_TOOL_RUNS({"wmf2gd", "-t", "png", "-o", dir.File("libwmf.png"), wmf});
    renderings.push_back(dir.File("libwmf.png"));
  }
  if ((c.renderers & LIBREOFFICE) != 0 && !ts::FindTool("soffice").empty()) {
    ts::RenderWithLibreOffice({wmf}, dir.path(), dir.File("profile"));
    renderings.push_back(dir.File("image.png"));
  }
  if (renderings.empty()) GTEST_SKIP() << "no renderer of metafiles is installed";
  for (const std::string& rendering : renderings) {
    SCOPED_TRACE(rendering);
    ASSERT_TRUE(ts::FileExists(rendering));
    const double difference =
        ts::RenderingDifference(dir.File("source.ppm"), rendering, dir.path(), ts::RENDER_COLOURS, "96x64!");
    ASSERT_GE(difference, 0.0);
    EXPECT_LT(difference, 0.06);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RasterHostImport,
    ::testing::Values(HostCase{"pcx24", "pcximport", {"ppmtopcx", "-quiet", "-24bit"}, true,
                               LIBWMF | LIBREOFFICE, 96},
                      HostCase{"pcx8", "pcximport", {"convert", "-colors", "200", "PCX:"}, false,
                               LIBWMF | LIBREOFFICE, 96},
                      HostCase{"bmp24", "bmpimport", {"ppmtobmp", "-quiet", "-bpp", "24"}, true,
                               LIBWMF | LIBREOFFICE, 96},
                      HostCase{"rle8", "bmpimport", {"convert", "-colors", "200", "-compress", "RLE", "BMP3:"},
                               false, LIBREOFFICE, 96},
                      // Files that give their resolution: 300 dots per inch
                      // across, 150 down; a BMP's 11,811 per metre are 299.
                      HostCase{"pcx300", "pcximport",
                               {"convert", "-units", "PixelsPerInch", "-density", "300x150", "-colors", "200", "PCX:"},
                               false, LIBWMF, 300},
                      HostCase{"bmp300", "bmpimport",
                               {"convert", "-units", "PixelsPerInch", "-density", "300x150", "BMP3:"}, false, LIBWMF,
                               299}),
    [](const ::testing::TestParamInfo<HostCase>& info) { return info.param.name; });

// A 2 x 2 BMP of 8-bit run-length lines stored top-down (a negative
// height): two runs of colour 0, then two of colour 1.
std::vector<uint8_t> TopDownRunLengthBmp() {
  std::vector<uint8_t> file = {'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                               40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 8, 0, 1, 0, 0, 0,
                               12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  for (uint8_t byte : {0, 0, 0, 0, 255, 255, 255, 0}) file.push_back(byte);      // black, white
  for (uint8_t byte : {2, 0, 0, 0, 2, 1, 0, 1}) file.push_back(byte);            // runs, line end, image end
  return file;
}

// A 2 x 1 BMP of 24 bits whose info header has `headerSize` bytes.
std::vector<uint8_t> BmpWithInfoHeader(uint8_t headerSize) {
  std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(14 + headerSize), 0, 0, 0,
                               headerSize, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
  file.resize(14 + headerSize, 0);
  for (uint8_t byte : {10, 20, 30, 40, 50, 60, 0, 0}) file.push_back(byte);
  file[2] = static_cast<uint8_t>(file.size());
  return file;
}

// A 4 x 2 PCX of 2 bits per pixel in one plane (CGA's four colours).
std::vector<uint8_t> FourColourPcx() {
  std::vector<uint8_t> file(128, 0);
  file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 2;  // maker, version, run-length, bits
  file[8] = 3, file[10] = 1;                            // right, bottom
  file[65] = 1, file[66] = 2, file[68] = 1;             // planes, bytes per line, palette kind
  for (uint8_t byte : {0x1B, 0x00, 0xC1, 0xE4, 0x00}) file.push_back(byte);
  return file;
}

TEST(RasterHostImport, FailuresSayWhyAndLeaveTheOutputAlone) {
  ts::TempDir dir;
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("not.pcx"), std::vector<uint8_t>(300, 7)));
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("topdown.bmp"), TopDownRunLengthBmp()));
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("kept.wmf"), {1, 2, 3}));
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("v4.bmp"), BmpWithInfoHeader(108)));
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("v5.bmp"), BmpWithInfoHeader(124)));
  const std::vector<uint8_t> bmp = BmpWithInfoHeader(40);
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("bare.dib"), std::vector<uint8_t>(bmp.begin() + 14, bmp.end())));
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("cga.pcx"), FourColourPcx()));
  const std::string kNotRead = "38 GFX_ERR_FILE (not a readable image of the format), ";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } const kCases[] = {
      {{"import", Module("pcximport"), dir.File("not.pcx"), dir.File("kept.wmf")}, 6, "38 GFX_ERR_FILE"},
      {{"import", Module("bmpimport"), dir.File("not.pcx"), dir.File("kept.wmf")}, 6, "38 GFX_ERR_FILE"},
      {{"import", Module("bmpimport"), dir.File("topdown.bmp"), dir.File("kept.wmf")}, 6,
       "64 GFX_ERR_MEMORY (out of memory, or the picture could not be drawn), a top-down run-length bitmap, which "
       "bmpimport does not read"},
      {{"import", Module("bmpimport"), dir.File("v4.bmp"), dir.File("kept.wmf")}, 6,
       kNotRead + "a BMP with a version-4 info header (108 bytes); bmpimport reads only the 40-byte one "
                  "(`convert in.bmp BMP3:out.bmp` writes that form)\n"},
      {{"import", Module("bmpimport"), dir.File("v5.bmp"), dir.File("kept.wmf")}, 6,
       kNotRead + "a BMP with a version-5 info header (124 bytes)"},
      {{"import", Module("bmpimport"), dir.File("bare.dib"), dir.File("kept.wmf")}, 6,
       kNotRead + "a device-independent bitmap without the 14-byte BMP file header, which bmpimport does not "
                  "read (`convert DIB:in.dib BMP3:out.bmp` adds it)\n"},
      {{"import", Module("pcximport"), dir.File("cga.pcx"), dir.File("kept.wmf")}, 6,
       kNotRead + "a 2-bit (four-colour) PCX image, which pcximport does not read (`convert in.pcx PCX:out.pcx` "
                  "writes it with 8 bits)\n"},
      {{"import", Module("pcximport"), dir.File("missing.pcx"), dir.File("kept.wmf")}, 7, "No such file"},
      {{"import", Module("pcximport"), dir.File("not.pcx")}, 2, "usage"},
      {{"import", Module("pcximport"), "--fast", dir.File("not.pcx"), dir.File("kept.wmf")}, 2, "unknown option --fast"},
  };
  for (const Case& c : kCases) {
    const ts::HostRun run = ts::RunFilterhost(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ts::ReadFileBytes(dir.File("kept.wmf")), (std::vector<uint8_t>{1, 2, 3}));
  }
  EXPECT_EQ(ts::DirectoryEntries(dir.path()), (std::vector<std::string>{"bare.dib", "cga.pcx", "kept.wmf", "not.pcx",
                                                                         "topdown.bmp", "v4.bmp", "v5.bmp"}));
}

// A 2 x 1 picture of 24 bits, for imports that succeed.
std::vector<uint8_t> TinyBmp() {
  std::vector<uint8_t> file = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                               1, 0, 24, 0};
  file.resize(54, 0);
  for (uint8_t byte : {10, 20, 30, 40, 50, 60, 0, 0}) file.push_back(byte);
  return file;
}

// An import that succeeds but cannot be written says why, exits with the
// file code, and leaves neither a temporary file nor a changed output.
TEST(RasterHostImport, AnOutputThatCannotBeWrittenSaysWhy) {
  ts::TempDir dir;
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("tiny.bmp"), TinyBmp()));
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  struct Case {
    std::string output;
    const char* message;
  } const kCases[] = {
      {dir.File("missing/out.wmf"), "No such file or directory"},
      {dir.File("folder"), "Is a directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.output);
    const ts::HostRun run = ts::RunFilterhost({"import", Module("bmpimport"), dir.File("tiny.bmp"), c.output});
    EXPECT_EQ(run.exitCode, 7) << run.err;
    EXPECT_NE(run.err.find("cannot write output"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(ts::DirectoryEntries(dir.path()), (std::vector<std::string>{"folder", "tiny.bmp"}));
  EXPECT_TRUE(ts::DirectoryEntries(dir.File("folder")).empty());

  // The same import to a writable path writes the picture.
  const ts::HostRun run = ts::RunFilterhost({"import", Module("bmpimport"), dir.File("tiny.bmp"), dir.File("out.wmf")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<uint8_t> file = ts::ReadFileBytes(dir.File("out.wmf"));
  ASSERT_GT(file.size(), kPlaceableHeaderSize + 18u);
  EXPECT_EQ(Le16(file, 10), 2);
  EXPECT_EQ(Le16(file, 12), 1);
  // The last DIB's bits, then the end record.
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 14, file.end()),
            (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 0, 0, 3, 0, 0, 0, 0, 0}));
}

// A true-colour ramp from red on the left to blue on the right stays so
// in both renderers: the 24-bit picture carries no colour table that a
// renderer could take for pixels.
TEST(RasterHostImport, TrueColourRampKeepsItsColours) {
  SKIP_WITHOUT_TOOL("ppmtopcx");
  for (const char* tool : {"convert", "compare"}) SKIP_WITHOUT_TOOL(tool);
  ts::TempDir dir;
  ts::RgbImage ramp;
  ramp.width = 64;
  ramp.height = 16;
  for (int y = 0; y < ramp.height; ++y)
    for (int x = 0; x < ramp.width; ++x) ramp.rgb.insert(ramp.rgb.end(), {static_cast<uint8_t>(255 - 4 * x), 0, static_cast<uint8_t>(4 * x)});
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("ramp.ppm"), ts::PpmBytes(ramp)));
  ASSERT_TOOL_RUNS({"ppmtopcx", "-quiet", "-24bit"}, dir.File("ramp.ppm"), dir.File("ramp.pcx"));
  const ts::HostRun run = ts::RunFilterhost({"import", Module("pcximport"), dir.File("ramp.pcx"), dir.File("ramp.wmf")});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<std::string> renderings;
  if (!ts::FindTool("wmf2gd").empty()) {
    ASSERT_TOOL_RUNS({"wmf2gd", "-t", "png", "-o", dir.File("libwmf.png"), dir.File("ramp.wmf")});
    renderings.push_back(dir.File("libwmf.png"));
  }
  if (!ts::FindTool("soffice").empty()) {
    ts::RenderWithLibreOffice({dir.File("ramp.wmf")}, dir.path(), dir.File("profile"));
    renderings.push_back(dir.File("ramp.png"));
  }
  if (renderings.empty()) GTEST_SKIP() << "no renderer of metafiles is installed";
  for (const std::string& rendering : renderings) {
    SCOPED_TRACE(rendering);
    const double difference =
        ts::RenderingDifference(dir.File("ramp.ppm"), rendering, dir.path(), ts::RENDER_COLOURS, "64x16!");
    ASSERT_GE(difference, 0.0);
    EXPECT_LT(difference, 0.06);
  }
}

// The filters copy the image's path into a record of 124 bytes: a longer
// path is refused by filterhost with the reason, one that fits imports.
TEST(RasterHostImport, PathsLongerThanTheFiltersTakeSayTheyAreTooLong) {
  ts::TempDir dir;
  const std::string name = "/tiny.bmp";
  ASSERT_LT(dir.path().size() + 1 + name.size(), 123u);
  const std::string folder = dir.path() + "/" + std::string(123 - dir.path().size() - 1 - name.size(), 'd');
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string fits = folder + name;
  ASSERT_EQ(fits.size(), 123u);
  ASSERT_TRUE(ts::WriteFileBytes(fits, TinyBmp()));
  const std::string longer = folder + "/" + "tiny-.bmp";
  ASSERT_TRUE(ts::WriteFileBytes(longer, TinyBmp()));

  const ts::HostRun good = ts::RunFilterhost({"import", Module("bmpimport"), fits, dir.File("out.wmf")});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("kept.wmf"), {1, 2, 3}));
  const ts::HostRun run = ts::RunFilterhost({"import", Module("bmpimport"), longer, dir.File("kept.wmf")});
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_NE(run.err.find("image path too long: a raster filter takes at most 123 bytes, this one has 124: " + longer),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("GFX_ERR_FILE"), std::string::npos) << run.err;
  EXPECT_EQ(ts::ReadFileBytes(dir.File("kept.wmf")), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
