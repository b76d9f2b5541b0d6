// Independent readers on the metafiles the writer makes: libwmf (wmf2svg,
// wmf2gd) and LibreOffice must read every one, and LibreOffice's rendering
// shows that a second Clip replaces the first.
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/wmf_writer/wmf_writer.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"
#include "picture/tests/support/wmf_write_capture.h"

using namespace testsupport;

namespace {

// Builds symbol lists by hand, writes them as metafiles and has libwmf and LibreOffice read the
// result. Write turns a list into bytes and frees it, so a list serves for one call only. For
// colour checks the bytes go through RenderWithLibreOffice to a PNG and through Pixels to a small
// grid of colour names, indexed row by row. EveryKind supplies one picture with many symbol types,
// and the clip test builds its own. Tests skip when the tool they depend on is absent.
class WmfWriterOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWriterTest(dir_.path());
    // The symbols below are placed inside this 200 by 100 box, so a cell of the 20 x 10 grids used
    // later covers roughly 10 by 10 units.
    pictureBounds = {0, 0, 200, 100};
  }

  std::vector<uint8_t> Write(Symbol* head) {
    WmfCapture out;
    EXPECT_EQ(WriteWmf(out.stream(), head), 0);
    FreeSymbolList(head);
    return out.Bytes();
  }

  // LibreOffice's PNG of the metafile, or "" when it made none.
  std::string RenderWithLibreOffice(const std::vector<uint8_t>& wmf, const std::string& name) {
    const std::string in = dir_.File(name + ".wmf");
    EXPECT_TRUE(WriteFileBytes(in, wmf));
    // The qualification is needed: the member function of the same name hides the one in
    // testsupport.
    testsupport::RenderWithLibreOffice({in}, dir_.path(), dir_.File("profile"));
    const std::string png = dir_.File(name + ".png");
    return FileExists(png) ? png : "";
  }

  // The colours of a w x h reduction of an image's drawn part (LibreOffice
  // puts the picture on a page), as ImageMagick names them.
  std::vector<std::string> Pixels(const std::string& image, int w, int h) {
    const std::string txt = dir_.File("pixels.txt");
    const std::string size = std::to_string(w) + "x" + std::to_string(h) + "!";
    // The trim removes the page around the drawing and +repage forgets the offset it leaves. The
    // point filter picks existing pixels instead of blending neighbours, so colours can be
    // compared exactly, and the "!" in the size forces w x h whatever the proportions.
    ToolRun run = RunTool({"convert", image, "-flatten", "-trim", "+repage", "-filter", "point", "-resize", size, "txt:-"}, "", txt);
    std::vector<std::string> out;
    if (!run.ok()) return out;
    const std::vector<uint8_t> bytes = ReadFileBytes(txt);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(lines, line)) {
      // ImageMagick's text format opens with a header line that starts with '#'; pixel lines start
      // with their coordinates.
      if (line.empty() || line[0] == '#') continue;
      const size_t hash = line.find('#');
      // Seven characters are '#' and six hex digits, so anything after them is cut off. A line
      // without a colour still adds an empty entry, which keeps the index y * w + x valid.
      out.push_back(hash == std::string::npos ? "" : line.substr(hash, 7));
    }
    return out;
  }

  TempDir dir_;
};

std::vector<uint8_t> BmpImage(int32_t w, int32_t h, uint16_t bits, uint16_t colours) {
  // Rows are padded to whole 32-bit units. Six pixels of 24 bits are 144 bits, which gives 5 units
  // or 20 bytes; six pixels of 1 bit still take 4 bytes.
  const uint32_t row = ((static_cast<uint32_t>(w) * bits + 31) / 32) * 4;
  const uint32_t pixels = row * static_cast<uint32_t>(h);
  // The 54 bytes are the file header of 14 and the info header of 40. The colour table follows at
  // 4 bytes an entry, then the pixels: 6 x 4 at 8 bits with 3 colours makes 54 + 12 + 32 = 98
  // bytes.
  std::vector<uint8_t> image(54 + 4u * colours + pixels);
  BitmapFileHeader fh{BMP_FILE_TYPE, static_cast<uint32_t>(image.size()), 0, 0, 54 + 4u * colours};
  PutBitmapFileHeader(fh, image.data());
  BitmapInfoHeader info{40, w, h, 1, bits, 0, pixels, 2835, 2835, colours, 0};
  PutBitmapInfoHeader(info, image.data() + 14);
  for (uint32_t i = 0; i < colours; ++i) {
    // An entry is stored blue, green, red and a zero byte. The casts wrap for larger tables: entry
    // 3 has red 270 - 256 = 14.
    image[54 + 4 * i] = static_cast<uint8_t>(i * 40);
    image[55 + 4 * i] = static_cast<uint8_t>(255 - i * 30);
    image[56 + 4 * i] = static_cast<uint8_t>(i * 90);
  }
  // The byte values run 0, 1, 2, so an 8-bit image stays within a table of three colours.
  for (uint32_t i = 0; i < pixels; ++i) image[54 + 4 * colours + i] = static_cast<uint8_t>(i % 3);
  return image;
}

// Wraps a 6 x 4 image from BmpImage in a symbol held in memory. The copy made with RtMalloc goes
// with the symbol into the list that Write frees. The size, depth and row length set here must
// agree with the headers inside the image, which is why the row formula is repeated.
Symbol* Bitmap(int16_t bits, uint16_t colours, int32_t x, int32_t y) {
  const std::vector<uint8_t> image = BmpImage(6, 4, static_cast<uint16_t>(bits), colours);
  Symbol* s = AllocSymbol(SYM_BITMAP);
  s->penStyle = BITMAP_IN_MEMORY;
  s->bitmap.image = RtMalloc(image.size());
  memcpy(s->bitmap.image, image.data(), image.size());
  s->bitmap.bitCount = bits;
  s->bitmap.width = 6;
  s->bitmap.height = 4;
  s->bitmap.rowBytes = static_cast<int16_t>(((6 * bits + 31) / 32) * 4);
  s->bitmap.sourceRect = {0, 0, 6, 4};
  s->bitmap.rasterOp = 0x00CC0020;
  s->frame = {x, y, x + 29, y + 19};
  return s;
}

// Every writer once.
Symbol* EveryKind() {
  Symbol* rect = BoxSymbol(SYM_RECTANGLE, 5, 5, 60, 40);
  rect->fill.fillColor = 0x0000FF;
  rect->penWidth = 2;
  Symbol* ellipse = BoxSymbol(SYM_ELLIPSE, 70, 5, 120, 40);
  ellipse->fill.fillStyle = FILL_HATCHED | 2;
  ellipse->fill.fillColor = 0x00AA00;
  Symbol* round = BoxSymbol(SYM_ROUND_RECT, 130, 5, 190, 40);
  round->fill.box.cornerSize = 10;
  round->fill.fillStyle = FILL_PATTERN;
  round->fill.fillColor = 0x880000;
  {
    // The 80 bytes are a header of 40, two colours of 4 and eight rows of 4. This is a bare DIB
    // without a file header, unlike the images from BmpImage.
    uint8_t* dib = static_cast<uint8_t*>(RtMalloc(80));
    BitmapInfoHeader info{40, 8, 8, 1, 1, 0, 32, 0, 0, 2, 0};
    PutBitmapInfoHeader(info, dib);
    const RgbQuad colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    PutColorTable(colours, dib + 40, 2);
    // Four bytes make a row, so i % 8 < 4 picks the even rows. Rows alternate between 11001100 and
    // 00110011, and only the first byte of each holds visible pixels.
    for (int i = 0; i < 32; ++i) dib[48 + i] = static_cast<uint8_t>(i % 8 < 4 ? 0xCC : 0x33);
    round->extraData = dib;
  }
  Symbol* arc = AllocSymbol(SYM_ARC);
  arc->fill.arc = {{30, 50}, {10, 70}, {5, 45, 55, 95}};
  arc->penWidth = 1;
  Symbol* pie = AllocSymbol(SYM_PIE);
  pie->fill.fillStyle = FILL_SOLID;
  pie->fill.fillColor = 0x00FFFF;
  pie->fill.arc = {{90, 50}, {60, 70}, {60, 45, 110, 95}};
  Symbol* chord = AllocSymbol(SYM_CHORD);
  chord->fill.fillStyle = FILL_SOLID;
  chord->fill.fillColor = 0xFF00FF;
  chord->fill.arc = {{140, 50}, {115, 70}, {115, 45, 165, 95}};
  Symbol* polygon = PointsSymbol(SYM_POLYGON_CLOSED, {{170, 50}, {195, 60}, {175, 90}});
  Symbol* polyline = PointsSymbol(SYM_POLYGON_OPEN, {{5, 98}, {50, 90}, {100, 98}});
  Symbol* line = AllocSymbol(SYM_LINE);
  line->line = {195, 98, 100, 90};
  line->penColor = 0xFF0000;
  Symbol* label = AllocSymbol(SYM_LABEL);
  // The space after \xE9 ends the hex escape; a letter from a to f there would be taken into it.
  // The accented letter is a single byte, so the length is 10.
  label->label.text = HeapText("Caf\xE9 Label");
  label->label.length = 10;
  label->label.height = 12;
  label->label.faceName = HeapText("helvetica");
  label->originX = 10;
  label->originY = 42;
  Symbol* rotated = AllocSymbol(SYM_LABEL);
  rotated->label.text = HeapText("Up");
  rotated->label.length = 2;
  rotated->label.height = 10;
  // Rotation is in tenths of a degree, so this label stands at 90 degrees.
  rotated->rotation = 900;
  rotated->originX = 196;
  rotated->originY = 40;
  Symbol* comment = AllocSymbol(SYM_COMMENT);
  comment->extraData = reinterpret_cast<uint8_t*>(HeapText("remark"));
  comment->penColor = 6;
  Symbol* bezier = PointsSymbol(SYM_OPEN_BEZIER, {{10, 60}, {30, 50}, {50, 90}, {60, 60}});
  Symbol* path = AllocSymbol(SYM_CLOSED_PATH);
  path->frame = {100, 60, 130, 90};
  path->fill.fillStyle = FILL_SOLID;
  path->fill.fillColor = 0x777777;
  // The child is an open polygon of three points; the edge from (115, 90) back to (100, 60) is not
  // listed.
  path->children = Chain({PointsSymbol(SYM_POLYGON_OPEN, {{100, 60}, {130, 60}, {115, 90}})});
  // The bitmaps cover four depths: 8 bits with a short table of 3 colours, 24 bits with no table,
  // 1 bit with 2 and 4 bits with the full 16.
  return Chain({rect, ellipse, round, arc, pie, chord, polygon, polyline, line, label, rotated, comment,
                bezier, path, Bitmap(8, 3, 20, 60), Bitmap(24, 0, 60, 60), Bitmap(1, 2, 100, 60),
                Bitmap(4, 16, 140, 60)});
}

TEST_F(WmfWriterOracleTest, LibwmfReadsEveryMetafile) {
  SKIP_WITHOUT_TOOL("wmf2svg");
  std::string errors;
  // (libwmf refuses a picture with nothing drawn: it takes its box from the drawing.)
  EXPECT_TRUE(Wmf2SvgAccepts(Write(BoxSymbol(SYM_RECTANGLE, 1, 1, 9, 9)), &errors)) << errors;
  EXPECT_TRUE(Wmf2SvgAccepts(Write(EveryKind()), &errors)) << errors;
  FilterOptions options{};
  options.flags = OPT_NO_PLACEABLE | OPT_KEEP_COMMENTS;
  gOptions = &options;
  EXPECT_TRUE(Wmf2SvgAccepts(Write(EveryKind()), &errors)) << errors;
  // The options live on this test's stack while gOptions is global, and the fixture has no
  // TearDown to clear it. The reset also means the wmf2gd metafile below is written without
  // options.
  gOptions = nullptr;
  if (!FindTool("wmf2gd").empty()) {
    const std::string in = dir_.File("every.wmf");
    ASSERT_TRUE(WriteFileBytes(in, Write(EveryKind())));
    ToolRun run = RunTool({"wmf2gd", "-t", "png", "-o", dir_.File("every.png"), in});
    // The exit status alone does not decide: an "ERROR" in the tool's messages fails the check
    // too.
    EXPECT_TRUE(run.ok() && run.errors.find("ERROR") == std::string::npos) << run.errors;
    EXPECT_TRUE(FileExists(dir_.File("every.png")));
  }
}

TEST_F(WmfWriterOracleTest, LibreOfficeRendersEveryMetafile) {
  SKIP_WITHOUT_TOOL("soffice");
  SKIP_WITHOUT_TOOL("convert");
  const std::string png = RenderWithLibreOffice(Write(EveryKind()), "every");
  ASSERT_FALSE(png.empty());
  // The blue rectangle is at the top left; not everything is white.
  const std::vector<std::string> pixels = Pixels(png, 20, 10);
  ASSERT_EQ(pixels.size(), 200u);
  EXPECT_EQ(pixels[1 * 20 + 2], "#FF0000");  // COLORREF 0x0000FF is red
}

// With two Clips that do not overlap, drawing after the second is seen
// inside it: the second replaces the first rather than intersecting.
TEST_F(WmfWriterOracleTest, LibreOfficeSeesTheSecondClipReplaceTheFirst) {
  SKIP_WITHOUT_TOOL("soffice");
  SKIP_WITHOUT_TOOL("convert");
  Symbol* clipLeft = AllocSymbol(SYM_CLIP);
  clipLeft->frame = {0, 0, 100, 100};
  // Both rectangles cover the whole picture, so only the clip in force can keep a colour to one
  // half.
  Symbol* red = BoxSymbol(SYM_RECTANGLE, 0, 0, 200, 100);
  red->fill.fillColor = 0x0000FF;
  red->penStyle = 5;  // no outline
  Symbol* clipRight = AllocSymbol(SYM_CLIP);
  clipRight->frame = {100, 0, 200, 100};
  Symbol* blue = BoxSymbol(SYM_RECTANGLE, 0, 0, 200, 100);
  blue->fill.fillColor = 0xFF0000;
  blue->penStyle = 5;
  Symbol* frame = AllocSymbol(SYM_CLIP);  // the bounds stay the whole picture
  frame->frame = {0, 0, 200, 100};
  const std::string png =
      RenderWithLibreOffice(Write(Chain({frame, clipLeft, red, clipRight, blue})), "clips");
  ASSERT_FALSE(png.empty());
  const std::vector<std::string> pixels = Pixels(png, 20, 10);
  ASSERT_EQ(pixels.size(), 200u);
  EXPECT_EQ(pixels[5 * 20 + 4], "#FF0000");   // left half: red
  // Index 115 is row 5, column 15. If the clips were intersected nothing blue would be drawn; the
  // trim would then leave just the red half, stretched over the grid, and this cell would be red.
  EXPECT_EQ(pixels[5 * 20 + 15], "#0000FF");  // right half: blue, not empty
}

}  // namespace
