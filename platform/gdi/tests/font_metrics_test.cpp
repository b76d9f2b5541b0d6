// Text measuring with the advance widths of the Liberation fonts, which
// are metric-compatible with Arial, Times New Roman and Courier New.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "gdi/font_faces.h"
#include "gdi/gdi.h"
#include "gdi/truetype_metrics.h"
#include "testsupport/temp_dir.h"

namespace {

const std::string kSansRegular = std::string(wingdi::kFontDirectory) + "/LiberationSans-Regular.ttf";

bool FontsInstalled() { return testsupport::FileExists(kSansRegular); }

#define SKIP_WITHOUT_FONTS()                                                       \
  do {                                                                             \
    if (!FontsInstalled()) GTEST_SKIP() << "fonts-liberation is not installed";    \
  } while (0)

// The width of the text in a font of the face, weight and height.
SIZE Measure(const char* face, LONG height, LONG weight, const std::string& text, bool italic = false) {
  LOGFONTA font = {};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfItalic = italic;
  strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  HDC dc = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  HFONT handle = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(dc, handle);
  SIZE size = {-1, -1};
  EXPECT_TRUE(GetTextExtentPointA(dc, text.data(), static_cast<int>(text.size()), &size));
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(handle));
  DeleteDC(dc);
  return size;
}

TEST(FontMetrics, AdvanceWidthsOfTheThreeFamilies) {
  SKIP_WITHOUT_FONTS();
  // At an em of 2048 pixels a width is the font's own advance in units:
  // Arial's A is 1366 and its space 569, Times New Roman's A 1479, and
  // every Courier New character 1229.
  struct Case {
    const char* face;
    LONG weight;
    const char* text;
    LONG width;
  } cases[] = {
      {"Arial", 400, "A", 1366},           {"", 400, "A", 1366},             {"Arial", 400, " ", 569},
      {"Arial", 700, "A", 1479},           {"Times New Roman", 400, "A", 1479}, {"Courier New", 400, "A", 1229},
      {"courier new", 400, "iW", 2 * 1229}, {"Unknown Face", 400, "A", 1366},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + c.text);
    EXPECT_EQ(Measure(c.face, -2048, c.weight, c.text).cx, c.width);
  }
}

TEST(FontMetrics, PositiveHeightsAreTheCharacterCell) {
  SKIP_WITHOUT_FONTS();
  const SIZE cell = Measure("Arial", 23, 400, "Hello");
  EXPECT_EQ(cell.cy, 23);
  const SIZE em = Measure("Arial", -20, 400, "Hello");
  EXPECT_GT(em.cy, 20);
  // Widths grow with the height and are the same every time.
  EXPECT_LT(Measure("Arial", 10, 400, "Hello").cx, Measure("Arial", 20, 400, "Hello").cx);
  EXPECT_EQ(Measure("Arial", 12, 400, "Hello world").cx, Measure("Arial", 12, 400, "Hello world").cx);
  // Each glyph's advance is whole pixels, so a text is the sum of its characters.
  EXPECT_EQ(Measure("Arial", 12, 400, "ab").cx, Measure("Arial", 12, 400, "a").cx + Measure("Arial", 12, 400, "b").cx);
  EXPECT_EQ(Measure("Arial", 12, 400, "").cx, 0);
}

TEST(FontMetrics, WindowsLatin1CharactersAreMeasured) {
  SKIP_WITHOUT_FONTS();
  // The euro sign (0x80) and e acute (0xE9) have glyphs of their own.
  EXPECT_EQ(wingdi::WindowsLatin1ToUnicode(0x80), 0x20ACu);
  EXPECT_EQ(wingdi::WindowsLatin1ToUnicode(0xE9), 0xE9u);
  EXPECT_EQ(Measure("Arial", -2048, 400, "\x80").cx, 1139);
  EXPECT_EQ(Measure("Arial", -2048, 400, "\xE9").cx, 1139);
}

TEST(FontMetrics, BadCallsFail) {
  SIZE size;
  EXPECT_FALSE(GetTextExtentPointA(nullptr, "x", 1, &size));
  HDC dc = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_FALSE(GetTextExtentPointA(dc, "x", 1, nullptr));
  EXPECT_FALSE(GetTextExtentPointA(dc, "x", -1, &size));
  DeleteDC(dc);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST(TrueTypeReader, RejectsCutAndForeignBytes) {
  SKIP_WITHOUT_FONTS();
  const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(kSansRegular);
  ASSERT_FALSE(bytes.empty());
  wingdi::TrueTypeMetrics whole;
  ASSERT_TRUE(wingdi::ParseTrueType(bytes, &whole));
  EXPECT_EQ(whole.unitsPerEm, 2048);
  EXPECT_EQ(whole.AdvanceOf(whole.GlyphOf('A')), 1366);
  EXPECT_EQ(whole.GlyphOf(0x10000), 0);
  for (size_t cut : {size_t{0}, size_t{11}, size_t{100}, size_t{1000}}) {
    wingdi::TrueTypeMetrics metrics;
    EXPECT_FALSE(wingdi::ParseTrueType(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), &metrics)) << cut;
  }
  EXPECT_EQ(wingdi::LoadTrueType("/nonexistent/font.ttf"), nullptr);
}

}  // namespace
