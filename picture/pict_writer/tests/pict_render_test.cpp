// Pictures written from hand-built symbol lists, read back by independent
// PICT readers: ImageMagick parses the whole opcode stream, LibreOffice
// draws it.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/model/symbol.h"
#include "testsupport/oracle_tools.h"
#include "picture/tests/support/pict_capture.h"
#include "testsupport/ppm_image.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::PictCapture;

// ---- the picture --------------------------------------------------------------

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF;

Symbol* Shape(uint8_t type, SymbolRect frame, uint32_t fill, uint8_t penStyle = 5) {
  Symbol* s = AllocSymbol(type);
  s->penStyle = penStyle;
  s->penWidth = s->penHeight = 1;
  s->frame = frame;
  s->fill.fillStyle = FILL_SOLID;
  s->fill.fillColor = fill;
  return s;
}

// Shapes of every fill route, a line, and (for readers that draw it) text,
// inside a black border along the picture's frame.
Symbol* TestPicture(bool withText) {
  SymbolList list = {nullptr, nullptr};
  Symbol* border = Shape(SYM_RECTANGLE, {0, 0, 720, 540}, 0, 0);
  border->fill.fillStyle = FILL_HOLLOW;
  border->fill.box.shapeRect = border->frame;
  AppendSymbol(&list, border);

  Symbol* rect = Shape(SYM_RECTANGLE, {50, 50, 250, 200}, kRed);
  rect->fill.box.shapeRect = rect->frame;
  AppendSymbol(&list, rect);

  Symbol* oval = Shape(SYM_ELLIPSE, {300, 50, 500, 200}, kBlue);
  oval->fill.box.shapeRect = oval->frame;
  AppendSymbol(&list, oval);

  Symbol* triangle = Shape(SYM_POLYGON_CLOSED, {50, 300, 250, 500}, kGreen);
  triangle->fill.poly.points = AllocPoints(3);
  triangle->fill.poly.pointCount = 3;
  triangle->fill.poly.points[0] = {50, 300};
  triangle->fill.poly.points[1] = {250, 300};
  triangle->fill.poly.points[2] = {150, 500};
  AppendSymbol(&list, triangle);

  // The upper right quarter: counter-clockwise from 3 o'clock to 12 o'clock.
  Symbol* pie = Shape(SYM_PIE, {300, 300, 500, 500}, kYellow);
  pie->fill.arc.arcFrame = pie->frame;
  pie->fill.arc.arcStart = {500, 400};
  pie->fill.arc.arcEnd = {400, 300};
  AppendSymbol(&list, pie);

  // A whole ellipse drawn as a pie whose ends meet.
  Symbol* full = Shape(SYM_PIE, {550, 300, 700, 450}, kBlue);
  full->fill.arc.arcFrame = full->frame;
  full->fill.arc.arcStart = {700, 375};
  full->fill.arc.arcEnd = {700, 375};
  AppendSymbol(&list, full);

  Symbol* line = AllocSymbol(SYM_LINE);
  line->penWidth = line->penHeight = 3;
  line->line = {700, 520, 20, 520};
  AppendSymbol(&list, line);
  if (!withText) return list.head;

  Symbol* label = AllocSymbol(SYM_LABEL);
  const char text[] = "Caf\xE9 \xE0 la cr\xE8me";
  label->label.text = static_cast<char*>(RtMalloc(sizeof text));
  memcpy(label->label.text, text, sizeof text);
  label->label.faceName = static_cast<char*>(RtMalloc(6));
  memcpy(label->label.faceName, "Arial", 6);
  label->label.length = static_cast<int16_t>(strlen(text));
  label->label.height = 24;
  label->originX = 550;
  label->originY = 50;
  label->frame = {550, 50, 550, 74};
  AppendSymbol(&list, label);
  return list.head;
}

// Writes the picture to a file, with or without the preamble.
std::vector<uint8_t> WriteTestPicture(bool preamble, bool withText) {
  testsupport::ResetPictEnvironment();
  FilterOptions options = {};
  if (!preamble) options.flags = OPT_NO_PICT_PREAMBLE;
  gOptions = &options;
  PictCapture out;
  Symbol* root = TestPicture(withText);
  EXPECT_EQ(WritePict(out.stream(), root), 0);
  FreeSymbolList(root);
  FreeExtraFontList();
  gOptions = nullptr;
  return out.Bytes();
}

// ---- reading images back --------------------------------------------------------

// An image as ImageMagick hands it over in a binary PPM.
struct Image : testsupport::RgbImage {
  uint32_t At(int x, int y) const {  // 0xRRGGBB
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
};

bool Near(uint32_t a, uint32_t b, int tolerance = 48) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -tolerance || d > tolerance) return false;
  }
  return true;
}

// ---- ImageMagick ----------------------------------------------------------------

TEST(PictRender, ImageMagickReadsTheWholePicture) {
  SKIP_WITHOUT_TOOL("identify");
  testsupport::TempDir dir;
  std::string pict = dir.File("shapes.pct");
  ASSERT_TRUE(testsupport::WriteFileBytes(pict, WriteTestPicture(true, false)));
  std::string info = dir.File("info.txt");
  auto run = testsupport::RunTool({"identify", "-format", "%m %w %h", pict}, "", info);
  ASSERT_TRUE(run.ok()) << run.errors;
  std::vector<uint8_t> text = testsupport::ReadFileBytes(info);
  EXPECT_EQ(std::string(text.begin(), text.end()), "PICT 720 540");
  // ImageMagick walks every opcode to the end; a misplaced byte stops it.
  // (It steps over text opcodes as if they had no data, so the picture it
  // is given has no text.)
  ASSERT_TOOL_RUNS({"convert", pict, dir.File("shapes.ppm")});
}

// ---- LibreOffice -----------------------------------------------------------------

class LibreOfficeRender : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_TOOL("soffice"); }

  // Renders the picture with LibreOffice and reads the PNG back as pixels.
  bool Render(const std::vector<uint8_t>& pict, Image* image) {
    std::string in = dir_.File("picture.pct");
    if (!testsupport::WriteFileBytes(in, pict)) return false;
    auto run = testsupport::RenderWithLibreOffice({in}, dir_.path(), dir_.File("profile"));
    if (!run.ok()) {
      ADD_FAILURE() << run.errors;
      return false;
    }
    std::string png = dir_.File("picture.png");
    std::string ppm = dir_.File("picture.ppm");
    if (testsupport::FindTool("convert").empty()) return false;
    run = testsupport::RunTool({"convert", png, "-background", "white", "-flatten", "ppm:" + ppm});
    if (!run.ok()) return false;
    return testsupport::ParsePpm(testsupport::ReadFileBytes(ppm), image);
  }

  testsupport::TempDir dir_;
};

TEST_F(LibreOfficeRender, ShapesLandWhereTheyWereDrawn) {
  if (testsupport::FindTool("convert").empty()) GTEST_SKIP() << "'convert' is not installed";
  Image image;
  ASSERT_TRUE(Render(WriteTestPicture(false, true), &image));
  // The page holds the drawing somewhere; its border marks the frame.
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!Near(image.At(x, y), 0xFFFFFF, 100)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GT(right - left, 200);
  ASSERT_GT(bottom - top, 150);
  // The drawn frame keeps the picture's 4:3 shape.
  EXPECT_NEAR(static_cast<double>(right - left) / (bottom - top), 720.0 / 540.0, 0.02);
  auto at = [&](int x, int y) {
    return image.At(left + x * (right - left) / 720, top + y * (bottom - top) / 540);
  };
  EXPECT_TRUE(Near(at(150, 125), 0xFF0000)) << std::hex << at(150, 125);   // red rectangle
  EXPECT_TRUE(Near(at(400, 125), 0x0000FF)) << std::hex << at(400, 125);   // blue oval
  EXPECT_TRUE(Near(at(305, 55), 0xFFFFFF)) << std::hex << at(305, 55);     // outside the oval's curve
  EXPECT_TRUE(Near(at(150, 350), 0x00FF00)) << std::hex << at(150, 350);   // green triangle
  EXPECT_TRUE(Near(at(70, 480), 0xFFFFFF)) << std::hex << at(70, 480);     // beside it
  EXPECT_TRUE(Near(at(450, 350), 0xFFFF00)) << std::hex << at(450, 350);   // the pie's quarter
  EXPECT_TRUE(Near(at(350, 450), 0xFFFFFF)) << std::hex << at(350, 450);   // not the rest
  EXPECT_TRUE(Near(at(600, 420), 0x0000FF)) << std::hex << at(600, 420);   // a pie whose ends meet is whole
  int inked = 0;  // the text, drawn from its Mac Roman bytes
  for (int y = 50; y < 80; ++y)
    for (int x = 550; x < 715; ++x) inked += Near(at(x, y), 0xFFFFFF, 100) ? 0 : 1;
  EXPECT_GT(inked, 50);
}

}  // namespace
