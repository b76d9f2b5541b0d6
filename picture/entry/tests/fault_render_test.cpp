// Drawings of the cases that once went wrong, converted and drawn by
// LibreOffice beside its own drawing of the source: pattern fills, blits
// that carry only a brush or keep what lies below, a DIB pattern of its own
// colours, pens under a window whose y runs upwards, a pie of less than a
// degree and one whose ends lie far off its ellipse, a window turned over
// halfway through the metafile, and a PICT picture with the extended
// header. Each, and each converted back, must look like its source, keep
// every part of it and never be blank.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/ink_cells.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/ink.h"
#include "picture/tests/support/pict_builder.h"
#include "picture/tests/support/round_trip_render.h"
#include "picture/tests/support/wmf_fixture.h"

namespace ts = testsupport;

namespace {

// A drawing on a page of 600 by 400 units (its window), with a frame round
// the page so that every drawing is trimmed to the same box whatever lies
// inside it. Slots 0 and 1 hold the frame's pen and brush.
ts::WmfBuilder Page() {
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x020B, {0, 0});
  ts::AddWords(wmf, 0x020C, {400, 600});
  ts::AddCreatePen(wmf, 0, 1, 0x000000);
  ts::AddSelectObject(wmf, 0);
  ts::AddCreateBrush(wmf, 1, 0, 0);  // hollow
  ts::AddSelectObject(wmf, 1);
  ts::AddWords(wmf, 0x041B, {399, 599, 0, 0});
  return wmf;
}

// A solid brush of the colour, selected into the next slot.
void SolidBrush(ts::WmfBuilder& wmf, uint32_t colour) {
  ts::AddCreateBrush(wmf, 0, colour, 0);
  ts::AddSelectObject(wmf, static_cast<uint16_t>(wmf.objectCount - 1));
}

std::vector<uint8_t> PatternFills() {
  ts::WmfBuilder wmf = Page();
  // Bars four pixels wide: coarse enough to stay after the softening.
  std::vector<uint8_t> rows;
  for (int row = 0; row < 8; ++row) rows.insert(rows.end(), {0xF0, 0, 0, 0});
  ts::AddRecord(wmf, 0x0142, ts::Concat(ts::Words({5, 0}), ts::PackedDib(8, 8, 1, 0, {0x000000, 0xFFFFFF}, rows, 0)));
  ts::AddSelectObject(wmf, 2);
  ts::AddWords(wmf, 0x0209, {0, 0});           // SetTextColor black
  ts::AddWords(wmf, 0x0201, {0xFFFF, 0x00FF});  // SetBkColor white
  ts::AddWords(wmf, 0x041B, {350, 280, 50, 40});
  ts::AddWords(wmf, 0x0418, {350, 560, 50, 320});
  return ts::BuildWmf(wmf);
}

std::vector<uint8_t> BrushOnlyBlits() {
  ts::WmfBuilder wmf = Page();
  SolidBrush(wmf, 0x0000FF);
  // DibBitBlt and DibStretchBlt in the form without a bitmap (PATCOPY).
  ts::AddWords(wmf, 0x0940, {0x0021, 0x00F0, 0, 0, 0, 120, 200, 60, 40});
  SolidBrush(wmf, 0xFF0000);
  ts::AddWords(wmf, 0x0B41, {0x0021, 0x00F0, 1, 1, 0, 0, 0, 150, 220, 220, 340});
  return ts::BuildWmf(wmf);
}

// Boxes, then a blit without a bitmap over the whole page whose raster
// operation keeps the destination, with a white brush selected: it must not
// cover what was drawn. A WHITENESS box inside the first. (LibreOffice
// draws no BLACKNESS box at all, so none is drawn here.)
std::vector<uint8_t> DestinationKeepingBlit() {
  ts::WmfBuilder wmf = Page();
  SolidBrush(wmf, 0x00A000);
  ts::AddWords(wmf, 0x041B, {200, 250, 40, 40});
  SolidBrush(wmf, 0xC00000);
  ts::AddWords(wmf, 0x0418, {360, 560, 200, 300});
  SolidBrush(wmf, 0xFFFFFF);
  ts::AddWords(wmf, 0x0940, {0x0029, 0x00AA, 0, 0, 0, 398, 598, 1, 1});
  ts::AddWords(wmf, 0x061D, {0x0062, 0x00FF, 30, 60, 100, 100});   // WHITENESS, inside the green box
  return ts::BuildWmf(wmf);
}

// A two-colour DIB pattern of colours whose table runs the other way from
// the text and background colours: white with a black dot in four, light
// as its own colours make it, never dark.
std::vector<uint8_t> DibPatternColours() {
  ts::WmfBuilder wmf = Page();
  std::vector<uint8_t> rows;
  for (int row = 0; row < 8; ++row) rows.insert(rows.end(), {static_cast<uint8_t>(row % 2 == 0 ? 0x88 : 0x22), 0, 0, 0});
  ts::AddRecord(wmf, 0x0142, ts::Concat(ts::Words({5, 0}), ts::PackedDib(8, 8, 1, 0, {0xFFFFFF, 0x000000}, rows, 0)));
  ts::AddSelectObject(wmf, 2);
  ts::AddWords(wmf, 0x0209, {0, 0});            // SetTextColor black
  ts::AddWords(wmf, 0x0201, {0xFFFF, 0x00FF});  // SetBkColor white
  ts::AddWords(wmf, 0x041B, {350, 560, 50, 40});
  return ts::BuildWmf(wmf);
}

// A placeable drawing whose window runs y upwards (origin (0, 1000),
// extent (1000, -1000)) drawn with a black pen ten units wide and a hollow
// brush: the outlines are the ink, and they must keep their width.
std::vector<uint8_t> PensUnderAYUpWindow() {
  ts::WmfBuilder wmf;
  wmf.placeable = true;
  wmf.frame = {0, 0, 1000, 1000, 1440};
  ts::AddWords(wmf, 0x0103, {8});  // MM_ANISOTROPIC
  ts::AddWords(wmf, 0x020B, {1000, 0});
  ts::AddWords(wmf, 0x020C, {-1000, 1000});
  ts::AddCreatePen(wmf, 0, 10, 0x000000);
  ts::AddSelectObject(wmf, 0);
  ts::AddCreateBrush(wmf, 1, 0, 0);  // hollow
  ts::AddSelectObject(wmf, 1);
  ts::AddWords(wmf, 0x041B, {950, 950, 50, 50});  // round the page: every drawing trims alike
  ts::AddWords(wmf, 0x041B, {600, 500, 100, 100});
  ts::AddWords(wmf, 0x0418, {900, 900, 500, 550});
  return ts::BuildWmf(wmf);
}

// A pie of half a degree draws next to nothing, never the whole ellipse.
std::vector<uint8_t> SubDegreePie() {
  ts::WmfBuilder wmf = Page();
  SolidBrush(wmf, 0x00A000);
  ts::AddWords(wmf, 0x041B, {100, 100, 40, 40});  // something drawn whatever happens
  // Centre (150, 250), radius 100: counter-clockwise from just above
  // 3 o'clock to a little further up, both ends within one whole degree.
  ts::AddWords(wmf, 0x081A, {238, 1250, 246, 1250, 350, 250, 150, 50});
  return ts::BuildWmf(wmf);
}

// A pie whose ends lie far off its ellipse: its edges, drawn with a broad
// pen, stop at the curve and do not run on to the points.
std::vector<uint8_t> PieEdges() {
  ts::WmfBuilder wmf = Page();
  ts::AddCreatePen(wmf, 0, 12, 0x000000);
  ts::AddSelectObject(wmf, 2);
  SolidBrush(wmf, 0x00A000);
  // Centre (80, 80), radius 60; from the point far right at 3 o'clock to
  // the far lower right corner of the page.
  ts::AddWords(wmf, 0x081A, {390, 590, 80, 590, 140, 140, 20, 20});
  return ts::BuildWmf(wmf);
}

// The window turns y over after the first shapes; the chord drawn then
// must be a chord, not a triangle.
std::vector<uint8_t> FlippedWindow() {
  ts::WmfBuilder wmf = Page();
  SolidBrush(wmf, 0x0080FF);
  ts::AddWords(wmf, 0x041B, {120, 200, 40, 40});
  ts::AddWords(wmf, 0x020B, {400, 0});
  ts::AddWords(wmf, 0x020C, {-400, 600});
  // Chord of (260, 40)-(580, 360) in the flipped window's units, top above
  // bottom there, so the mapping turns the box over; from the box's
  // 3 o'clock point to its 9 o'clock point: half the ellipse.
  ts::AddWords(wmf, 0x0830, {200, 260, 200, 580, 360, 580, 40, 260});
  return ts::BuildWmf(wmf);
}

// A version-2 picture with the extended header: its drawing is given in
// the header's source rectangle, far from the frame.
std::vector<uint8_t> ExtendedHeaderPicture() {
  ts::PictBuilder b(2, false);
  b.Frame(0, 0, 300, 400);
  b.Op(0x0C00).Word(0xFFFE).Word(0).Long(72u << 16).Long(72u << 16).Rect(-2000, 800, -1700, 1200).Long(0);
  b.Op(0x01).Word(10).Rect(-2000, 800, -1700, 1200);            // clip to the source
  b.Op(0x1A).Word(0).Word(0).Word(0xFFFF);                       // RGBFgColor blue
  b.Op(0x31).Rect(-1950, 850, -1800, 1000);                      // PaintRect
  b.Op(0x1A).Word(0xFFFF).Word(0).Word(0);                       // red
  b.Op(0x51).Rect(-1850, 950, -1720, 1180);                      // PaintOval
  return b.Build(512);
}

struct Case {
  const char* name;
  std::function<std::vector<uint8_t>()> source;
  bool metafile;  // the source is a metafile (converted to PICT), else a PICT picture
  // The least share of the source's ink our drawing must have, both brought
  // to one size (lines drawn as hairlines lose most of it), or 0.
  double inkKept = 0;
};

const Case kCases[] = {
    {"pattern-fills", PatternFills, true},
    {"brush-only-blits", BrushOnlyBlits, true},
    {"destination-keeping-blit", DestinationKeepingBlit, true},
    {"dib-pattern-colours", DibPatternColours, true},
    {"pens-under-a-y-up-window", PensUnderAYUpWindow, true, 0.6},
    {"sub-degree-pie", SubDegreePie, true},
    {"pie-edges", PieEdges, true},
    {"flipped-window", FlippedWindow, true},
    {"extended-header", ExtendedHeaderPicture, false},
};

TEST(FaultRender, ConversionsDrawLikeTheirSources) {
  for (const char* tool : {"soffice", "convert", "compare"}) SKIP_WITHOUT_TOOL(tool);
  ts::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::vector<ts::RoundTripSource> sources;
  for (const Case& c : kCases) sources.push_back({c.name, c.source, c.metafile});
  const std::vector<ts::RoundTripDrawings> drawings = ts::ConvertBothWaysAndRender(sources, dir.path());
  ASSERT_EQ(drawings.size(), std::size(kCases));
  for (size_t i = 0; i < drawings.size(); ++i) {
    const Case& c = kCases[i];
    const ts::RoundTripDrawings& d = drawings[i];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ts::FileExists(d.source)) << "LibreOffice did not render the source";
    ASSERT_TRUE(ts::FileExists(d.ours)) << "LibreOffice did not render our conversion";
    ASSERT_TRUE(ts::FileExists(d.back)) << "LibreOffice did not render our conversion back";
    EXPECT_GT(ts::InkCoverage(d.ours), 0.001) << "our conversion renders blank";
    for (const std::string& drawn : {d.ours, d.back}) {
      SCOPED_TRACE(drawn);
      const double difference = ts::RenderingDifference(drawn, d.source, dir.path(), ts::RENDER_COLOURS, "120x80!");
      ASSERT_GE(difference, 0.0);
      EXPECT_LT(difference, 0.12);
      const ts::InkCellReport cells = ts::CompareInkCells(d.source, drawn, dir.path());
      EXPECT_TRUE(ts::KeepsEveryInkedCell(cells));
      EXPECT_GE(cells.oursInk, c.inkKept * cells.sourceInk) << "ink of the source: " << cells.sourceInk;
    }
  }
}

}  // namespace
