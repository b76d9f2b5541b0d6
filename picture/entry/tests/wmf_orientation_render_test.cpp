// Metafiles whose window runs up, left or both, from a zero or a non-zero
// origin, converted to PICT and drawn by LibreOffice beside LibreOffice's
// own drawing of the metafile: the two must look alike. Each drawing holds
// what the mapping and the writer's mirroring place in different ways: a
// clip, a filled square, a triangle, two bitmaps (one of negative width), a
// chord and a line of text, each at its own place on the page, so a drawing
// that lands mirrored, off its frame, turned over or with a part shifted
// shows. Each window is drawn twice: clipped round the whole page, and
// clipped to a part of it that cuts through the bitmaps, the chord and the
// text, so a clip that is not mirrored with the shapes cuts the wrong part.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture/entry/entry_points.h"
#include "testsupport/ink_cells.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"

namespace ts = testsupport;

namespace {

struct Window {
  const char* name;
  int16_t orgX, orgY;  // SetWindowOrg
  int16_t extX, extY;  // SetWindowExt: 1000 by 600 on the page, signed
  bool placeable = false;  // with a placeable header of the window's box
  bool orgRecord = true;   // false: no SetWindowOrg, the origin stays (0, 0)
};

const Window kWindows[] = {
    {"down-zero", 0, 0, 1000, 600},        {"down-origin", 250, 150, 1000, 600},
    {"up-zero", 0, 0, 1000, -600},         {"up-origin", 0, 600, 1000, -600},
    {"left-zero", 0, 0, -1000, 600},       {"left-origin", 1000, 0, -1000, 600},
    {"leftup-zero", 0, 0, -1000, -600},    {"leftup-origin", 1000, 600, -1000, -600},
    {"placeable-up-origin", 0, 600, 1000, -600, true},
    // No SetWindowOrg: the window counts from (0, 0), the picture window
    // from the header's corner (0, -600).
    {"placeable-up-no-org", 0, 0, 1000, -600, true, false},
};

// The clips, in page units: the whole page, or its upper left part.
struct Clip {
  const char* suffix;  // added to the window's name
  int left, top, right, bottom;
};
const Clip kClips[] = {{"", 0, 0, 1000, 600}, {"-clipped", 0, 0, 700, 480}};

// The drawing of one window, given in page units (x 0..1000 right, y 0..600
// down) and turned into the window's logical units.
std::vector<uint8_t> Drawing(const Window& w, const Clip& clip) {
  const int sx = w.extX < 0 ? -1 : 1, sy = w.extY < 0 ? -1 : 1;
  auto X = [&](int page) { return static_cast<int16_t>(w.orgX + sx * page); };
  auto Y = [&](int page) { return static_cast<int16_t>(w.orgY + sy * page); };

  ts::WmfBuilder wmf;
  if (w.placeable) {
    // The header's box in logical units, ordered; at 288 units per inch
    // the metafile is about as large on the page as the picture made of it.
    wmf.placeable = true;
    wmf.frame = {std::min(X(0), X(1000)), std::min(Y(0), Y(600)), std::max(X(0), X(1000)), std::max(Y(0), Y(600)),
                 288};
  }
  if (w.orgRecord) ts::AddWords(wmf, 0x020B, {w.orgY, w.orgX});  // SetWindowOrg
  ts::AddWords(wmf, 0x020C, {w.extY, w.extX});  // SetWindowExt
  ts::AddWords(wmf, 0x0201, {0xFFFF, 0x00FF});  // SetBkColor white
  ts::AddWords(wmf, 0x0102, {1});               // SetBkMode transparent
  // The clip, in the window's units like the shapes.
  ts::AddWords(wmf, 0x0416, {Y(clip.bottom), X(clip.right), Y(clip.top), X(clip.left)});  // IntersectClipRect
  ts::AddCreateBrush(wmf, 0, 0x000000, 0);
  ts::AddSelectObject(wmf, 0);
  ts::AddWords(wmf, 0x041B, {Y(260), X(240), Y(60), X(40)});  // Rectangle: bottom, right, top, left
  ts::AddCreateBrush(wmf, 0, 0x0000C0FF, 0);
  ts::AddSelectObject(wmf, 1);
  // Chord of the box (40, 320)-(440, 560) from its 3 o'clock point to its
  // 12 o'clock point: end, start, then the box.
  ts::AddWords(wmf, 0x0830, {Y(320), X(240), Y(440), X(440), Y(560), X(440), Y(320), X(40)});
  // A triangle pointing down the page, at its right edge (poly shapes are
  // placed apart from boxes).
  ts::AddCreateBrush(wmf, 0, 0x00A00000, 0);
  ts::AddSelectObject(wmf, 2);
  ts::AddWords(wmf, 0x0324, {3, X(840), Y(60), X(980), Y(60), X(910), Y(260)});  // Polygon

  const std::vector<uint8_t> dib = ts::QuadrantsDib();
  // A positive logical size starts at the page area's smaller logical end,
  // a negative one at its larger end.
  auto start = [](int16_t a, int16_t b, bool negative) {
    return static_cast<int16_t>(negative ? std::max(a, b) : std::min(a, b));
  };
  ts::AddStretchDib(wmf, start(X(320), X(520), false), start(Y(60), Y(260), false), 200, 200, 32, 32, dib);
  ts::AddStretchDib(wmf, start(X(600), X(800), true), start(Y(60), Y(260), false), -200, 200, 32, 32, dib);

  // Text at the top left of its cell, as drawn on the page.
  ts::AddCreateFont(wmf, -90, 0, 0, 700, 0, 0, 0, "DejaVu Sans");
  ts::AddSelectObject(wmf, 3);
  ts::AddWords(wmf, 0x0209, {0x0080, 0});  // SetTextColor dark red
  const std::string text = "Nord";
  std::vector<uint8_t> params = ts::Words({static_cast<int32_t>(text.size())});
  params = ts::Concat(params, ts::EvenText(text));
  params = ts::Concat(params, ts::Words({Y(400), X(560)}));
  ts::AddRecord(wmf, 0x0521, params);  // TextOut
  return ts::BuildWmf(wmf);
}

// True when the rendering has a pixel that is not white.
bool DrawsSomething(const std::string& png, const ts::TempDir& dir) {
  const std::string out = dir.File("minimum.txt");
  if (!ts::RunTool({"convert", png, "-flatten", "-format", "%[fx:minima]", "info:"}, "", out).ok()) return false;
  const std::vector<uint8_t> said = ts::ReadFileBytes(out);
  return !said.empty() && atof(std::string(said.begin(), said.end()).c_str()) < 0.9;
}

TEST(WmfOrientationRender, EveryWindowDrawsLikeTheMetafile) {
  for (const char* tool : {"soffice", "convert", "compare"}) SKIP_WITHOUT_TOOL(tool);
  ts::TempDir dir;
  std::vector<std::string> names, metafiles, pictures;
  {
    ts::PrivateTmpdir tmp;
    ASSERT_FALSE(tmp.path().empty());
    for (const Window& w : kWindows) {
      for (const Clip& clip : kClips) {
        const std::string name = std::string(w.name) + clip.suffix;
        const std::string wmf = dir.File(name + ".wmf");
        const std::string pct = dir.File(name + ".pct");
        ASSERT_TRUE(ts::WriteFileBytes(wmf, Drawing(w, clip)));
        ASSERT_TRUE(ts::WriteFileBytes(pct, {}));  // the destination must exist
        ASSERT_EQ(ZRNSavePICT(wmf.c_str(), pct.c_str(), nullptr), 0) << name;
        names.push_back(name);
        metafiles.push_back(wmf);
        pictures.push_back(pct);
      }
    }
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }
  // One LibreOffice run for each direction: it starts slowly.
  ts::RenderWithLibreOffice(metafiles, dir.File("from-wmf"), dir.File("profile"));
  ts::RenderWithLibreOffice(pictures, dir.File("from-pct"), dir.File("profile"));

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string fromWmf = dir.File("from-wmf/" + name + ".png");
    const std::string fromPct = dir.File("from-pct/" + name + ".png");
    ASSERT_TRUE(ts::FileExists(fromWmf)) << "LibreOffice did not render the metafile";
    ASSERT_TRUE(ts::FileExists(fromPct)) << "LibreOffice did not render the picture";
    // Two blank pages would compare alike.
    ASSERT_TRUE(DrawsSomething(fromWmf, dir)) << "LibreOffice drew nothing of the metafile";
    const double difference = ts::RenderingDifference(fromWmf, fromPct, dir.path());
    ASSERT_GE(difference, 0.0) << "the renderings could not be compared";
    // A blank picture differs by about 0.8, one turned over or with a part
    // shifted by 0.2 and more, a right one by about 0.1 at most.
    EXPECT_LT(difference, 0.12);
    EXPECT_TRUE(ts::KeepsEveryInkedCell(fromWmf, fromPct, dir.path()));
  }
}

}  // namespace
