// The built installres as its readers see it: every text through the setup
// program's 254-byte buffer, the bitmaps through the bitmap resource calls,
// and the bitmaps read back by ImageMagick and netpbm.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "module/module.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/ppm_image.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string ModulePath() { return testsupport::BuildDir() + "/lib/installres.so"; }

class Installres : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(ModulePath().c_str());
    ASSERT_NE(module_, nullptr) << StandInLastLoadError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

struct Text {
  UINT id;
  const char* text;
};

// Every identifier with its text, as the setup program and the installer
// engine expect them.
const Text kTexts[] = {
    {5, "DORVELD.EXE"},
    {8, "DORVEL.GRP"},
    {9, "VarnokDorvel 2.0"},
    {10, "VarnokInstaller"},
    {11, "Cannot initialize VarnokInstaller"},
    {13, "readme.txt"},
    {14, "Read Me"},
    {15, "Unable to personalize the application!"},
    {16, "Introduction To VarnokDorvel 2.0"},
    {17, "DORINTRO.EXE"},
    {18, "VarnokDorvel 2.0"},
    {19, "VarnokDorvel 2.0 Document"},
    {1046, "Installs all files/features of VarnokDorvel 2.0."},
    {1050, "Installs the minimum files/features of VarnokDorvel 2.0."},
    {1051, "Allows customization of files/features of VarnokDorvel 2.0."},
    {1052, "Uninstall previously installed files/features of VarnokDorvel 2.0."},
    {1053, "Please insert disk labeled %s."},
    {1054, "Source file %s is missing!"},
    {1055, "Cannot append file %s\n to \nfile %s!"},
    {1056, "Required file %s is missing!"},
    {1057, "Missing append file %s!"},
    {1058, "Cannot open source file %s!"},
    {1059, "Cannot open destination file %s!\nFile possibly in use or read-only!"},
    {1060, "Cannot expand file %s to %s!\nPossible insufficient disk space!"},
    {1061, "Incorrect number of bytes written to file\n%s!"},
    {1062, "Exit installation of VarnokDorvel 2.0?"},
    {1063, "WINHELP.EXE"},
    {1064, "Dorvel Help"},
    {1065, "DORVEL.HLP"},
    {1066, "VarnokInstaller is unable to run VarnokDorvel 2.0 at this time. \nTry again using the Program Manager."},
};

constexpr int kSetupBuffer = 254;

TEST_F(Installres, EveryTextLoadsThroughTheSetupBuffer) {
  for (const Text& t : kTexts) {
    char buffer[kSetupBuffer + 16];
    memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(LoadStringA(module_, t.id, buffer, kSetupBuffer), static_cast<int>(strlen(t.text))) << t.id;
    EXPECT_STREQ(buffer, t.text) << t.id;
    for (size_t i = kSetupBuffer; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x5A) << t.id;
  }
}

TEST_F(Installres, OtherIdentifiersHaveNoText) {
  std::set<UINT> known;
  for (const Text& t : kTexts) known.insert(t.id);
  for (UINT id = 0; id < 1100; ++id) {
    if (known.count(id) != 0) continue;
    char buffer[kSetupBuffer] = "x";
    ASSERT_EQ(LoadStringA(module_, id, buffer, kSetupBuffer), 0) << id;
    ASSERT_EQ(buffer[0], '\0') << id;
  }
}

TEST_F(Installres, DiskPromptTakesTheLabel) {
  char format[kSetupBuffer];
  ASSERT_GT(LoadStringA(module_, 1053, format, sizeof format), 0);
  char prompt[kSetupBuffer];
  snprintf(prompt, sizeof prompt, format, "Disk 2");
  EXPECT_STREQ(prompt, "Please insert disk labeled Disk 2.");
}

// Its code is the entry alone: nothing but the entry and the resource table
// is visible, and the entry agrees to every reason.
TEST_F(Installres, ExportsItsEntryAndResourcesOnly) {
  SKIP_WITHOUT_TOOL("nm");
  std::string symbols;
  ASSERT_TRUE(ts::RunToolCollecting({"nm", "-D", "--defined-only", "--format=just-symbols", ModulePath()}, &symbols).ok());
  EXPECT_EQ(symbols, "DllMain\nModuleResources\n");
  typedef BOOL(__attribute__((stdcall)) * EntryProc)(HINSTANCE, DWORD, void*);
  auto entry = reinterpret_cast<EntryProc>(GetProcAddress(module_, "DllMain"));
  ASSERT_NE(entry, nullptr);
  for (DWORD reason : {0u, 1u, 2u, 3u, 77u}) EXPECT_EQ(entry(nullptr, reason, nullptr), TRUE) << reason;
}

struct BitmapForm {
  UINT id;
  int width, height, bits;
  int inkBelow;  // the lettering ends above this row
};
constexpr BitmapForm kBitmaps[] = {{1, 367, 235, 4, 235 / 3}, {2, 367, 75, 1, 75}};

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The resource's bytes, as the toolkit's bitmap load gets them.
std::vector<uint8_t> BitmapBytes(HMODULE module, UINT id) {
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
  if (resource == nullptr) return {};
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
  if (data == nullptr) return {};
  return std::vector<uint8_t>(data, data + SizeofResource(module, resource));
}

// A BMP file of a packed DIB: the 14-byte file header in front.
std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& dib, int colours) {
  std::vector<uint8_t> file(14 + dib.size(), 0);
  const uint32_t size = static_cast<uint32_t>(file.size());
  const uint32_t offset = static_cast<uint32_t>(14 + 40 + 4 * colours);
  file[0] = 'B';
  file[1] = 'M';
  for (int i = 0; i < 4; ++i) file[2 + i] = static_cast<uint8_t>(size >> (8 * i));
  for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
  std::copy(dib.begin(), dib.end(), file.begin() + 14);
  return file;
}

TEST_F(Installres, BitmapsHaveTheirSizeDepthAndColours) {
  // The standard 16-colour table, red, green, blue.
  const uint8_t kStandard16[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                      {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                      {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                      {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  for (const BitmapForm& form : kBitmaps) {
    SCOPED_TRACE(form.id);
    const std::vector<uint8_t> dib = BitmapBytes(module_, form.id);
    ASSERT_GE(dib.size(), 40u);
    EXPECT_EQ(Le32(&dib[0]), 40u);
    EXPECT_EQ(static_cast<int>(Le32(&dib[4])), form.width);
    EXPECT_EQ(static_cast<int>(Le32(&dib[8])), form.height);  // bottom-up
    EXPECT_EQ(Le16(&dib[12]), 1);
    EXPECT_EQ(Le16(&dib[14]), form.bits);
    EXPECT_EQ(Le32(&dib[16]), 0u);  // uncompressed
    const int colours = 1 << form.bits;
    const size_t stride = ((static_cast<size_t>(form.width) * form.bits + 31) / 32) * 4;
    ASSERT_EQ(dib.size(), 40 + 4 * static_cast<size_t>(colours) + stride * form.height);
    for (int i = 0; i < colours; ++i) {
      const uint8_t* entry = &dib[40 + 4 * i];
      const uint8_t* want = form.bits == 4 ? kStandard16[i] : kStandard16[i == 0 ? 0 : 15];
      EXPECT_EQ(entry[2], want[0]) << i;
      EXPECT_EQ(entry[1], want[1]) << i;
      EXPECT_EQ(entry[0], want[2]) << i;
    }
    // Only black (index 0) and white (the last index) are used.
    const uint8_t* pixels = &dib[40 + 4 * colours];
    const int perByte = 8 / form.bits;
    for (int y = 0; y < form.height; ++y)
      for (int x = 0; x < form.width; ++x) {
        const uint8_t byte = pixels[y * stride + x / perByte];
        const int index = (byte >> (8 - form.bits * (x % perByte + 1))) & (colours - 1);
        ASSERT_TRUE(index == 0 || index == colours - 1) << x << "," << y << ": " << index;
      }
  }
}

// The lettering as independent readers see it: white on black, near the top,
// sixteen characters of which one is a space.
TEST_F(Installres, ReadersSeeWhiteLetteringOnBlack) {
  SKIP_WITHOUT_TOOL("identify");
  SKIP_WITHOUT_TOOL("bmptopnm");
  SKIP_WITHOUT_TOOL("ppmhist");
  ts::TempDir dir;
  for (const BitmapForm& form : kBitmaps) {
    SCOPED_TRACE(form.id);
    const std::string bmp = dir.File("banner" + std::to_string(form.id) + ".bmp");
    ASSERT_TRUE(ts::WriteFileBytes(bmp, BmpFile(BitmapBytes(module_, form.id), 1 << form.bits)));

    std::string identified;
    ASSERT_TRUE(ts::RunToolCollecting({"identify", "-format", "%m %w %h %z %k", bmp}, &identified).ok());
    // BMP3: a Windows 3 bitmap, with the 40-byte info header.
    EXPECT_EQ(identified, "BMP3 " + std::to_string(form.width) + " " + std::to_string(form.height) + " " +
                              std::to_string(form.bits) + " 2");

    const std::string ppm = dir.File("banner" + std::to_string(form.id) + ".ppm");
    ASSERT_TOOL_RUNS({"bmptopnm", bmp}, "", ppm);
    // bmptopnm writes a bitmap (PBM) for two-colour pictures; ppmhist reads either.
    std::string histogram;
    ASSERT_TRUE(ts::RunToolCollecting({"ppmhist", "-noheader", ppm}, &histogram).ok());
    unsigned r1, g1, b1, l1, n1, r2, g2, b2, l2, n2;
    ASSERT_EQ(sscanf(histogram.c_str(), "%u %u %u %u %u %u %u %u %u %u", &r1, &g1, &b1, &l1, &n1, &r2, &g2, &b2, &l2,
                     &n2),
              10)
        << histogram;
    // Black is the field, so it comes first (most pixels), then white.
    EXPECT_EQ(r1 + g1 + b1, 0u) << histogram;
    EXPECT_EQ(r2 & g2 & b2, 255u) << histogram;
    EXPECT_GT(n2, 500u);
    EXPECT_EQ(n1 + n2, static_cast<unsigned>(form.width * form.height));

    // Where the ink lies: columns with ink form one run per character.
    const std::string asPpm = dir.File("banner" + std::to_string(form.id) + ".p6");
    ASSERT_TOOL_RUNS({"ppmtoppm"}, ppm, asPpm);
    ts::RgbImage image;
    ASSERT_TRUE(ts::ParsePpm(ts::ReadFileBytes(asPpm), &image));
    int top = image.height, bottom = -1, runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.width; ++x) {
      bool ink = false;
      for (int y = 0; y < image.height; ++y) {
        if (image.rgb[3 * (static_cast<size_t>(y) * image.width + x)] != 0) {
          ink = true;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
      runs += ink && !inRun;
      inRun = ink;
    }
    EXPECT_EQ(runs, 15);  // "VarnokDorvel 2.0": every character but the space
    EXPECT_LT(bottom, form.inkBelow) << "the lettering stands near the top";
    EXPECT_GE(bottom - top, 14) << "letters tall enough to read";
  }
}

}  // namespace
