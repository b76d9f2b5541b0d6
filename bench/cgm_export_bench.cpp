// cgmexport's throughput in drawing objects a second: a large drawing of
// the objects business graphics are made of (filled and patterned
// rectangles, round rectangles, arcs, lines with arrowheads, smoothed and
// fitted polygons, bezigons, wrapped text in two styles, a small pixel map
// now and then) exported through Export as the host drives it, to a file.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "bench/whole_process.h"
#include "cgm/entry/exports.h"
#include "host/drawing/drawing_records.h"

namespace {

using namespace drawhost;

Drawing LargeDrawing(int objects) {
  Drawing drawing;
  drawing.right = Fixed(2000);
  drawing.bottom = Fixed(1500);
  const uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<Point> zigzag;
  for (int i = 0; i < 24; ++i) zigzag.push_back({i * 8.0, (i % 2) * 40.0 + i});
  TextStyle plain, bold;
  plain.size = 12;
  bold.size = 14;
  bold.face = 1;
  const std::string words = "Quarterly results rose in every region\r\tNorth 12%\tSouth 9%\rwith margins held";
  Bytes pixels(32 * 24);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 7);
  std::vector<Colour> table;
  for (int i = 0; i < 7; ++i) table.push_back(Rgb8(static_cast<uint8_t>(i * 36), 80, static_cast<uint8_t>(255 - i * 36)));
  for (int i = 0; i < objects; ++i) {
    DrawingObject o;
    const double x = (i * 37) % 1800, y = (i * 53) % 1300;
    SetBounds(&o, x, y, x + 150, y + 120);
    o.attributes.push_back({ATTR_PEN_WIDTH, PenWidthRecord(1 + i % 3, 1 + i % 3)});
    o.attributes.push_back({ATTR_PEN_PATTERN, PenRecord(1, Rgb8(0, 0, static_cast<uint8_t>(i)))});
    o.attributes.push_back({ATTR_FILL_PATTERN, FillRecord(1, Rgb8(static_cast<uint8_t>(i * 5), 128, 64),
                                                          i % 4 == 0 ? checker : solid)});
    o.hasData = true;
    switch (i % 9) {
      case 0: o.objectClass = OBJ_RECTANGLE; o.hasData = false; break;
      case 1: o.objectClass = OBJ_ROUND_RECTANGLE; o.data = RoundRectData(i % 2, 24); break;
      case 2: o.objectClass = OBJ_ARC; o.data = ArcData(i % 360, 120, 0, 0, 120, 150); break;
      case 3:
        o.objectClass = OBJ_LINE;
        o.data = LineData(false, i % 2);
        o.attributes.push_back({ATTR_ARROW, ArrowRecord(true, true, static_cast<int16_t>(i % 2), 14, 5)});
        break;
      case 4: o.objectClass = OBJ_POLYGON; o.data = PlainPolyData(true, true, zigzag); break;
      case 5: o.objectClass = OBJ_FREEHAND; o.variant = 2; o.data = PlainPolyData(false, true, zigzag); break;
      case 6:
        o.objectClass = OBJ_BEZIGON;
        o.data = FlaggedPolyData(true, 1, {{false, {}, {0, 0}, {}}, {true, {90, 0}, {120, 60}, {120, 110}},
                                           {false, {}, {10, 100}, {}}});
        break;
      case 7:
        o.objectClass = OBJ_TEXT;
        o.data = TextData(false, words, false);
        o.attributes.push_back({ATTR_TEXT_STYLE, TextStyleRecord({{0, true, 0}, {0, false, 0}, {18, false, 1}},
                                                                 {plain, bold}, {TextParagraph{}})});
        break;
      default: o.objectClass = OBJ_PIXMAP; o.data = PixmapData(32, 24, 0, 8, table, pixels); break;
    }
    drawing.objects.push_back(std::move(o));
  }
  return drawing;
}

// One caption text of the given length in one style: it is laid out on a
// single line, so its cost shows how measuring grows with a line's length
// (it should grow in proportion, not with the square).
Drawing LongCaption(int characters) {
  Drawing drawing;
  drawing.right = Fixed(2000);
  drawing.bottom = Fixed(1500);
  TextStyle small;
  small.size = 2;
  std::string text;
  for (int i = 0; i < characters; ++i) text += static_cast<char>('a' + i % 26);
  DrawingObject o;
  SetBounds(&o, 0, 0, 1000, 100);
  o.objectClass = OBJ_TEXT;
  o.hasData = true;
  o.data = TextData(true, text, false);
  o.attributes.push_back({ATTR_TEXT_STYLE, TextStyleRecord({{0, false, 0}}, {small}, {})});
  drawing.objects.push_back(std::move(o));
  return drawing;
}

// One closed, curve-fitted zig-zag of the given number of points across a
// large picture: every piece is long, so its steps must be cut to keep the
// shape one element.
Drawing SmoothedShape(int points) {
  Drawing drawing;
  drawing.right = Fixed(32000);
  drawing.bottom = Fixed(32000);
  std::vector<Point> zigzag;
  for (int i = 0; i < points; ++i) zigzag.push_back({i * 31.0 / 8, i % 2 ? 0.0 : 30000.0});
  DrawingObject o;
  SetBounds(&o, 0, 0, 31000, 31000);
  o.objectClass = OBJ_POLYGON;
  o.variant = 2;
  o.hasData = true;
  o.data = PlainPolyData(true, true, zigzag);
  drawing.objects.push_back(std::move(o));
  return drawing;
}

void RunExports(benchmark::State& state, const Drawing& drawing) {
  char path[] = "/tmp/cgm-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("cannot make a temporary file");
    return;
  }
  close(fd);
  for (auto _ : state) {
    DrawingRun run;
    std::string why;
    RunDrawingExport(Export, drawing, path, 0, &run, &why);
    if (!run.Succeeded()) state.SkipWithError("the export failed");
  }
  remove(path);
}

void BM_ExportDrawing(benchmark::State& state) {
  const Drawing drawing = LargeDrawing(static_cast<int>(state.range(0)));
  RunExports(state, drawing);
  state.counters["objects/s"] =
      benchmark::Counter(static_cast<double>(drawing.objects.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExportLongCaption(benchmark::State& state) {
  RunExports(state, LongCaption(static_cast<int>(state.range(0))));
  state.counters["characters/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExportSmoothedShape(benchmark::State& state) {
  RunExports(state, SmoothedShape(static_cast<int>(state.range(0))));
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// A drawing description of `objects` objects as a user writes one: the
// shapes, lines, arcs, polygons and text a chart is made of.
std::string DescriptionText(int objects) {
  std::string text = "picture 0 0 2000 1500\n";
  char line[200];
  for (int i = 0; i < objects; ++i) {
    const int x = (i * 37) % 1800, y = (i * 53) % 1300;
    const int r = (i * 5) % 256, b = (i * 3) % 256;
    switch (i % 7) {
      case 0: snprintf(line, sizeof line, "rect %d %d %d %d pen=#000000 fill=#%02x80%02x\n", x, y, x + 150, y + 120, r, b); break;
      case 1: snprintf(line, sizeof line, "oval %d %d %d %d fill=#%02x80%02x\n", x, y, x + 150, y + 120, r, b); break;
      case 2: snprintf(line, sizeof line, "roundrect %d %d %d %d diameter=24 fill=#%02x80%02x\n", x, y, x + 150, y + 120, r, b); break;
      case 3: snprintf(line, sizeof line, "arc %d %d %d %d start=%d sweep=120 fill=none\n", x, y, x + 150, y + 120, i % 360); break;
      case 4: snprintf(line, sizeof line, "line %d %d %d %d arrows=end penwidth=2\n", x, y, x + 150, y + 120); break;
      case 5: snprintf(line, sizeof line, "polygon %d %d %d %d points=0,0;150,0;75,120;10,60 closed fill=#%02x80%02x\n", x, y, x + 150, y + 120, r, b); break;
      default: snprintf(line, sizeof line, "text %d %d %d %d text=\"Sales %d north\" size=12\n", x, y, x + 150, y + 120, i); break;
    }
    text += line;
  }
  return text;
}

// filterhost export of a description, the whole process timed.
void BM_WholeProcessExport(benchmark::State& state) {
  const benchsupport::TempText description(DescriptionText(static_cast<int>(state.range(0))));
  const std::string output = description.path() + ".cgm";
  if (!description.ok()) {
    state.SkipWithError("cannot write the description");
    return;
  }
  for (auto _ : state) {
    if (!benchsupport::RunQuietly({FILTERHOST_PATH, "export", CGMEXPORT_PATH, description.path(), output}))
      state.SkipWithError("the export failed");
  }
  remove(output.c_str());
  state.counters["objects/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// 1x, 4x and 16x: the time should grow in proportion.
BENCHMARK(BM_ExportDrawing)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeProcessExport)->Arg(25000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLongCaption)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSmoothedShape)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
