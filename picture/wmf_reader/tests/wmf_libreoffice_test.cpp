// Metafiles written by LibreOffice from small SVG drawings: each reads
// without error into the symbols its records draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "picture/model/symbol.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"

namespace ts = testsupport;

namespace {

// What the records of a metafile draw, counted straight from its bytes.
struct Drawn {
  int polygons = 0;      // Polygon with points, and PolyPolygon
  // Polyline records with at least one point.
  int polylines = 0;
  int texts = 0;         // TextOut and ExtTextOut with characters
  int bitmaps = 0;       // DIB records carrying a bitmap
};

// Steps from record to record by the size each one states: four bytes of size in 16-bit words, two
// bytes of function, then the parameters. Functions outside the switch, such as Rectangle
// (0x041B), are passed over; the test that compares the counts leaves their symbols out as well.
Drawn CountRecords(const std::vector<uint8_t>& file) {
  Drawn d;
  // A placeable header, known by its key, puts 22 bytes before the 18-byte standard header, so
  // records start at byte 40 or at byte 18. Reading the key needs four bytes; the caller counts
  // only files the reader has already accepted.
  size_t at = GetLE32(file.data()) == 0x9AC6CDD7u ? 22 : 0;
  at += 18;
  while (at + 6 <= file.size()) {
    uint32_t words = GetLE32(file.data() + at);
    uint16_t function = GetLE16(file.data() + at + 4);
    const uint8_t* p = file.data() + at + 6;
    // Function 0 is the end record. A size below 3 words would not even cover the record's own
    // head, and a size of 0 would keep the loop on the same spot.
    if (function == 0 || words < 3) break;
    switch (function) {
      case 0x0324:
        // The first parameter word is the number of points; the comparison adds 1 or 0, so a
        // polygon without points is not expected to draw.
        d.polygons += GetLE16(p) > 0;
        break;
      case 0x0538:
        // One PolyPolygon counts once, however many outlines it holds.
        d.polygons += 1;
        break;
      case 0x0325:
        d.polylines += GetLE16(p) > 0;
        break;
      case 0x0521:
        d.texts += GetLE16(p) > 0;
        break;
      case 0x0A32:
        // ExtTextOut stores y and x ahead of its character count, so the count is four bytes in;
        // TextOut above starts with it.
        d.texts += GetLE16(p + 4) > 0;
        break;
      case 0x0F43:
      case 0x0B41:
      case 0x0D33:
      case 0x0940:
        d.bitmaps += 1;
        break;
    }
    // Sizes are in words and include the head: a record with four parameter words says 7 and moves
    // on 14 bytes.
    at += words * 2;
  }
  return d;
}

// The drawings are converted once for the whole suite, and each test then only reads the results.
// The shared directory and the list of names are therefore static, and tests must not change
// either.
class LibreOfficeMetafiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without LibreOffice dir_ stays null and names_ empty. SetUp skips each test in that case, so
    // Metafile never follows the null pointer.
    if (ts::FindTool("soffice").empty()) return;
    dir_ = new ts::TempDir;
    std::string png = dir_->File("dot.png");
    std::string pngData;
    // The small gradient has 6 by 4 pixels, the size BitmapKeepsItsSize looks for. If it can't be
    // made, pngData stays empty and the bitmap drawing is left out, while the others still run.
    if (ts::RunTool({"convert", "-size", "6x4", "gradient:red-blue", png}).ok())
      pngData = ts::Base64(ts::ReadFileBytes(png));

    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                             "width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">";
    // The map is ordered by name, so names_ fills alphabetically: arcs, bitmap, dashed, hatched,
    // shapes, text.
    std::map<std::string, std::string> drawings = {
        {"shapes", "<rect x=\"10\" y=\"10\" width=\"60\" height=\"40\" fill=\"#ff0000\" stroke=\"#000000\"/>"
                   "<ellipse cx=\"120\" cy=\"30\" rx=\"30\" ry=\"20\" fill=\"#00ff00\"/>"
                   "<polygon points=\"150,90 190,90 170,60\" fill=\"#0000ff\"/>"},
        {"arcs", "<path d=\"M 20 70 A 20 20 0 0 1 60 70\" fill=\"none\" stroke=\"#ff00ff\" stroke-width=\"2\"/>"
                 "<path d=\"M 100 50 L 140 50 A 40 40 0 0 0 100 10 Z\" fill=\"#ffff00\"/>"},
        {"text", "<text x=\"10\" y=\"40\" font-family=\"DejaVu Sans\" font-size=\"20\" fill=\"#000080\">Hello WMF</text>"
                 "<text x=\"10\" y=\"80\" font-family=\"DejaVu Serif\" font-size=\"12\" font-weight=\"bold\">Second</text>"},
        {"dashed", "<line x1=\"10\" y1=\"90\" x2=\"190\" y2=\"10\" stroke=\"#000000\" stroke-width=\"3\" "
                   "stroke-dasharray=\"6,3\"/><polyline points=\"10,10 50,50 90,10\" fill=\"none\" stroke=\"#008000\" "
                   "stroke-dasharray=\"2,2\"/>"},
        {"hatched", "<defs><pattern id=\"h\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">"
                    "<path d=\"M 0 8 L 8 0\" stroke=\"#000000\"/></pattern></defs>"
                    "<rect x=\"20\" y=\"20\" width=\"120\" height=\"60\" fill=\"url(#h)\" stroke=\"#000000\"/>"},
    };
    if (!pngData.empty())
      drawings["bitmap"] = "<image x=\"20\" y=\"20\" width=\"60\" height=\"40\" xlink:href=\"data:image/png;base64," +
                           pngData + "\"/>";

    std::vector<std::string> svgs;
    for (const auto& [name, body] : drawings) {
      std::string svg = head + body + "</svg>";
      ts::WriteFileBytes(dir_->File(name + ".svg"), std::vector<uint8_t>(svg.begin(), svg.end()));
      svgs.push_back(dir_->File(name + ".svg"));
      names_.push_back(name);
    }
    // All drawings go over in one call. Nothing is checked here: a drawing that did not convert
    // shows up in Metafile, under its own name.
    ts::ConvertWithLibreOffice(svgs, "wmf", dir_->path(), dir_->File("profile"));
  }

  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    // Suite set-up appends to this list, so a repeated run in the same process would otherwise go
    // through each name twice.
    names_.clear();
  }

  void SetUp() override {
    SKIP_WITHOUT_TOOL("soffice");
  }

  // The metafile LibreOffice made of a drawing, read; fails when absent.
  std::vector<uint8_t> Metafile(const std::string& name) {
    std::vector<uint8_t> bytes = ts::ReadFileBytes(dir_->File(name + ".wmf"));
    // An ASSERT can't be used in a function that returns a value, so the failure is only recorded
    // and callers must test for an empty result themselves.
    EXPECT_FALSE(bytes.empty()) << "LibreOffice made no " << name << ".wmf";
    return bytes;
  }

  static ts::TempDir* dir_;
  // The drawings written as SVG, whether or not a metafile came of them.
  static std::vector<std::string> names_;
};

ts::TempDir* LibreOfficeMetafiles::dir_ = nullptr;
std::vector<std::string> LibreOfficeMetafiles::names_;

TEST_F(LibreOfficeMetafiles, EveryDrawingReadsIntoWhatItsRecordsDraw) {
  // With no names the loop below would check nothing and still pass.
  ASSERT_FALSE(names_.empty());
  for (const std::string& name : names_) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = Metafile(name);
    // Metafile has already recorded the failure; the remaining drawings are still worth reading.
    if (bytes.empty()) continue;
    Symbol* head = nullptr;
    ASSERT_EQ(ts::ReadWmfBytes(bytes, &head), 0);
    SymbolListOwner owner(head);
    Drawn expected = CountRecords(bytes);
    Drawn got;
    for (const Symbol* s : ts::SymbolsOf(head)) {
      got.polygons += s->type == SYM_POLYGON_CLOSED;
      got.polylines += s->type == SYM_POLYGON_OPEN;
      got.texts += s->type == SYM_LABEL;
      got.bitmaps += s->type == SYM_BITMAP;
    }
    EXPECT_EQ(got.polygons, expected.polygons);
    EXPECT_EQ(got.polylines, expected.polylines);
    EXPECT_EQ(got.texts, expected.texts);
    EXPECT_EQ(got.bitmaps, expected.bitmaps);
    // Two empty counts would agree with each other, so at least one symbol of the four kinds must
    // have been drawn.
    EXPECT_GT(got.polygons + got.polylines + got.texts + got.bitmaps, 0);
  }
}

// Checks colours and text against what the SVG drawings asked for, where the test above compares
// only numbers of symbols.
TEST_F(LibreOfficeMetafiles, ColoursAndTextComeThrough) {
  Symbol* head = nullptr;
  std::vector<uint8_t> shapes = Metafile("shapes");
  ASSERT_FALSE(shapes.empty());
  ASSERT_EQ(ts::ReadWmfBytes(shapes, &head), 0);
  SymbolListOwner shapesList(head);
  std::map<uint32_t, int> fills;
  for (const Symbol* s : ts::SymbolsOf(head))
    if (s->type == SYM_POLYGON_CLOSED && s->fill.fillStyle == FILL_SOLID) ++fills[s->fill.fillColor];
  // Colours hold red in the lowest byte, so #ff0000 is 0x0000FF here. A colour that was not met is
  // added to the map with 0 and fails the check.
  EXPECT_GT(fills[0x0000FF], 0);  // red rectangle
  EXPECT_GT(fills[0x00FF00], 0);  // green ellipse
  EXPECT_GT(fills[0xFF0000], 0);  // blue triangle

  std::vector<uint8_t> text = Metafile("text");
  ASSERT_FALSE(text.empty());
  // The head is reused for the second list; the first one stays with shapesList.
  ASSERT_EQ(ts::ReadWmfBytes(text, &head), 0);
  SymbolListOwner textList(head);
  std::vector<const Symbol*> labels;
  for (const Symbol* s : ts::SymbolsOf(head))
    if (s->type == SYM_LABEL) labels.push_back(s);
  // Exactly one label for each text element: a string split over several records would fail here,
  // before the labels are indexed.
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_STREQ(labels[0]->label.text, "Hello WMF");
  // #000080 with its bytes turned round: blue 0x80 is the highest of the three.
  EXPECT_EQ(labels[0]->penColor, 0x800000u);
  EXPECT_NE(std::string(labels[0]->label.faceName).find("DejaVu Sans"), std::string::npos);
  EXPECT_STREQ(labels[1]->label.text, "Second");
  EXPECT_EQ(labels[1]->penStyle & 1, 1);  // bold
  // A height may carry a sign, so only the sizes are compared.
  EXPECT_GT(std::abs(labels[0]->label.height), std::abs(labels[1]->label.height));  // 20 against 12 points
}

TEST_F(LibreOfficeMetafiles, BitmapKeepsItsSize) {
  if (std::find(names_.begin(), names_.end(), "bitmap") == names_.end()) GTEST_SKIP() << "no PNG maker";
  std::vector<uint8_t> bytes = Metafile("bitmap");
  ASSERT_FALSE(bytes.empty());
  Symbol* head = nullptr;
  ASSERT_EQ(ts::ReadWmfBytes(bytes, &head), 0);
  SymbolListOwner owner(head);
  int bitmaps = 0;
  for (const Symbol* s : ts::SymbolsOf(head)) {
    if (s->type != SYM_BITMAP || s->bitmap.image == nullptr) continue;
    ++bitmaps;
    // The pixel size of the PNG, not the 60 by 40 at which the SVG shows it.
    EXPECT_EQ(s->bitmap.width, 6);
    EXPECT_EQ(s->bitmap.height, 4);
    EXPECT_LT(s->frame.left, s->frame.right);
    EXPECT_LT(s->frame.top, s->frame.bottom);
  }
  // Also fails when no bitmap had an image, in which case none of the checks in the loop ran.
  EXPECT_EQ(bitmaps, 1);
}

}  // namespace
