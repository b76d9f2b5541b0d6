// Metafiles written from drawing descriptions by the built filterhost and
// cgmexport, read back by independent programs: the element walker
// accepts every file, and LibreOffice renders the shapes, colours and
// images where the drawing put them (compared by ImageMagick against a
// reference drawn from the same drawing as SVG).
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "cgm/tests/support/cgm_walker.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/ppm_image.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace {

using cgmtest::CgmWalk;
using cgmtest::WalkCgm;

std::string Cgmexport() { return testsupport::BuildDir() + "/lib/cgmexport.so"; }

bool WriteText(const std::string& path, const std::string& text) {
  return testsupport::WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Exports the description; the file must walk cleanly.
std::string Export(const testsupport::TempDir& dir, const std::string& name, const std::string& description) {
  const std::string source = dir.File(name + ".txt"), output = dir.File(name + ".cgm");
  EXPECT_TRUE(WriteText(source, description));
  const testsupport::HostRun run = testsupport::RunFilterhost({"export", Cgmexport(), source, output});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const CgmWalk walk = WalkCgm(testsupport::ReadFileBytes(output));
  EXPECT_TRUE(walk.ok) << walk.error;
  return output;
}

// The picture is 480 by 270, the proportions of the slide LibreOffice
// renders on, with a mark in two corners so that both renderings keep the
// whole picture when they are trimmed. Its white ground is the metafile's
// own: nothing here paints it.
constexpr char kFrame[] =
    "picture 0 0 480 270\n"
    "rect 0 0 6 6 pen=none fill=#000000\n"
    "rect 474 264 480 270 pen=none fill=#000000\n";

// The reference: ImageMagick's own drawing primitives (MVG) at twice the
// picture's scale, on the same frame.
std::string Reference(const std::string& primitives) {
  return "scale 2,2 stroke none fill #000000 rectangle 0,0 6,6 rectangle 474,264 480,270 " + primitives;
}

// LibreOffice reads CGM with Impress's import (Debian's libreoffice-impress).
bool LibreOfficeReadsCgm() {
  return !testsupport::FindTool("soffice").empty() && testsupport::FileExists("/usr/lib/libreoffice/program/simpress");
}

// The colour of a rendered pixel at picture point (x, y) of a 480-unit
// wide picture, as 0xRRGGBB.
int ColourAt(const testsupport::RgbImage& image, double x, double y) {
  const double scale = image.width / 480.0;
  const size_t offset = (static_cast<size_t>(y * scale) * image.width + static_cast<size_t>(x * scale)) * 3;
  return (image.rgb[offset] << 16) | (image.rgb[offset + 1] << 8) | image.rgb[offset + 2];
}

class CgmRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_TOOL("soffice");
    if (!LibreOfficeReadsCgm()) GTEST_SKIP() << "LibreOffice's CGM import (libreoffice-impress) is not installed";
    SKIP_WITHOUT_TOOL("convert");
    SKIP_WITHOUT_TOOL("compare");
  }

  // LibreOffice's rendering of the metafile against ImageMagick's drawing
  // of the reference primitives.
  double Difference(const std::string& cgm, const std::string& primitives, const std::string& name) {
    const std::string reference = dir_.File(name + "-ref.png");
    const testsupport::ToolRun drawn =
        testsupport::RunTool({"convert", "-size", "960x540", "xc:white", "-draw", Reference(primitives), reference});
    EXPECT_TRUE(drawn.ok()) << drawn.errors;
    const testsupport::ToolRun rendered =
        testsupport::RenderWithLibreOffice({cgm}, dir_.path(), dir_.File("profile"));
    EXPECT_TRUE(rendered.ok()) << rendered.errors;
    const std::string png = cgm.substr(0, cgm.size() - 4) + ".png";
    EXPECT_TRUE(testsupport::FileExists(png)) << "LibreOffice could not read " << cgm;
    return testsupport::RenderingDifference(png, reference, dir_.path(), testsupport::RENDER_COLOURS, "240x135!");
  }

  // Exports the description and expects LibreOffice's rendering to differ
  // from the reference by less than `limit`; returns the metafile.
  std::string ExpectRendersLike(const std::string& description, const std::string& primitives,
                                const std::string& name, double limit) {
    const std::string cgm = Export(dir_, name, description);
    const double difference = Difference(cgm, primitives, name);
    EXPECT_GE(difference, 0);
    EXPECT_LT(difference, limit);
    return cgm;
  }

  // LibreOffice's rendering of the metafile as pixels, or an empty image.
  testsupport::RgbImage Rendered(const std::string& cgm) { return RenderedAll({cgm})[0]; }

  // The same for many metafiles in one run of LibreOffice.
  std::vector<testsupport::RgbImage> RenderedAll(const std::vector<std::string>& cgms) {
    const testsupport::ToolRun rendered =
        testsupport::RenderWithLibreOffice(cgms, dir_.path(), dir_.File("profile"));
    EXPECT_TRUE(rendered.ok()) << rendered.errors;
    std::vector<testsupport::RgbImage> images(cgms.size());
    for (size_t k = 0; k < cgms.size(); ++k) {
      const std::string& cgm = cgms[k];
      const std::string png = cgm.substr(0, cgm.size() - 4) + ".png", ppm = png + ".ppm";
      if (!testsupport::FileExists(png)) {
        ADD_FAILURE() << "LibreOffice could not read " << cgm;
      } else if (!testsupport::RunTool({"convert", png, "-flatten", "-depth", "8", ppm}).ok() ||
                 !testsupport::ParsePpm(testsupport::ReadFileBytes(ppm), &images[k])) {
        ADD_FAILURE() << "ImageMagick could not read " << png;
      }
    }
    return images;
  }

  testsupport::TempDir dir_;
};

TEST_F(CgmRendering, ShapesLandWhereTheDrawingPutThem) {
  const std::string description = std::string(kFrame) +
      "rect 20 20 120 100 pen=#000000 penwidth=2 fill=#ff0000\n"
      "roundrect 150 20 260 100 diameter=30 pen=#000000 fill=#0000ff\n"
      "arc 290 20 390 120 start=0 sweep=90 pen=#000000 fill=#ffcc00\n"
      "polygon 20 130 130 240 points=0,0;110,50;0,110 closed pen=#000000 fill=#00cccc\n"
      "line 160 140 260 240 pen=#aa00aa penwidth=4 arrows=end arrowlength=24 arrowwidth=10\n"
      "freehand 300 150 460 250 points=0,100;40,0;80,100;120,0;160,100 pen=#008000 penwidth=3\n";
  const std::string reference =
      "stroke #000000 stroke-width 2 fill #ff0000 rectangle 20,20 120,100 "
      "stroke-width 1 fill #0000ff roundrectangle 150,20 260,100 15,15 "
      "fill #ffcc00 path 'M340,70 L340,20 A50,50 0 0 1 390,70 Z' "
      "fill #00cccc polygon 20,130 130,180 20,240 "
      "stroke #aa00aa stroke-width 4 line 160,140 243,223 "
      "stroke none fill #aa00aa polygon 260,240 236,230 243,223 250,216 "
      "stroke #008000 stroke-width 3 line 300,250 340,150 line 340,150 380,250 line 380,250 420,150 "
      "line 420,150 460,250 ";
  const std::string cgm = ExpectRendersLike(description, reference, "shapes", 0.08);

  // The same drawing with the shapes moved is told apart.
  const std::string moved =
      "fill #ff0000 rectangle 60,60 160,140 fill #0000ff roundrectangle 150,120 260,200 15,15 "
      "fill #00cccc polygon 220,130 330,180 220,240 ";
  EXPECT_GT(Difference(cgm, moved, "moved"), 0.12);
}

// Shapes without a fill show only their pen: no interior and no boundary
// in some fill colour an earlier object set (the white of the frame here).
TEST_F(CgmRendering, HollowShapesShowTheirPenOnly) {
  const std::string description = std::string(kFrame) +
      "rect 20 20 140 120 pen=#000000 penwidth=6\n"
      "roundrect 170 20 300 120 diameter=30 pen=#0000ff penwidth=6\n"
      "polygon 330 20 460 250 points=0,0;130,0;0,230 closed pen=#ff0000 penwidth=6\n"
      "rect 20 150 140 250 pen=none\n";
  const std::string reference =
      "fill none stroke-width 6 stroke #000000 rectangle 20,20 140,120 "
      "stroke #0000ff roundrectangle 170,20 300,120 15,15 "
      "stroke #ff0000 polygon 330,20 460,20 330,250 ";
  const std::string cgm = ExpectRendersLike(description, reference, "hollow", 0.08);
  // Without the outlines the picture is told apart.
  EXPECT_GT(Difference(cgm, "", "blank"), 0.12);
}

// The metafile names its white ground: LibreOffice's own default is black,
// which would hide black shapes and text.
TEST_F(CgmRendering, APictureShowsOnAWhiteGround) {
  const std::string cgm = Export(dir_, "ground", std::string(kFrame) +
      "rect 200 100 280 170 pen=none fill=#000000\n"
      "text 40 200 200 240 text=\"black text\" size=20 colour=#000000\n");
  const testsupport::RgbImage image = Rendered(cgm);
  ASSERT_GT(image.width, 0);
  for (const auto& [x, y] : {std::pair{20.0, 20.0}, {240.0, 60.0}, {400.0, 135.0}, {240.0, 250.0}})
    EXPECT_EQ(ColourAt(image, x, y), 0xFFFFFF) << x << "," << y;
  EXPECT_EQ(ColourAt(image, 240, 135), 0x000000);
  int dark = 0;
  for (size_t i = 0; i < image.rgb.size(); i += 3) dark += image.rgb[i] < 128 && image.rgb[i + 1] < 128;
  // The square, the marks and the text: a small part of the picture.
  EXPECT_LT(dark, static_cast<int>(image.rgb.size() / 3 / 10));
}

// A picture whose top and left are not 0 is drawn where its extent says:
// the marks in its corners and every shape in place, none shifted down by
// the picture's top or cut off at its bottom.
TEST_F(CgmRendering, APictureAwayFromTheOriginIsDrawnWhereItsExtentIs) {
  const std::string description =
      "picture 30 100 510 370\n"
      "rect 30 100 36 106 pen=none fill=#000000\n"
      "rect 504 364 510 370 pen=none fill=#000000\n"
      "rect 50 150 150 250 pen=#000000 penwidth=2 fill=#ff0000\n"
      "oval 200 120 300 200 pen=none fill=#0000ff\n"
      "polygon 330 250 490 360 points=0,0;160,0;80,110 closed pen=none fill=#00aa00\n";
  // The same shapes with the picture's top-left at 0, 0.
  const std::string reference =
      "stroke #000000 stroke-width 2 fill #ff0000 rectangle 20,50 120,150 "
      "stroke none fill #0000ff ellipse 220,60 50,40 0,360 "
      "fill #00aa00 polygon 300,150 460,150 380,260 ";
  ExpectRendersLike(description, reference, "offset", 0.08);
}

// Arcs of about a degree on boxes of every size from every start: none is
// drawn as the whole ellipse (LibreOffice fills the whole disc of a short
// ELLIPTICAL ARC CLOSE for some starts), and each shows at most its sliver.
TEST_F(CgmRendering, ShortArcsNeverFillTheirEllipse) {
  constexpr int kColumns = 16, kRows = 9;  // cells of 30 units
  const char* sweeps[] = {"0", "0.3", "-0.3", "1", "-1", "1.5", "-1.5", "2", "-2"};
  std::vector<std::string> files;
  for (size_t k = 0; k < std::size(sweeps); ++k) {
    std::string description = kFrame;
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
      const int column = cell % kColumns, row = cell / kColumns;
      // The corner cells hold the frame's marks.
      if ((column == 0 && row == 0) || (column == kColumns - 1 && row == kRows - 1)) continue;
      const int size = 26 - 6 * (cell % 3);  // 26, 20, 14 across
      const int left = column * 30 + (30 - size) / 2, top = row * 30 + (30 - size) / 2;
      char line[160];
      snprintf(line, sizeof line, "arc %d %d %d %d start=%.2f sweep=%s pen=none fill=#0000ff\n", left, top,
               left + size, top + size, cell * 2.5 + k * 0.25, sweeps[k]);
      description += line;
    }
    files.push_back(Export(dir_, std::string("short") + std::to_string(k), description));
  }
  const std::vector<testsupport::RgbImage> images = RenderedAll(files);
  for (size_t k = 0; k < images.size(); ++k) {
    SCOPED_TRACE(std::string("sweep ") + sweeps[k]);
    const testsupport::RgbImage& image = images[k];
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(ColourAt(image, 2, 2), 0x000000);
    EXPECT_EQ(ColourAt(image, 477, 267), 0x000000);
    const double scale = image.width / 480.0;
    int drawn = 0;
    for (int cell = 1; cell < kColumns * kRows - 1; ++cell) {
      const int column = cell % kColumns, row = cell / kColumns;
      const double radius = (26 - 6 * (cell % 3)) / 2.0;
      const double cx = column * 30 + 15, cy = row * 30 + 15;
      int inked = 0, inside = 0;
      for (int y = static_cast<int>((cy - radius) * scale); y <= static_cast<int>((cy + radius) * scale); ++y) {
        for (int x = static_cast<int>((cx - radius) * scale); x <= static_cast<int>((cx + radius) * scale); ++x) {
          if (hypot(x / scale - cx, y / scale - cy) > radius - 1) continue;
          ++inside;
          const uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * image.width + x) * 3;
          inked += p[2] > 128 && p[0] < 128;
        }
      }
      // A sliver of two degrees is under 1% of its disc, blurred edges and all.
      EXPECT_LT(inked, inside / 5) << "the arc at start " << cell * 2.5 + k * 0.25 << " fills its ellipse";
      drawn += inked > 0;
    }
    // The slivers show: a blank rendering passes nothing.
    EXPECT_GT(drawn, 20);
  }
}

// Every file opens whole in LibreOffice and what follows each object is
// drawn: boxes given right to left, rotated ovals and arcs (LibreOffice
// refuses the file for either), a smoothed freehand of 8000 points and an
// image over 32 KB (partitioned elements lose the rest of the picture);
// objects without a pen draw no outline.
TEST_F(CgmRendering, OvalsArcsLongLinesAndImagesLeaveTheRestOfThePicture) {
  std::string freehand = "freehand 20 150 200 250 smooth pen=#008000 penwidth=2 points=";
  for (int i = 0; i < 8000; ++i) freehand += (i ? ";" : "") + std::to_string(i % 2 ? 180 : 0) + "," +
                                            std::to_string(i % 200 / 2);
  std::string ppm = "P6\n200 100\n255\n";
  std::vector<uint8_t> image(ppm.begin(), ppm.end());
  for (int i = 0; i < 200 * 100; ++i) image.insert(image.end(), {0xC0, 0x40, 0x00});
  ASSERT_TRUE(testsupport::WriteFileBytes(dir_.File("big.ppm"), image));
  const std::string cgm = Export(dir_, "whole", std::string(kFrame) +
      "oval 120 20 20 100 pen=none fill=#ff0000\n"
      "arc 240 100 140 20 start=0 sweep=90 pen=none fill=#0000ff\n"
      "oval 260 20 360 60 pen=none fill=#ff00ff rotate=90\n"
      "arc 380 20 460 100 start=0 sweep=180 pen=none fill=#00aaaa rotate=45\n"
      "arc 380 120 460 200 start=0 sweep=180 pen=#000000 penwidth=3 rotate=30\n" +
      freehand + "\n"
      "image 220 150 320 200 file=big.ppm\n"
      // Without a pen nothing is drawn of an arc or a line, whatever line an
      // earlier object left.
      "line 230 210 330 210 pen=#ff0000 penwidth=6\n"
      "arc 230 205 330 245 start=90 sweep=180 pen=none fill=none\n"
      "line 240 252 320 252 pen=none penwidth=5\n"
      "rect 340 220 460 260 pen=none fill=#ffcc00\n");
  const testsupport::RgbImage rendered = Rendered(cgm);
  ASSERT_GT(rendered.width, 0);
  struct Probe {
    const char* what;
    double x, y;
    int colour;
  } probes[] = {
      {"swapped oval", 70, 60, 0xFF0000},
      {"swapped oval's corner", 23, 23, 0xFFFFFF},
      {"swapped arc's quarter", 215, 45, 0x0000FF},
      {"swapped arc's missing quarter", 165, 75, 0xFFFFFF},
      {"rotated oval, upright", 310, 80, 0xFF00FF},
      {"rotated oval's old side", 270, 40, 0xFFFFFF},
      {"rotated pie", 440, 75, 0x00AAAA},
      {"rotated pie's missing half", 400, 45, 0xFFFFFF},
      {"the thick red line", 280, 210, 0xFF0000},
      {"no arc without a pen", 280, 245, 0xFFFFFF},
      {"no line without a pen", 280, 252, 0xFFFFFF},
      {"the last object, after them all", 400, 240, 0xFFCC00},
      {"ground below it", 400, 266, 0xFFFFFF},
  };
  for (const Probe& probe : probes) EXPECT_EQ(ColourAt(rendered, probe.x, probe.y), probe.colour) << probe.what;
}

// A point on the ellipse of the box (left, top, right, bottom) in the
// direction `degrees` clockwise from twelve o'clock, where a ray from the
// centre crosses it: how the metafile's arc vectors are read.
std::string ArcPoint(double left, double top, double right, double bottom, double degrees) {
  const double rx = (right - left) / 2, ry = (bottom - top) / 2;
  const double dx = sin(degrees * M_PI / 180), dy = -cos(degrees * M_PI / 180);
  const double t = 1 / sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
  char text[64];
  snprintf(text, sizeof text, "%.2f,%.2f", left + rx + t * dx, top + ry + t * dy);
  return text;
}

// Ovals open (their first conjugate point lies right of the centre), and
// arcs sweep clockwise from their start, a negative sweep the other way; a
// sweep under half a degree is a sliver, not the whole ellipse.
TEST_F(CgmRendering, OvalsAndArcsLandWhereTheDrawingPutThem) {
  const std::string description = std::string(kFrame) +
      "oval 20 20 180 120 pen=#000000 fill=#ff0000\n"
      "oval 200 20 260 200 pen=#0000ff penwidth=4\n"
      "arc 290 20 390 120 start=90 sweep=-90 pen=#000000 fill=#ffcc00\n"
      "arc 290 140 390 240 start=0 sweep=0.3 pen=none fill=#00aa00\n"
      "arc 20 150 180 250 start=200 sweep=100 pen=#aa00aa penwidth=3\n"
      "arc 400 20 460 120 start=180 sweep=180 pen=#000000 fill=#0000ff\n";
  const std::string reference =
      "stroke #000000 fill #ff0000 ellipse 100,70 80,50 0,360 "
      "stroke #0000ff stroke-width 4 fill none ellipse 230,110 30,90 0,360 "
      "stroke #000000 stroke-width 1 fill #ffcc00 path 'M340,70 L340,20 A50,50 0 0 1 390,70 Z' "
      "fill #0000ff path 'M430,70 L430,120 A30,50 0 0 1 430,20 Z' "
      "stroke #aa00aa stroke-width 3 fill none path 'M" + ArcPoint(20, 150, 180, 250, 200) + " A80,50 0 0 1 " +
      ArcPoint(20, 150, 180, 250, 300) + "' ";
  const std::string cgm = ExpectRendersLike(description, reference, "ovals", 0.08);

  // The arcs the other way round (three quarters, a whole disc, the other
  // half) are told apart.
  const std::string wrong = reference +
      "stroke none fill #ffcc00 path 'M340,70 L390,70 A50,50 0 1 1 340,20 Z' "
      "fill #00aa00 ellipse 340,190 50,50 0,360 ";
  EXPECT_GT(Difference(cgm, wrong, "wrong"), 0.12);
}

// A drawing of every kind opens on the metafile's white ground, and each
// shape LibreOffice draws (it draws no markers and no cell arrays) shows
// its colour where the drawing put it. Pattern and gradient fills are drawn
// by LibreOffice as a plain colour, so only their ink is looked for; point
// pairs take the line attributes the object before them left.
TEST_F(CgmRendering, EveryKindOpensOnAWhiteGroundWithItsShapesInPlace) {
  ASSERT_TRUE(WriteText(dir_.File("dots.pbm"), "P1\n2 2\n1 0\n0 1\n"));
  const std::string cgm = Export(dir_, "every", std::string(kFrame) +
      "rect 20 20 80 70 pen=#ff0000 penwidth=3 dash=4,4 fill=#00ff00\n"
      "rect 100 20 160 70 pen=#000000 fill=#0000ff rotate=30\n"
      "roundrect 180 20 260 60 diameter=8 roundends fill=grey\n"
      "roundrect 280 20 360 70 diameter=20 pen=#000000 fill=#ff00ff\n"
      "oval 380 20 460 70 fill=pattern:#123456:AA55AA55AA55AA55\n"
      "arc 20 90 100 170 start=30 sweep=120 fill=gradient:#ff0000:#0000ff:F0F0F0F00F0F0F0F\n"
      "arc 110 90 190 170 start=90 sweep=-90 fill=#ffcc00 pen=#000000\n"
      "line 200 90 260 150 from=bottomright arrows=both arrowkind=1 arrowlength=12 arrowwidth=6 pen=#aa00aa "
      "penwidth=3 label=\"len 10\" labelat=2,3\n"
      "polygon 280 90 340 150 points=0,0;60,0;30,50 closed smooth fill=#00cccc pen=#000000\n"
      "freehand 360 90 420 150 vertices=0,0;10,50/30,30/50,10;60,60 curved pen=#008000 penwidth=3\n"
      "bezigon 20 190 80 250 vertices=0,0;60,0;30,60 closed fill=#804000\n"
      "point 100 190 110 200 type=3\n"
      "pointpairs 120 190 180 250 first=0,0;60,0 second=0,60;60,60 closefirst closelast\n"
      "text 200 190 300 220 text=\"Gr\xC3\xB6\xC3\x9F" "e\" size=14 colour=#000000\n"
      "note 320 190 460 250 text=\"note\" caption\n"
      "image 420 90 460 130 file=dots.pbm\n"
      "eps 0 0 1 1\nbegingroup 0 0 1 1\nendgroup 0 0 1 1\nlayer 0 0 1 1\n");
  const testsupport::RgbImage image = Rendered(cgm);
  ASSERT_GT(image.width, 0);
  // LibreOffice draws the picture over the whole slide.
  ASSERT_NEAR(image.width * 270.0 / image.height, 480, 5);
  constexpr int kInk = -1;  // any colour but the ground's
  struct Probe {
    const char* what;
    double x, y;
    int colour;     // 0xRRGGBB, or kInk
    double within;  // the colour is looked for this far around the point
  } probes[] = {
      {"top-left mark", 2, 2, 0x000000, 0},
      {"bottom-right mark", 477, 267, 0x000000, 0},
      {"ground between the rows", 240, 80, 0xFFFFFF, 0},
      {"ground on the right", 470, 170, 0xFFFFFF, 0},
      {"ground on the left", 10, 175, 0xFFFFFF, 0},
      {"ground at the bottom", 110, 262, 0xFFFFFF, 0},
      {"rectangle's fill", 50, 45, 0x00FF00, 0},
      {"rectangle's pen", 20, 45, 0xFF0000, 1},
      {"rotated rectangle's centre", 130, 45, 0x0000FF, 0},
      {"rotated rectangle's corner turned out", 105, 66, 0xFFFFFF, 0},
      {"round-ended rectangle's grey", 220, 40, 0x7F7F7F, 0},
      {"round rectangle's fill", 320, 45, 0xFF00FF, 0},
      {"patterned oval", 420, 45, kInk, 0},
      {"patterned oval's corner is ground", 383, 23, 0xFFFFFF, 0},
      {"gradient arc's pie", 85, 130, kInk, 0},
      {"gradient arc's missing side", 40, 130, 0xFFFFFF, 0},
      {"quarter arc", 165, 115, 0xFFCC00, 0},
      {"quarter arc's missing quarters", 135, 145, 0xFFFFFF, 0},
      {"line", 230, 120, 0xAA00AA, 1},
      {"smoothed polygon", 310, 110, 0x00CCCC, 0},
      {"curved freehand through its anchor", 390, 120, 0x008000, 3},
      {"bezigon", 50, 210, 0x804000, 0},
      {"point pairs' top segment", 150, 190, 0x000000, 1},
      {"point pairs' crossing", 150, 220, 0x000000, 1},
  };
  auto near = [](const uint8_t* p, int colour) {
    const int rgb[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    for (int c = 0; c < 3; ++c) {
      if (abs(p[c] - rgb[c]) > 24) return false;
    }
    return true;
  };
  const double scale = image.width / 480.0;
  for (const Probe& probe : probes) {
    bool found = false;
    const int reach = static_cast<int>(probe.within * scale);
    const int px = static_cast<int>(probe.x * scale), py = static_cast<int>(probe.y * scale);
    for (int y = py - reach; y <= py + reach && !found; ++y) {
      for (int x = px - reach; x <= px + reach && !found; ++x) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        const uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * image.width + x) * 3;
        found = probe.colour == kInk ? !near(p, 0xFFFFFF) : near(p, probe.colour);
      }
    }
    EXPECT_TRUE(found) << probe.what << " at " << probe.x << "," << probe.y;
  }
}

// The curve fit through a square's corners is close to the circle through
// them; the midpoint smoothing stays inside the square, touching its sides.
TEST_F(CgmRendering, SmoothedPolygonsFollowTheirPoints) {
  const std::string description = std::string(kFrame) +
      "polygon 40 40 220 220 points=0,0;180,0;180,180;0,180 closed fit pen=#000000 penwidth=4\n"
      "polygon 280 60 440 220 points=0,0;160,0;160,160;0,160 closed smooth pen=#ff0000 penwidth=4\n";
  const std::string reference =
      "fill none stroke-width 4 stroke #000000 circle 130,130 257,130 "
      "stroke #ff0000 roundrectangle 280,60 440,220 80,80 ";
  // A crescent or a wiggle scores 0.08 and more.
  ExpectRendersLike(description, reference, "smooth", 0.05);
}

// LibreOffice draws no CELL ARRAY of any form, so images are checked
// against ImageMagick's reading of their source files instead: every cell
// of the metafile holds the colour ImageMagick reads at that pixel.
TEST(CgmImages, CellsHoldTheColoursImageMagickReadsFromTheSource) {
  SKIP_WITHOUT_TOOL("convert");
  testsupport::TempDir dir;
  ASSERT_TOOL_RUNS({"convert", "-size", "63x47", "gradient:#ff0000-#0000ff", dir.File("colour.ppm")});
  ASSERT_TOOL_RUNS({"convert", "-size", "33x20", "gradient:#ffffff-#000000", "-colorspace", "Gray",
                    dir.File("grey.pgm")});
  ASSERT_TOOL_RUNS({"convert", "-size", "37x21", "pattern:checkerboard", "-monochrome", dir.File("checks.pbm")});
  const std::string output = Export(dir, "images",
                                    "picture 0 0 480 270\n"
                                    "image 20 20 180 140 file=colour.ppm\n"
                                    "image 200 20 320 140 file=grey.pgm\n"
                                    "image 340 20 460 140 file=checks.pbm pen=#00aa00 fill=#ffff00\n");
  const CgmWalk walk = WalkCgm(testsupport::ReadFileBytes(output));
  ASSERT_TRUE(walk.ok) << walk.error;
  const auto cells = walk.Find(4, 9);
  ASSERT_EQ(cells.size(), 3u);

  struct Case {
    const char* source;
    const char* form;  // how ImageMagick is asked to hand the pixels over
    int channels;
  } cases[] = {{"colour.ppm", "rgb", 3}, {"grey.pgm", "gray", 1}, {"checks.pbm", "gray", 1}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(cases[k].source);
    const std::string raw = dir.File(std::string(cases[k].source) + ".raw");
    ASSERT_TOOL_RUNS({"convert", dir.File(cases[k].source), "-depth", "8",
                      std::string(cases[k].form) + ":" + raw});
    const auto pixels = testsupport::ReadFileBytes(raw);
    const cgmtest::CgmElement& e = *cells[k];
    const int nx = e.Int(6), ny = e.Int(7);
    EXPECT_EQ(e.Int(8), 8);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(nx) * ny * cases[k].channels);
    const size_t rowBytes = (3 * nx + 1) / 2 * 2;
    ASSERT_EQ(e.parameters.size(), 20 + rowBytes * ny);
    int mismatches = 0;
    for (int y = 0; y < ny; ++y) {
      for (int x = 0; x < nx; ++x) {
        const uint8_t* cell = e.parameters.data() + 20 + y * rowBytes + 3 * x;
        const uint8_t* pixel = pixels.data() + (static_cast<size_t>(y) * nx + x) * cases[k].channels;
        uint8_t expected[3];
        if (k == 2) {
          // Black pixels are set bits, drawn in the pen; white ones in the fill.
          const uint8_t pen[3] = {0x00, 0xAA, 0x00}, fill[3] = {0xFF, 0xFF, 0x00};
          memcpy(expected, pixel[0] < 128 ? pen : fill, 3);
        } else {
          for (int c = 0; c < 3; ++c) expected[c] = pixel[cases[k].channels == 3 ? c : 0];
        }
        if (memcmp(cell, expected, 3) != 0) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_F(CgmRendering, TextIsReadBack) {
  const std::string cgm = Export(dir_, "text", std::string(kFrame) +
      "text 20 40 460 200 text=\"Quarterly results\\nsecond line\\nGr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 "
      "caf\xC3\xA9 \xE2\x82\xAC" "5\" size=24 colour=#800000\n");
  const testsupport::ToolRun converted =
      testsupport::ConvertWithLibreOffice({cgm}, "svg", dir_.path(), dir_.File("profile"));
  ASSERT_TRUE(converted.ok()) << converted.errors;
  const auto svg = testsupport::ReadFileBytes(dir_.File("text.svg"));
  const std::string text(svg.begin(), svg.end());
  EXPECT_NE(text.find("Quarterly results"), std::string::npos);
  EXPECT_NE(text.find("second line"), std::string::npos);
  // The description's UTF-8 reaches the picture as the host's Windows-1252,
  // which LibreOffice reads back to the same characters.
  EXPECT_NE(text.find(">Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 caf\xC3\xA9 \xE2\x82\xAC" "5<"), std::string::npos);
}

// A text piece as LibreOffice's SVG places it: its string, the centre of
// its bounding box across, and its baseline, in picture units.
struct PlacedText {
  std::string text;
  double centreX = 0, baseline = 0;
  double fontSize = 0;  // the em LibreOffice draws it with
};

double NumberAfter(const std::string& svg, const std::string& key, size_t from, size_t* next = nullptr) {
  const size_t at = svg.find(key, from);
  if (at == std::string::npos) return 0;
  if (next != nullptr) *next = at + key.size();
  return atof(svg.c_str() + at + key.size());
}

// Every text shape of the slide: a bounding box, then a text position and
// the characters. LibreOffice draws the 480-unit picture 28000 units wide.
std::vector<PlacedText> PlacedTexts(const std::string& svg) {
  constexpr double kScale = 28000.0 / 480.0;
  std::vector<PlacedText> placed;
  const std::string box = "class=\"TextShape\">";
  for (size_t at = svg.find(box); at != std::string::npos; at = svg.find(box, at + 1)) {
    size_t p = at;
    PlacedText t;
    const double x = NumberAfter(svg, "class=\"BoundingBox\" stroke=\"none\" fill=\"none\" x=\"", at, &p);
    const double width = NumberAfter(svg, "width=\"", p);
    t.centreX = (x + width / 2) / kScale;
    t.fontSize = NumberAfter(svg, "font-size=\"", p) / kScale;
    t.baseline = NumberAfter(svg, "\" y=\"", svg.find("class=\"TextPosition\"", p)) / kScale;
    const size_t open = svg.find("white-space: pre\">", p);
    if (open == std::string::npos) break;
    const size_t start = open + strlen("white-space: pre\">");
    t.text = svg.substr(start, svg.find('<', start) - start);
    placed.push_back(t);
  }
  return placed;
}

// LibreOffice centres each TEXT on its point (it sets no alignment of its
// own), so a piece's centre across is where the metafile put it; baselines
// follow the lines down.
TEST_F(CgmRendering, TextPiecesLandAtTheirPointsTabStopsAndLines) {
  const std::string cgm = Export(dir_, "placed", std::string(kFrame) +
      "text 40 40 460 200 text=\"Left\\tTab\\nNext\" size=12 colour=#000000\n"
      "text 300 150 460 250 text=\"Far\" size=12 colour=#000000\n");
  const testsupport::ToolRun converted =
      testsupport::ConvertWithLibreOffice({cgm}, "svg", dir_.path(), dir_.File("profile"));
  ASSERT_TRUE(converted.ok()) << converted.errors;
  const auto bytes = testsupport::ReadFileBytes(dir_.File("placed.svg"));
  const std::vector<PlacedText> placed = PlacedTexts(std::string(bytes.begin(), bytes.end()));
  auto find = [&](const std::string& text) {
    for (const PlacedText& t : placed) {
      if (t.text == text) return t;
    }
    ADD_FAILURE() << "LibreOffice shows no \"" << text << "\"";
    return PlacedText();
  };
  const PlacedText left = find("Left"), tab = find("Tab"), next = find("Next"), far = find("Far");
  EXPECT_NEAR(left.centreX, 40, 1.5);
  EXPECT_NEAR(tab.centreX, 40 + 36, 1.5);  // the first tab stop from the left bound
  EXPECT_NEAR(next.centreX, 40, 1.5);
  EXPECT_NEAR(far.centreX, 300, 1.5);
  EXPECT_NEAR(tab.baseline, left.baseline, 0.5);
  EXPECT_NEAR(next.baseline - left.baseline, 12, 1);  // one line of size 12 lower
  EXPECT_NEAR(far.baseline - left.baseline, 110, 1);
  // Size 12 is the em: LibreOffice, which takes CHARACTER HEIGHT as the
  // capitals' height, draws about that em (it allows a little more room
  // for capitals than the face has), not two thirds more.
  EXPECT_GT(left.fontSize, 12 * 0.9);
  EXPECT_LT(left.fontSize, 12 * 1.25);
}

// LibreOffice refuses a metafile holding a TEXT of 128 characters or more,
// with every object in it: a longer line goes out in pieces it reads, each
// starting where the measured width of the one before ends.
TEST_F(CgmRendering, ALongTextLineKeepsItsDrawing) {
  std::string line;
  for (int i = 0; line.size() < 300; ++i) line += "word" + std::to_string(i) + " ";
  line += "end";
  const std::string cgm = Export(dir_, "long", std::string(kFrame) +
      "rect 20 20 120 80 pen=none fill=#ff0000\n"
      "text 10 150 470 200 text=\"" + line + "\" size=2 colour=#000000\n"
      "oval 300 180 460 260 pen=none fill=#0000ff\n");
  const CgmWalk walk = WalkCgm(testsupport::ReadFileBytes(cgm));
  ASSERT_GE(walk.Count(4, 4), 3u);
  const testsupport::ToolRun converted =
      testsupport::ConvertWithLibreOffice({cgm}, "svg", dir_.path(), dir_.File("profile"));
  ASSERT_TRUE(converted.ok()) << converted.errors;
  const auto bytes = testsupport::ReadFileBytes(dir_.File("long.svg"));
  const std::vector<PlacedText> placed = PlacedTexts(std::string(bytes.begin(), bytes.end()));
  std::string shown;
  double lastCentre = -1;
  for (const PlacedText& t : placed) {
    shown += t.text;
    EXPECT_GT(t.centreX, lastCentre) << t.text;
    lastCentre = t.centreX;
  }
  EXPECT_EQ(shown, line);
  const testsupport::RgbImage image = Rendered(cgm);
  ASSERT_GT(image.width, 0);
  EXPECT_EQ(ColourAt(image, 70, 50), 0xFF0000);
  EXPECT_EQ(ColourAt(image, 380, 220), 0x0000FF);
}

}  // namespace

namespace {

// Every kind of object a description can hold, through the built host and
// module: the walker accepts the file and finds each kind's primitive.
TEST(CgmFilterhostExport, EveryKindOfObjectWalksCleanly) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("dots.pbm"), {'P', '1', '\n', '2', ' ', '2', '\n', '1', '0', '0',
                                                                 '1', '\n'}));
  const std::string output = Export(dir, "every",
      "picture 0 0 320 180\n"
      "rect 1 2 30 40 pen=#ff0000 penwidth=2,3 dash=4,4 fill=#00ff00 rotate=30\n"
      "roundrect 0 0 50 20 diameter=8 roundends fill=grey\n"
      "oval 0 0 10 10 fill=pattern:#123456:AA55AA55AA55AA55\n"
      "arc 0 0 10 10 start=30 sweep=120 fill=gradient:#ff0000:#0000ff:F0F0F0F00F0F0F0F\n"
      "line 0 0 10 10 from=bottomright arrows=both arrowkind=1 label=\"len 10\" labelat=2,3\n"
      "polygon 0 0 10 10 points=0,0;10,0;5,8 closed smooth\n"
      "freehand 0 0 10 10 vertices=0,0;1,1/5,5/9,9 curved\n"
      "bezigon 0 0 10 10 vertices=0,0;10,10 closed\n"
      "point 0 0 4 4 type=3\n"
      "pointpairs 0 0 10 10 first=0,0;1,1 second=2,2;3,3 closefirst\n"
      "text 0 0 100 20 text=\"two\\nlines\\tand a tab\" size=14 bold colour=#102030 align=centre\n"
      "note 0 0 100 20 text=x caption\n"
      "image 5 5 25 25 file=dots.pbm\n"
      "eps 0 0 1 1\nbegingroup 0 0 1 1\nendgroup 0 0 1 1\nlayer 0 0 1 1\n");
  const CgmWalk walk = WalkCgm(testsupport::ReadFileBytes(output));
  ASSERT_TRUE(walk.ok) << walk.error;
  const struct {
    int elementId;
    size_t count;
  } primitives[] = {
      {1, 5},   // POLYLINE: the line, the open freehand, two point pairs and a closing
      {3, 1},   // POLYMARKER
      {4, 6},   // TEXT: the label, four pieces of the text (measured at its em, "and a tab" wraps), the note
      {7, 6},   // POLYGON: the rotated rectangle, the round one, two heads, polygon, bezigon
      {9, 1},   // CELL ARRAY
      {17, 1},  // ELLIPSE
      {19, 1},  // ELLIPTICAL ARC CLOSE
  };
  for (const auto& p : primitives) {
    EXPECT_EQ(walk.Count(4, p.elementId), p.count) << p.elementId;
  }
}

}  // namespace
