// The converter end to end, as a person runs it: `filterhost import` loads
// the built wmffilter, hands it a metafile the way the host does and writes
// the picture that comes back. LibreOffice renders both the metafile and
// our picture; the two renderings must look alike.
#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "testsupport/document_text.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/ink_cells.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"

namespace ts = testsupport;

namespace {

using ts::BuildDir;
using ts::HasLine;
using ts::HostRun;
using ts::RunFilterhost;
using ts::Wmffilter;

// Shapes in a placeable frame of (-100, -50, 1000, 800) at 1440 per inch.
std::vector<uint8_t> PlaceableShapes() {
  ts::WmfBuilder wmf;
  wmf.placeable = true;
  wmf.frame = {-100, -50, 1000, 800, 1440};
  ts::AddCreateBrush(wmf, 0, 0x00C08040, 0);
  ts::AddSelectObject(wmf, 0);
  ts::AddWords(wmf, 0x041B, {400, 500, 0, 0});       // Rectangle
  ts::AddWords(wmf, 0x0418, {700, 900, 300, 400});   // Ellipse
  return ts::BuildWmf(wmf);
}

TEST(FilterhostImport, WritesThePictureBehindAZeroPreambleOrRaw) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  const std::string source = dir.File("shapes.wmf"), output = dir.File("shapes.pct"), raw = dir.File("raw.pct");
  ASSERT_TRUE(ts::WriteFileBytes(source, PlaceableShapes()));

  HostRun run = RunFilterhost({"import", Wmffilter(), source, output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* line : {"result:       0 OK", "frame:        left -100, top -50, right 1000, bottom 800",
                           "units/inch:   1440"})
    EXPECT_TRUE(HasLine(run.out, line)) << line << "\n" << run.out;

  const std::vector<uint8_t> pict = ts::ReadFileBytes(output);
  ASSERT_GT(pict.size(), 512u + 56u);
  EXPECT_EQ(std::vector<uint8_t>(pict.begin(), pict.begin() + 512), std::vector<uint8_t>(512, 0));
  // The size word counts from the header, the version-2 opcodes follow the frame.
  EXPECT_EQ((pict[512] << 8) | pict[513], static_cast<int>((pict.size() - 512) & 0xFFFF));
  EXPECT_EQ(pict[522], 0x00);
  EXPECT_EQ(pict[523], 0x11);
  EXPECT_EQ(pict[524], 0x02);
  EXPECT_EQ(pict[525], 0xFF);
  EXPECT_TRUE(HasLine(run.out, "picture:      " + std::to_string(pict.size() - 512) + " bytes")) << run.out;

  HostRun rawRun = RunFilterhost({"import", "--raw", Wmffilter(), source, raw});
  ASSERT_EQ(rawRun.exitCode, 0) << rawRun.err;
  EXPECT_EQ(ts::ReadFileBytes(raw), std::vector<uint8_t>(pict.begin() + 512, pict.end()));
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

TEST(FilterhostImport, FailuresSayWhyExitWithTheirCodeAndLeaveNothing) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string source = dir.File("shapes.wmf"), notes = dir.File("notes.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(source, PlaceableShapes()));
  ASSERT_TRUE(ts::WriteFileBytes(notes, std::vector<uint8_t>(64, 'n')));
  const std::string output = dir.File("out.pct");

  const std::vector<ts::HostFailure> failures = {
      {{"import"}, 2, "import takes a library first"},
      {{"import", Wmffilter(), source}, 2, "import takes a library, a source and an output"},
      {{"import", "--frob", Wmffilter(), source, output}, 2, "unknown option"},
      {{"import", BuildDir() + "/lib/no_such_filter.so", source, output}, 3, "library not found"},
      {{"import", BuildDir() + "/lib/libwinmodule.so", source, output}, 4, "has no readable format descriptor"},
      {{"import", Wmffilter(), dir.File("missing.wmf"), output}, 7, "cannot open source"},
      {{"import", Wmffilter(), notes, output}, 6, "failed: 12 ERR_NOT_METAFILE"},
      {{"import", Wmffilter(), source, dir.File("no/such/dir/out.pct")}, 7, "cannot write output"},
      {{"import", Wmffilter(), std::string(800, 'a'), output}, 7, "source path too long"},
  };
  ts::ExpectFailuresSayWhy(failures, {"import", Wmffilter(), source, output}, output, tmp);
}

TEST(FilterhostImport, HelpNamesTheCommandAndItsExitCodes) {
  HostRun run = RunFilterhost({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("import [--raw] <library> <source> <output>"), std::string::npos) << run.out;
  for (const char* code : {"  5  ", "  6  ", "  7  "}) EXPECT_NE(run.out.find(code), std::string::npos) << code;
  HostRun command = RunFilterhost({"import", "--help"});
  EXPECT_EQ(command.exitCode, 0);
  EXPECT_NE(command.out.find("usage: filterhost import [--raw] <library> <source> <output>"), std::string::npos);
}

// ---- LibreOffice renders the source and our picture alike ---------------------------

// Hand-built metafiles for the records LibreOffice's own export does not
// write: arcs, pies and chords, hatched brushes, a pattern brush. Each
// starts as drawing programs start theirs: window, colours. At 288 units per
// inch the metafile is about as large on the page as the picture made of it.
ts::WmfBuilder StartedMetafile(int16_t width, int16_t height) {
  ts::WmfBuilder wmf;
  wmf.placeable = true;
  wmf.frame = {0, 0, width, height, 288};
  ts::AddWords(wmf, 0x020B, {0, 0});             // SetWindowOrg
  ts::AddWords(wmf, 0x020C, {height, width});    // SetWindowExt
  ts::AddWords(wmf, 0x0201, {0xFFFF, 0x00FF});   // SetBkColor white
  ts::AddWords(wmf, 0x0209, {0, 0});             // SetTextColor black
  return wmf;
}

std::vector<uint8_t> ArcsPiesChords() {
  ts::WmfBuilder wmf = StartedMetafile(2000, 1000);
  ts::AddCreatePen(wmf, 0, 20, 0x000000);
  ts::AddSelectObject(wmf, 0);
  ts::AddCreateBrush(wmf, 0, 0x0000C0FF, 0);
  ts::AddSelectObject(wmf, 1);
  // Arc, Pie, Chord: end point, start point, then the bounding box.
  ts::AddWords(wmf, 0x0817, {100, 100, 500, 500, 900, 600, 100, 100});
  ts::AddWords(wmf, 0x081A, {100, 1000, 500, 1200, 900, 1200, 100, 700});
  ts::AddWords(wmf, 0x0830, {900, 1500, 100, 1900, 900, 1900, 100, 1300});
  return ts::BuildWmf(wmf);
}

std::vector<uint8_t> HatchedRectangles() {
  ts::WmfBuilder wmf = StartedMetafile(1800, 600);
  ts::AddCreatePen(wmf, 0, 10, 0x000000);
  ts::AddSelectObject(wmf, 0);
  for (int hatch = 0; hatch < 6; ++hatch) {
    ts::AddCreateBrush(wmf, 2, hatch % 2 ? 0x00800000 : 0x00000080, static_cast<uint16_t>(hatch));
    ts::AddSelectObject(wmf, static_cast<uint16_t>(1 + hatch));
    const int x = 50 + 290 * hatch;
    ts::AddWords(wmf, 0x041B, {550, x + 250, 50, x});
  }
  return ts::BuildWmf(wmf);
}

std::vector<uint8_t> PatternBrushRectangle() {
  ts::WmfBuilder wmf = StartedMetafile(1200, 600);
  // An 8 x 8 one-bit checkerboard of 2-pixel squares, black on white.
  std::vector<uint8_t> rows;
  for (int y = 0; y < 8; ++y) {
    rows.push_back((y / 2) % 2 ? 0x33 : 0xCC);
    rows.insert(rows.end(), 3, 0);
  }
  const std::vector<uint8_t> dib = ts::PackedDib(8, 8, 1, 0, {0x000000, 0xFFFFFF}, rows, 0);
  ts::AddCreatePen(wmf, 0, 10, 0x000000);
  ts::AddSelectObject(wmf, 0);
  ts::AddRecord(wmf, 0x0142, ts::Concat(ts::Words({5, 0}), dib));  // CreateDIBPatternBrush
  ++wmf.objectCount;
  ts::AddSelectObject(wmf, 1);
  ts::AddWords(wmf, 0x041B, {550, 1150, 50, 50});
  return ts::BuildWmf(wmf);
}

// A window whose y axis runs up (or whose x axis runs left) from the
// origin, as plotting programs set theirs up: a black square, a bitmap of
// positive logical size (which the mapping turns over), one of negative
// width (turned over left to right by itself) and a chord. The bitmaps must
// land beside the square, turned as the metafile draws them, and the chord
// must cut off the segment between its points counter-clockwise on the page.
std::vector<uint8_t> TurnedWindow(bool xLeft, bool yUp) {
  const int sx = xLeft ? -1 : 1, sy = yUp ? -1 : 1;
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x020B, {0, 0});                      // SetWindowOrg
  ts::AddWords(wmf, 0x020C, {sy * 600, sx * 1000});       // SetWindowExt
  ts::AddWords(wmf, 0x0201, {0xFFFF, 0x00FF});            // SetBkColor white
  ts::AddCreateBrush(wmf, 0, 0x000000, 0);
  ts::AddSelectObject(wmf, 0);
  ts::AddWords(wmf, 0x041B, {sy * 300, sx * 300, sy * 100, sx * 100});  // Rectangle
  // Chord of the box (100, 350)-(500, 590) from its 3 o'clock point to 12 o'clock.
  ts::AddWords(wmf, 0x0830, {sy * 350, sx * 300, sy * 470, sx * 500, sy * 590, sx * 500, sy * 350, sx * 100});
  const std::vector<uint8_t> dib = ts::QuadrantsDib();
  // Device area (x0..x1, y0..y1) as logical starts: the smaller logical end
  // for a positive size, the larger for a negative one.
  auto start = [](int a, int b, int s, bool negative) {
    const int p = s * a, q = s * b;
    return static_cast<int16_t>(negative ? std::max(p, q) : std::min(p, q));
  };
  ts::AddStretchDib(wmf, start(450, 650, sx, false), start(100, 300, sy, false), 200, 200, 32, 32, dib);
  ts::AddStretchDib(wmf, start(750, 950, sx, true), start(100, 300, sy, false), -200, 200, 32, 32, dib);
  return ts::BuildWmf(wmf);
}

class LibreOfficeRendersAlike : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* tool : {"soffice", "convert", "compare"})
      if (ts::FindTool(tool).empty()) return;
    dir_ = new ts::TempDir;
    const std::string head =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">";
    std::map<std::string, std::string> drawings = {
        {"shapes",
         "<rect x=\"10\" y=\"10\" width=\"60\" height=\"40\" fill=\"#ff0000\" stroke=\"#000000\"/>"
         "<ellipse cx=\"120\" cy=\"30\" rx=\"30\" ry=\"20\" fill=\"#00ff00\"/>"
         "<polygon points=\"150,90 190,90 170,60\" fill=\"#0000ff\"/>"
         "<rect x=\"20\" y=\"60\" width=\"80\" height=\"30\" rx=\"8\" fill=\"#ffa000\" stroke=\"#000000\"/>"},
        {"curves",
         "<path d=\"M 20 70 A 20 20 0 0 1 60 70\" fill=\"none\" stroke=\"#ff00ff\" stroke-width=\"2\"/>"
         "<path d=\"M 100 50 L 140 50 A 40 40 0 0 0 100 10 Z\" fill=\"#ffff00\" stroke=\"#000000\"/>"
         "<path d=\"M 150 90 C 160 20 190 20 195 90\" fill=\"none\" stroke=\"#008000\" stroke-width=\"3\"/>"},
        {"text",
         "<text x=\"10\" y=\"40\" font-family=\"DejaVu Sans\" font-size=\"20\" fill=\"#000080\">"
         "Caf\xC3\xA9 M\xC3\xBCller</text>"
         "<text x=\"10\" y=\"80\" font-family=\"DejaVu Serif\" font-size=\"14\" font-weight=\"bold\">"
         "Se\xC3\xB1or \xC3\x85ngstr\xC3\xB6m</text>"},
    };
    const std::string png = dir_->File("gradient.png");
    if (ts::RunTool({"convert", "-size", "6x4", "gradient:red-blue", png}).ok()) {
      drawings["bitmap"] =
          "<image x=\"20\" y=\"20\" width=\"60\" height=\"40\" xlink:href=\"data:image/png;base64," +
          ts::Base64(ts::ReadFileBytes(png)) + "\"/><rect x=\"100\" y=\"20\" width=\"60\" height=\"40\" fill=\"#204080\"/>";
    }
    std::vector<std::string> svgs;
    for (const auto& [name, body] : drawings) {
      const std::string svg = head + body + "</svg>";
      ts::WriteFileBytes(dir_->File(name + ".svg"), std::vector<uint8_t>(svg.begin(), svg.end()));
      svgs.push_back(dir_->File(name + ".svg"));
      names_.push_back(name);
    }
    ts::ConvertWithLibreOffice(svgs, "wmf", dir_->path(), dir_->File("profile"));
    const std::map<std::string, std::vector<uint8_t>> handBuilt = {
        {"arcs", ArcsPiesChords()},         {"hatched", HatchedRectangles()}, {"pattern", PatternBrushRectangle()},
        {"yup", TurnedWindow(false, true)}, {"xleft", TurnedWindow(true, false)}};
    for (const auto& [name, bytes] : handBuilt) {
      ts::WriteFileBytes(dir_->File(name + ".wmf"), bytes);
      names_.push_back(name);
    }

    // Our pictures, then LibreOffice's renderings of the metafiles and of them.
    std::vector<std::string> metafiles, pictures;
    for (const std::string& name : names_) {
      HostRun run = RunFilterhost({"import", Wmffilter(), dir_->File(name + ".wmf"), dir_->File(name + ".pct")});
      imports_[name] = run;
      metafiles.push_back(dir_->File(name + ".wmf"));
      pictures.push_back(dir_->File(name + ".pct"));
    }
    ts::RenderWithLibreOffice(metafiles, dir_->File("from-wmf"), dir_->File("profile"));
    ts::RenderWithLibreOffice(pictures, dir_->File("from-pct"), dir_->File("profile"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    names_.clear();
    imports_.clear();
  }
  void SetUp() override {
    for (const char* tool : {"soffice", "convert", "compare"}) SKIP_WITHOUT_TOOL(tool);
    ASSERT_NE(dir_, nullptr);
  }

  // How a drawing's two renderings are compared. LibreOffice draws a
  // metafile's hatched or pattern brush as a solid fill but a PICT pattern as
  // a blended tone, so for fills only where ink lies is compared.
  enum Compare { COLOURS = ts::RENDER_COLOURS, INK = ts::RENDER_INK };

  // The difference of the metafile's and the picture's renderings; -1 when
  // they cannot be compared.
  static double RenderingDifference(const std::string& name, Compare compare) {
    return ts::RenderingDifference(dir_->File("from-wmf/" + name + ".png"), dir_->File("from-pct/" + name + ".png"),
                                   dir_->path(), static_cast<ts::RenderCompare>(compare));
  }

  static void ExpectRenderedAlike(const std::string& name, Compare compare) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(imports_.count(name)) << name << ".wmf was not made";
    const HostRun& run = imports_[name];
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_TRUE(ts::FileExists(dir_->File("from-pct/" + name + ".png"))) << "LibreOffice did not render " << name
                                                                         << ".pct";
    const double difference = RenderingDifference(name, compare);
    ASSERT_GE(difference, 0.0) << "the renderings of " << name << " could not be compared";
    EXPECT_LT(difference, kTolerance) << name;
    EXPECT_TRUE(ts::KeepsEveryInkedCell(dir_->File("from-wmf/" + name + ".png"), dir_->File("from-pct/" + name + ".png"),
                                        dir_->path()))
        << name;
  }

  // Correct conversions differ by up to about 0.1 (edges of bitmaps and of
  // the narrow gaps between fills land a pixel apart); a lost shape, fill
  // or bitmap differs by 0.2 and more.
  static constexpr double kTolerance = 0.12;
  static ts::TempDir* dir_;
  static std::vector<std::string> names_;
  static std::map<std::string, HostRun> imports_;
};

ts::TempDir* LibreOfficeRendersAlike::dir_ = nullptr;
std::vector<std::string> LibreOfficeRendersAlike::names_;
std::map<std::string, HostRun> LibreOfficeRendersAlike::imports_;

// One program run for all drawings: LibreOffice starts once per direction.
TEST_F(LibreOfficeRendersAlike, EveryDrawing) {
  for (const char* name : {"shapes", "curves", "text", "bitmap", "arcs", "yup", "xleft"})
    ExpectRenderedAlike(name, COLOURS);
  for (const char* name : {"hatched", "pattern"}) ExpectRenderedAlike(name, INK);
}

}  // namespace

namespace {

// How many times each system call was made, from `strace -c`'s table.
std::map<std::string, long> SystemCalls(const std::string& table) {
  std::map<std::string, long> calls;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    // % time, seconds, usecs/call, calls, [errors,] syscall
    if (f.size() >= 5 && std::isdigit(static_cast<unsigned char>(f[0][0])) && f.back() != "total")
      calls[f.back()] = std::stol(f[3]);
  }
  return calls;
}

// A run-length bitmap of 3 x 16,387 pixels, drawn with its destination
// turned over, is decoded into the spool file a block of rows at a time:
// the calls grow with its 64 KiB of rows, not with its rows.
TEST(FilterhostImport, RunLengthRowsAreSpooledInBlocks) {
  SKIP_WITHOUT_TOOL("strace");
  ts::PrivateTmpdir tmp;
  ts::TempDir dir;
  constexpr int kRows = 16387;
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x020B, {0, 0});
  ts::AddWords(wmf, 0x020C, {kRows, 3});
  // Two rows of runs, then the end of the bitmap: the rest are zero rows.
  ts::AddStretchDib(wmf, 0, kRows - 1, 3, -kRows, 3, kRows,
                    ts::PackedDib(3, kRows, 8, 1, {0x0000FF, 0xFFFFFF}, {3, 1, 0, 0, 3, 0, 0, 1}, 8));
  const std::string source = dir.File("rle.wmf"), output = dir.File("rle.pct"), table = dir.File("calls");
  ASSERT_TRUE(ts::WriteFileBytes(source, ts::BuildWmf(wmf)));
  // LeakSanitizer cannot run under ptrace.
  ts::ToolRun run = ts::RunTool({"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-c", "-o", table, "-e",
                                 "trace=lseek,_llseek,write", ts::Filterhost(), "import", Wmffilter(), source, output});
  ASSERT_TRUE(run.ok()) << run.errors;
  std::map<std::string, long> calls = SystemCalls(ts::ReadTextFile(table));
  ASSERT_GT(calls["write"], 0) << ts::ReadTextFile(table);
  const long seeks = calls["lseek"] + calls["_llseek"];
  constexpr long kRowBytes = 4L * kRows, kBlock = 64 * 1024;
  EXPECT_LE(calls["write"], kRowBytes / kBlock + 20);
  EXPECT_LE(seeks, 60) << "a seek per row";
  // The picture holds the rows as decoded, the two drawn ones included.
  EXPECT_GT(static_cast<long>(ts::ReadFileBytes(output).size()), kRowBytes);
}

}  // namespace

namespace {

// A metafile that cannot be read fails with a line that names the record,
// where it stands and what was wrong with it.
TEST(FilterhostImport, FailuresNameTheRecordAndTheFault) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  // A record after an 18-byte header and a SetWindowOrg (10 bytes) that
  // claims 4,850,000 words (9.7 MB) with 9,000 bytes behind its head.
  ts::WmfBuilder claims;
  ts::AddWords(claims, 0x020B, {0, 0});
  std::vector<uint8_t> file = ts::BuildWmf(claims, false);
  ts::PutLE32(file, 4850000);
  ts::PutLE16(file, 0x0F43);
  file.resize(file.size() + 9000);
  // A 24-bit bitmap of 30,000 x 30,000 pixels with 12 bytes of data.
  ts::WmfBuilder huge;
  std::vector<uint8_t> dib = ts::PackedDib(30000, 30000, 24, 0, {}, std::vector<uint8_t>(12, 0), 0);
  ts::AddRecord(huge, 0x0F43, ts::Concat(ts::Words({0x0020, 0x00CC, 0, 30000, 30000, 0, 0, 100, 100, 0, 0}), dib));
  // A text record too short for its count.
  ts::WmfBuilder shortText;
  ts::AddWords(shortText, 0x0A32, {30, 20, 200, 0});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* said;
  } const cases[] = {
      {"claims", file,
       "failed: 350 ERR_BAD_FORMAT: The metafile's record 0x0F43 at offset 28 claims 9,700,000 bytes in a file of "
       "9,034 bytes."},
      {"huge", ts::BuildWmf(huge),
       "failed: 300 ERR_BMP_LAYOUT: The metafile's record 0x0F43 at offset 18 holds a bitmap of 30,000 x 30,000 "
       "pixels at 24 bits, whose rows are too long for a picture (12 bytes of data)."},
      {"short-text", ts::BuildWmf(shortText),
       "failed: 350 ERR_BAD_FORMAT: The metafile's record 0x0A32 at offset 18 is too short for what it holds."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = dir.File(std::string(c.name) + ".wmf"), output = dir.File("out.pct");
    ASSERT_TRUE(ts::WriteFileBytes(source, c.bytes));
    HostRun run = RunFilterhost({"import", Wmffilter(), source, output});
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_FALSE(ts::FileExists(output));
  }
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

}  // namespace
