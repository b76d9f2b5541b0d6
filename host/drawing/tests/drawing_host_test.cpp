// filterhost's drawing export: the description parser, the records it
// builds, and the command as a person runs it on the built cgmexport.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "host/drawing/drawing_description.h"
#include "host/drawing/drawing_netpbm.h"
#include "host/drawing/drawing_store.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace drawhost;

// The tests load the module from the build directory's lib folder, so it must be built before the
// export tests can pass.
std::string Cgmexport() { return testsupport::BuildDir() + "/lib/cgmexport.so"; }

// Puts the two results last and lets most tests leave out `dir`, the directory against which a
// relative file= path is looked up. The image tests pass their temporary directory here.
bool Parse(const std::string& text, Drawing* drawing, std::string* error, const std::string& dir = ".") {
  return ParseDrawingDescription(text, dir, drawing, error);
}

// One description holds one object of each kind listed, and the table below has one row for each
// in the same order. A new object line needs its row at the same place, and the checks by index
// (10 for the text, 11 for the note) must still point at the right objects.
TEST(DrawingDescription, EveryKindBuildsItsObject) {
  const std::string text =
      "# a comment, then a blank line\n\n"
      "picture 0 0 320 180\n"
      "rect 1 2 3 4 pen=#ff0000 penwidth=2,3 dash=4,4 fill=#00ff00 rotate=90\n"
      "roundrect 0 0 50 20 diameter=8 roundends fill=grey\n"
      "oval 0 0 10 10 fill=pattern:#123456:AA55AA55AA55AA55\n"
      "arc 0 0 10 10 start=30 sweep=120 fill=gradient:#ff0000:#0000ff:F0F0F0F00F0F0F0F\n"
      "line 0 0 10 10 from=bottomright arrows=both arrowkind=1 label=\"len 10\" labelat=2,3\n"
      "polygon 0 0 10 10 points=0,0;10,0;5,8 closed smooth\n"
      "freehand 0 0 10 10 vertices=0,0;1,1/5,5/9,9 curved\n"
      "bezigon 0 0 10 10 vertices=0,0;10,10 closed\n"
      "point 0 0 4 4 type=3\n"
      "pointpairs 0 0 10 10 first=0,0;1,1 second=2,2;3,3 closefirst\n"
      "text 0 0 100 20 text=\"two\\nlines\\tand a tab\" size=14 bold colour=#102030 align=centre indent=2,3\n"
      "note 0 0 100 20 text=x caption\n"
      "eps 0 0 1 1\n"
      "begingroup 0 0 1 1\n"
      "object 0 0 1 1 class=77 variant=3\n";
  Drawing drawing;
  std::string error;
  ASSERT_TRUE(Parse(text, &drawing, &error)) << error;
  EXPECT_EQ(drawing.right, Fixed(320));
  // `attributes` counts attribute records, not options. The roundrect line has three options but
  // one attribute, its fill, and is expected to have data as well; the rectangle's five options
  // all become attributes, and it has no data.
  struct Expected {
    int32_t objectClass, variant;
    bool hasData;
    size_t attributes;
  } expected[] = {
      {OBJ_RECTANGLE, 0, false, 5}, {OBJ_ROUND_RECTANGLE, 0, true, 1}, {OBJ_OVAL, 0, false, 1},
      {OBJ_ARC, 0, true, 1},        {OBJ_LINE, 0, true, 2},            {OBJ_POLYGON, 0, true, 0},
      {OBJ_FREEHAND, 1, true, 0},   {OBJ_BEZIGON, 0, true, 0},         {OBJ_POINT, 0, true, 0},
      {OBJ_POINT_LIST_PAIR, 0, true, 0}, {OBJ_TEXT, 0, true, 1},       {OBJ_NOTE, 0, true, 1},
      {OBJ_EPS, 0, false, 0},       {OBJ_BEGIN_GROUP, 0, false, 0},    {77, 3, false, 0},
  };
  // This has to stop the test on a mismatch, because the loop indexes `expected` by the object's
  // position.
  ASSERT_EQ(drawing.objects.size(), std::size(expected));
  for (size_t i = 0; i < drawing.objects.size(); ++i) {
    SCOPED_TRACE(i);
    const DrawingObject& o = drawing.objects[i];
    EXPECT_EQ(o.objectClass, expected[i].objectClass);
    EXPECT_EQ(o.variant, expected[i].variant);
    EXPECT_EQ(o.hasData, expected[i].hasData);
    EXPECT_EQ(o.attributes.size(), expected[i].attributes);
    EXPECT_EQ(o.line, static_cast<int>(i) + 4);
  }
  // The text's escapes: \n is the host's carriage return.
  const Bytes& textData = drawing.objects[10].data;
  // The text proper starts after 6 bytes of the record. The description holds a backslash and an
  // n, two characters, which arrive as the single byte \r, while \t stays a tab.
  EXPECT_EQ(std::string(textData.begin() + 6, textData.end()), "two\rlines\tand a tab");
  // The note's record starts 4 bytes later.
  EXPECT_EQ(drawing.objects[11].data.size(), 4u + 6 + 1);
}

TEST(DrawingDescription, ErrorsNameTheirLine) {
  struct Case {
    // A std::string, so that a text can hold a NUL. That case gives its length, 45, because a
    // plain literal would end at the NUL. Twelve characters of "rect 0 0 1 1" come before it,
    // hence column 13.
    std::string text;
    // Only a part of the whole error, so a case may stop where the wording no longer matters to
    // it.
    std::string message;
  } cases[] = {
      {"rect 0 0 1 1\n", "line 1: the description starts with: picture left top right bottom"},
      {"", "no picture line"},
      {"picture 0 0 10\n", "line 1: picture needs its bounds"},
      {"picture 0 0 10 10\npicture 0 0 10 10\n", "line 2: a second picture line"},
      {"picture 0 0 10 10\ncircle 0 0 1 1\n", "line 2: unknown object 'circle'"},
      {"picture 0 0 10 10\nrect 0 0 1\n", "line 2: 'rect' needs its bounds"},
      {"picture 0 0 10 10\nrect 0 0 1 x\n", "line 2: bottom is not a number"},
      {"picture 0 0 10 10\nrect 0 0 1 99999\n", "line 2: bottom is not a number from -32767 to 32767"},
      {"picture 0 0 10 10\nrect 0 0 1 1 colour=#000000\n", "line 2: 'rect' takes no 'colour'"},
      {"picture 0 0 10 10\nrect 0 0 1 1 fill=red\n", "line 2: a colour is written #RRGGBB: 'red'"},
      {"picture 0 0 10 10\nrect 0 0 1 1 fill=#000000 fill=#ffffff\n", "line 2: 'fill' is given twice"},
      {"picture 0 0 10 10\n\n\ntext 0 0 1 1 text=\"open\n", "line 4: a quoted value is not closed"},
      {"picture 0 0 10 10\npolygon 0 0 1 1 points=0,0;1\n", "line 2: a point needs 2 numbers"},
      {"picture 0 0 10 10\nbezigon 0 0 1 1 vertices=0,0/1,1\n", "line 2: a curved vertex is in/anchor/out"},
      {"picture 0 0 10 10\nline 0 0 1 1 from=middle\n", "line 2: from is topleft"},
      {"picture 0 0 10 10\ntext 0 0 1 1 text=x size\n", "line 2: size is not a number from -32767 to 32767: ''"},
      {"picture 0 0 10 10\nimage 0 0 1 1\n", "line 2: image needs file=PATH"},
      {"picture 0 0 10 10\nimage 0 0 1 1 file=/nonexistent.pbm\n", "line 2: cannot open image /nonexistent.pbm"},
      // A malformed pattern or gradient is named as such, not as a bad colour.
      {"picture 0 0 10 10\nrect 0 0 1 1 fill=pattern:#000000:XYZ\n",
       "line 2: a pattern fill is written pattern:#RRGGBB:16HEX: 'pattern:#000000:XYZ'"},
      {"picture 0 0 10 10\nrect 0 0 1 1 fill=gradient:#000000:#ffffff\n",
       "line 2: a gradient fill is written gradient:#FIRST:#SECOND:16HEX"},
      // A picture without width or height is no picture.
      {"picture 0 0 0 0\n", "line 1: the picture has no width or no height"},
      {"picture 0 0 480 0\nrect 0 0 1 1\n", "line 1: the picture has no width or no height"},
      {"picture 5 0 5 10\n", "line 1: the picture has no width or no height"},
      {"picture 0 0 0.3 10\n", "line 1: the picture has no width or no height"},  // 0 wide in whole units
      // Values that would draw something else than they say.
      {"picture 1600 900 0 0\n",
       "line 1: the picture's right (0) is left of its left (1600): a picture runs from left to right and from top"},
      {"picture 0 900 1600 0\n", "line 1: the picture's bottom (0) is above its top (900)"},
      {"picture 0 0 10 10\nline 0 0 1 1 label=x labelsize=-1\n", "line 2: labelsize is -1: it may be 0 to 8000"},
      {"picture 0 0 10 10\ntext 0 0 1 1 text=x size=8001\n", "line 2: size is 8001: it may be 0 to 8000"},
      {"picture 0 0 10 10\nrect 0 0 1 1 penwidth=-5\n", "line 2: penwidth is -5: it may be 0 to 32767"},
      {"picture 0 0 10 10\nrect 0 0 1 1 penwidth=2,-0.5\n", "line 2: penwidth is -0.5: it may be 0 to 32767"},
      {"picture 0 0 10 10\nroundrect 0 0 1 1 diameter=-5\n", "line 2: diameter is -5: it may be 0 to 32767"},
      {"picture 0 0 10 10\nline 0 0 1 1 arrows=end arrowlength=-3\n",
       "line 2: arrowlength is -3: it may be 0 to 32767"},
      {std::string("picture 0 0 10 10\nrect 0 0 1 1\0 fill=#000000\n", 45),
       "line 2: a NUL byte at column 13: a description is text"},
      // Every x, and every y flipped (top + bottom - y), fits the metafile's
      // 16 bits: past them it would wrap across the picture.
      {"picture 0 100 480 370\nrect 0 0 10 -32400\n", "line 2: the bottom-right corner at 10,-32400 is outside"},
      {"picture 0 0 480 370\npolygon 32000 0 32100 10 points=0,0;800,0\n",
       "line 2: a point at 32800,0 is outside the metafile's coordinates"},
      {"picture 0 0 480 370\nfreehand -32000 0 -31990 10 vertices=0,0;1,1/5,5/-800,9\n",
       "line 2: a vertex at -32800,9"},
      {"picture 0 0 480 370\npointpairs 0 0 10 10 first=0,0;1,1 second=0,-32500;1,1\n",
       "line 2: a point at 0,-32500"},
      {"picture 0 0 480 370\nline 0 0 10 10 label=x labelat=0,-32500\n", "line 2: the label at 0,-32500"},
      // Texts: UTF-8 that the host's Windows-1252 can hold, and known escapes.
      {"picture 0 0 10 10\ntext 0 0 1 1 text=\"Gr\xF6\xDF" "e\"\n", "line 2: not UTF-8 text: byte 0xF6 at column 22"},
      {"picture 0 0 10 10\ntext 0 0 1 1 text=\"\xC3\"\n", "line 2: not UTF-8 text: byte 0xC3"},
      {"picture 0 0 10 10\ntext 0 0 1 1 text=\"\xC0\xAF\"\n", "line 2: not UTF-8 text: byte 0xC0"},  // overlong
      {"picture 0 0 10 10\ntext 0 0 1 1 text=\"\xED\xA0\x80\"\n", "line 2: not UTF-8 text"},  // a surrogate
      {"picture 0 0 10 10\n\ntext 0 0 1 1 text=\"\xC5\x81" "\xC3\xB3" "d\xC5\xBA\"\n",
       "line 3: 'text' holds '\xC5\x81' (U+0141), which Windows-1252, the host's code page, has no character for"},
      {"picture 0 0 10 10\nline 0 0 1 1 label=\"\xE2\x86\x92\"\n", "line 2: 'label' holds '\xE2\x86\x92' (U+2192)"},
      {"picture 0 0 10 10\ntext 0 0 1 1 text=\"a\\qb\"\n", "line 2: unknown escape \\q in a quoted value"},
      {"picture 0 0 10 10\ntext 0 0 1 1 text=\"a\\\xC3\xA4\"\n", "line 2: unknown escape \\\xC3\xA4 in"},
      {"picture 0 0 10 10\ntext 0 0 1 1 text=\"\\x4\"\n", "line 2: \\x needs two hexadecimal digits"},
      {"picture 0 0 10 10\ntext 0 0 1 1 text=\"\\xG0\"\n", "line 2: \\x needs two hexadecimal digits"},
  };
  // The coordinate cases each pass 16 bits by a small margin. Points are relative to their object,
  // so 32000 + 800 gives 32800. A y is flipped with the picture's top and bottom: in the picture
  // from 100 to 370, -32400 becomes 100 + 370 + 32400 = 32870, above 32767, although -32400 itself
  // would fit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh drawing and error for each case, so that no message left by an earlier one can
    // satisfy the search.
    Drawing drawing;
    std::string error;
    EXPECT_FALSE(Parse(c.text, &drawing, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Numbers read as strtod reads them, whatever their form: the parser's
// quick path for plain decimals must give the very same value.
TEST(DrawingDescription, NumbersAreReadAsStrtodReadsThem) {
  // The list mixes plain decimals with forms that strtod also takes, such as an exponent,
  // hexadecimal and leading spaces, and with ones that must be refused. The long 0.1000… is the
  // same double as 0.1, so a reader that rounds digit by digit could differ there.
  const char* numbers[] = {"12",     "-0",       "+7",         ".5",        "5.",          "0.1",
                           "1.25",   "0012.500", "-32767",     "32767",     "3.14159265358979",
                           "1e1",    "0x1F",     "\"  3\"",     "0.1000000000000000055511151231257827",
                           "1.2.3",  "1,5",      "32767.5",    "123456789012345", ".",   "-",  "nan", "inf"};
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    std::string written = number;
    // The quotes are there only to keep the leading spaces inside one field of the description.
    // strtod must get the value without them, and the error message quotes it without them too.
    if (written[0] == '"') written = written.substr(1, written.size() - 2);
    char* end = nullptr;
    const double expected = strtod(written.c_str(), &end);
    // strtod must use up the whole text: "1.2.3" stops at the second point and "." converts
    // nothing. "nan" and "inf" are read to their end, so they need the isfinite test, and 32767.5
    // falls to the range test.
    const bool valid = *end == '\0' && isfinite(expected) && fabs(expected) <= 32767;
    Drawing drawing;
    std::string error;
    // The number stands third among the bounds, which is `right`; the message checked below names
    // that field.
    EXPECT_EQ(Parse(std::string("picture 0 0 10 10\nrect 0 0 ") + number + " 1\n", &drawing, &error), valid) << error;
    if (valid) {
      ASSERT_EQ(drawing.objects.size(), 1u);
      EXPECT_EQ(drawing.objects[0].right, Fixed(expected));
    } else {
      EXPECT_NE(error.find("right is not a number from -32767 to 32767: '" + written + "'"), std::string::npos)
          << error;
    }
  }
}

// Descriptions are UTF-8 files; texts reach the picture in the host's
// Windows-1252, \xNN puts a byte in as it is, and other fields (a path)
// stay as written.
TEST(DrawingDescription, TextsAreDecodedFromUtf8ToTheHostsCodePage) {
  testsupport::TempDir dir;
  // The file's name is in UTF-8 bytes, as in the description. Were the path converted to
  // Windows-1252 like a text, this file would not be found.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("bl\xC3\xA4tter.pbm"), {'P', '1', ' ', '1', ' ', '1', ' ', '1'}));
  // The byte order mark before "picture" must be skipped, and the invalid UTF-8 in the comment
  // must do no harm. The literals are split before letters such as the e because a C++ \x escape
  // takes every hexadecimal digit that follows it.
  const std::string text =
      "\xEF\xBB\xBFpicture 0 0 100 100\n"
      "# a comment in Latin-1 is not read: Gr\xF6\xDF" "e\n"
      "text 0 0 100 20 text=\"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC 5 \xE2\x80\x93 caf\xC3\xA9\"\n"
      "text 0 0 100 20 text=\"\\xf6\\x80\\x00\\x81 \\\\x41\"\n"
      "line 0 0 10 10 label=\"\xC3\x9C" "ber\"\n"
      "image 0 0 1 1 file=bl\xC3\xA4tter.pbm\n";
  Drawing drawing;
  std::string error;
  ASSERT_TRUE(Parse(text, &drawing, &error, dir.path())) << error;
  ASSERT_EQ(drawing.objects.size(), 4u);
  // Skips the 6 bytes that precede the characters in a text object's data.
  auto textOf = [&](size_t i) {
    const Bytes& data = drawing.objects[i].data;
    return std::string(data.begin() + 6, data.end());
  };
  // Each character becomes one byte: the euro sign, three bytes in UTF-8, is 0x80 in Windows-1252,
  // and the en dash is 0x96.
  EXPECT_EQ(textOf(0), "Gr\xF6\xDF" "e \x80 5 \x96 caf\xE9");
  // The length is given because the expected text holds a NUL: four raw bytes, a space and the
  // four characters \x41 make 9. An escaped backslash does not start a \x escape, so x41 stays as
  // written.
  EXPECT_EQ(textOf(1), std::string("\xF6\x80\x00\x81 \\x41", 9));
  // The label is in the line's last attribute, with its length in byte 16 and its characters from
  // byte 17. The length counts converted bytes: 4 here, where the UTF-8 form has 5.
  const Bytes& ruler = drawing.objects[2].attributes.back().record;
  EXPECT_EQ(std::string(ruler.begin() + 17, ruler.begin() + 17 + ruler[16]), "\xDC" "ber");
  EXPECT_EQ(drawing.objects[3].objectClass, OBJ_BITMAP);
}

TEST(DrawingDescription, ImagesFromNetpbmFiles) {
  testsupport::TempDir dir;
  // A plain bitmap 3 wide and 2 high. Its rows are expected packed from the high bit and filled up
  // to 16 bits: 101 becomes 0xA0 0x00 and 010 becomes 0x40 0x00, after 10 bytes of other data.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("b.pbm"), {'P', '1', '\n', '3', ' ', '2', '\n', '1', '0', '1',
                                                              '0', '1', '0', '\n'}));
  const std::string ppm = "P6\n2 1\n255\n";
  std::vector<uint8_t> ppmBytes(ppm.begin(), ppm.end());
  // Two pixels of three samples each, one red and one blue.
  for (int v : {255, 0, 0, 0, 0, 255}) ppmBytes.push_back(static_cast<uint8_t>(v));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("c.ppm"), ppmBytes));
  // The header promises 9 by 9 pixels of 3 bytes, 243 in all, and only 3 bytes follow.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("cut.ppm"), {'P', '6', '\n', '9', ' ', '9', '\n', '2', '5', '5',
                                                                '\n', 1, 2, 3}));
  Drawing drawing;
  std::string error;
  ASSERT_TRUE(Parse("picture 0 0 10 10\nimage 0 0 3 2 file=b.pbm\nimage 0 0 2 1 file=c.ppm\n", &drawing, &error,
                    dir.path()))
      << error;
  ASSERT_EQ(drawing.objects.size(), 2u);
  EXPECT_EQ(drawing.objects[0].objectClass, OBJ_BITMAP);
  // Rows of one 16-bit word: 101 and 010.
  EXPECT_EQ(Bytes(drawing.objects[0].data.begin() + 10, drawing.objects[0].data.end()),
            Bytes({0xA0, 0x00, 0x40, 0x00}));
  // The kind of file decides the kind of object: the PBM became a bitmap, the PPM a pixmap.
  EXPECT_EQ(drawing.objects[1].objectClass, OBJ_PIXMAP);
  EXPECT_FALSE(Parse("picture 0 0 10 10\nimage 0 0 3 2 file=cut.ppm\n", &drawing, &error, dir.path()));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  // A row must fit one metafile element: 3 bytes a pixel, at most 32747
  // bytes, so 10915 pixels and no more.
  for (int width : {10915, 10916}) {
    const std::string header = "P5\n" + std::to_string(width) + " 1\n255\n";
    std::vector<uint8_t> grey(header.begin(), header.end());
    // A grey pixel is one byte in the file but counts as three in the metafile. So 10915 pixels
    // need 32745 bytes and fit, while 10916 need 32748, one too many. The two widths sit on either
    // side of the limit.
    grey.resize(grey.size() + width, 0x80);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("wide.pgm"), grey));
    const bool read = Parse("picture 0 0 10 10\nimage 0 0 3 2 file=wide.pgm\n", &drawing, &error, dir.path());
    EXPECT_EQ(read, width == 10915) << error;
    if (!read) {
      EXPECT_NE(error.find("line 2: the image is 10916 pixels wide: a row takes 32748 bytes in the metafile, more "
                           "than the 32747 one element holds"),
                std::string::npos)
          << error;
    }
  }
}

// A header may claim the largest image there is; the few bytes behind it
// are found short before any room is made for the claim.
TEST(DrawingDescription, NetpbmHeadersClaimingMoreThanTheFileHolds) {
  testsupport::TempDir dir;
  // These cover all six netpbm kinds, binary and plain. At this size the P6 header alone claims
  // 32767 * 32767 * 3 bytes, over 3 GB, and a maximum of 65535 means two bytes for each sample.
  const char* headers[] = {"P6\n32767 32767\n255\n", "P5\n32767 32767\n65535\n", "P4\n32767 32767\n",
                           "P3\n32767 32767\n255\n1 2 3\n", "P2\n32767 32767 9\n", "P1\n32767 32767\n0 1"};
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    // Three bytes go behind every header so that there is some data, but far less than any of them
    // claims.
    const std::string text = std::string(header) + "\x01\x02\x03";
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("big.pnm"), std::vector<uint8_t>(text.begin(), text.end())));
    NetpbmImage image;
    std::string why;
    EXPECT_FALSE(ReadNetpbm(dir.File("big.pnm"), &image, &why));
    EXPECT_NE(why.find("cut short"), std::string::npos) << why;
  }
  // A NUL where the kind digit goes is no kind at all.
  const std::vector<uint8_t> noKind = {'P', 0, '\n', '1', ' ', '1', '\n', '1', '\n'};
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("nul.pnm"), noKind));
  NetpbmImage image;
  std::string why;
  EXPECT_FALSE(ReadNetpbm(dir.File("nul.pnm"), &image, &why));
  EXPECT_NE(why.find("not a netpbm image"), std::string::npos) << why;
}

// The store gives back every object's records byte for byte, whatever
// their runs of zero and other bytes.
TEST(DrawingStore, KeepsEveryRecordAsItWas) {
  std::vector<DrawingObject> objects;
  // Chosen around the longest run of 128: 127 stops just short, 128 fills a run exactly, 129
  // spills one byte into a second, and 300 needs three runs (128, 128 and 44). Pairing each length
  // with each gives 36 objects, and 0 covers empty records.
  const size_t lengths[] = {0, 1, 127, 128, 129, 300};
  for (size_t zeros : lengths) {
    for (size_t others : lengths) {
      DrawingObject o;
      o.objectClass = static_cast<int32_t>(zeros);
      o.variant = static_cast<int32_t>(others);
      o.line = static_cast<int>(objects.size()) + 2;
      o.name = "n" + std::to_string(objects.size());
      // The flag does not follow the data's size here: with others = 1 there is data but the flag
      // is false, and with both lengths 0 it is true with no data. The store has to keep it by
      // itself.
      o.hasData = others % 2 == 0;
      for (size_t i = 0; i < others + zeros; ++i)
        o.data.push_back(i < others ? static_cast<uint8_t>(1 + i % 255) : 0);
      // The zeros of this record come before the 0xFF bytes of the next, and the data starts with
      // non-zero bytes again. Runs therefore carry on across record boundaries within an entry,
      // which the store must undo by the sizes alone.
      o.attributes.push_back({ATTR_PEN_WIDTH, Bytes(zeros, 0)});
      o.attributes.push_back({ATTR_FILL_PATTERN, Bytes(others, 0xFF)});
      objects.push_back(o);
    }
  }
  DrawingStore store;
  for (const DrawingObject& o : objects) store.Add(o);
  EXPECT_EQ(store.count(), objects.size());
  size_t at = 0;
  store.ForEach([&](const ObjectRecords& r, std::string_view name, int line) {
    // Objects must come back in the order they were added. `at()` throws if the store hands out
    // more than were put in; the check after the loop catches fewer.
    const DrawingObject& o = objects.at(at++);
    EXPECT_EQ(r.objectClass, o.objectClass);
    EXPECT_EQ(r.variant, o.variant);
    EXPECT_EQ(r.hasData, o.hasData);
    EXPECT_EQ(name, o.name);
    EXPECT_EQ(line, o.line);
    EXPECT_EQ(Bytes(r.data, r.data + r.dataSize), o.data);
    EXPECT_EQ(r.attributeCount, 2);
    // The store keeps attribute records end to end with nothing between them.
    Bytes both = o.attributes[0].record;
    both.insert(both.end(), o.attributes[1].record.begin(), o.attributes[1].record.end());
    EXPECT_EQ(Bytes(r.attributes, r.attributes + r.attributesSize), both);
    // The directory: each record's type and offset.
    EXPECT_EQ(r.directory[0], ATTR_PEN_WIDTH);
    EXPECT_EQ(r.directory[8], ATTR_FILL_PATTERN);
    // A directory row is 8 bytes, a type and an offset, both little-endian, so byte 12 is the low
    // byte of the second row's offset. That offset equals the first record's size: for 300 the low
    // byte is 44. The cast cuts the expected size to the same byte.
    EXPECT_EQ(r.directory[12], static_cast<uint8_t>(o.attributes[0].record.size()));
    return true;
  });
  EXPECT_EQ(at, objects.size());
}

TEST(DrawingExportCommand, WritesTheMetafileAndReportsEachStep) {
  testsupport::TempDir dir;
  const std::string drawing = dir.File("d.txt");
  const std::string output = dir.File("out.cgm");
  const std::string text = "picture 0 0 320 180\nrect 10 10 100 100 fill=#ff0000\nbegincrop 0 0 1 1\n";
  ASSERT_TRUE(testsupport::WriteFileBytes(drawing, std::vector<uint8_t>(text.begin(), text.end())));
  // The second object is one the translator does not convert. That is reported on its own line and
  // does not make the export fail, so the exit code is still 0.
  const testsupport::HostRun run = testsupport::RunFilterhost({"export", Cgmexport(), drawing, output});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(testsupport::HasLine(run.out, "object 1 of 2: rect (line 2): success")) << run.out;
  EXPECT_TRUE(testsupport::HasLine(run.out, "object 2 of 2: begincrop (line 3): not converted")) << run.out;
  EXPECT_TRUE(testsupport::HasLine(run.out, "end:          success")) << run.out;
  // Each step's line comes when its request is made: version and begin
  // before the objects, end after them.
  const size_t version = run.out.find("\nversion:      2\n"), begin = run.out.find("\nbegin:        success\n"),
               first = run.out.find("\nobject 1 of 2"), end = run.out.find("\nend:");
  EXPECT_TRUE(version < begin && begin < first && first < end) << run.out;
  const auto bytes = testsupport::ReadFileBytes(output);
  // The checks below index from both ends, so a shorter file has to stop the test here.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0x00);
  // A CGM binary element starts with a 16-bit word holding class, element number and parameter
  // length. 0x0028 is class 0, element 1, with 8 bytes: the count byte and the 7 letters of the
  // name. The closing 0x0040 is element 2 with none.
  EXPECT_EQ(bytes[1], 0x28);  // BEGIN METAFILE "CGMFILE"
  EXPECT_EQ(bytes[bytes.size() - 2], 0x00);
  EXPECT_EQ(bytes[bytes.size() - 1], 0x40);  // END METAFILE
  // Nothing is left beside the output.
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()), std::vector<std::string>({"d.txt", "out.cgm"}));
}

// The host unloads cgmexport, and with it the USER stand-in whose window
// class the export registered, before it exits: in a sanitizer build
// LeakSanitizer must find nothing of either left behind.
TEST(DrawingExportCommand, UnloadingTheModuleLeavesNothingBehind) {
#if !defined(__SANITIZE_ADDRESS__)
  // GTEST_SKIP returns from the test, so without the sanitizer macro nothing below it runs.
  GTEST_SKIP() << "not a sanitizer build";
#endif
  testsupport::TempDir dir;
  const std::string drawing = dir.File("d.txt");
  const std::string text = "picture 0 0 100 100\noval 10 10 90 60 fill=#ff0000\n";
  ASSERT_TRUE(testsupport::WriteFileBytes(drawing, std::vector<uint8_t>(text.begin(), text.end())));
  const char* before = getenv("ASAN_OPTIONS");
  // Copied because the setenv below may make the pointer from getenv invalid. Afterwards `before`
  // is used only to tell whether the variable was set at all.
  const std::string saved = before != nullptr ? before : "";
  // Leak detection is switched on for this run whatever the caller's options say; the last
  // argument makes setenv replace an existing value.
  setenv("ASAN_OPTIONS", "detect_leaks=1", 1);
  const testsupport::HostRun run = testsupport::RunFilterhost({"export", Cgmexport(), drawing, dir.File("o.cgm")});
  if (before != nullptr) {
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  } else {
    // A variable that was not set is removed again, not left empty, so later tests see the
    // environment as it was.
    unsetenv("ASAN_OPTIONS");
  }
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("LeakSanitizer"), std::string::npos) << run.err;
}

// A disk that fills part way: every object after the failed write fails the
// same way, which is said once, with the count, not once an object.
TEST(DrawingExportCommand, AFailedWriteIsReportedOnce) {
  testsupport::TempDir dir;
  const std::string drawing = dir.File("d.txt");
  // Attributes are written once while they hold, so a rectangle costs only
  // its own element: enough of them to pass the limit well before the end.
  const int total = 1000;
  std::string text = "picture 0 0 1000 1000\n";
  for (int i = 0; i < total; ++i) text += "rect 10 10 100 100 fill=#ff0000\n";
  // The description must be written before the limit is set: at 32 bytes a line it is over 32000
  // bytes long, itself well past 4096.
  ASSERT_TRUE(testsupport::WriteFileBytes(drawing, std::vector<uint8_t>(text.begin(), text.end())));
  testsupport::HostRun run;
  {
    // The inner block keeps the limit in force for the export alone; `run` is declared outside it
    // so that the output can still be checked afterwards.
    testsupport::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    run = testsupport::RunFilterhost({"export", Cgmexport(), drawing, dir.File("out.cgm")});
  }
  EXPECT_EQ(run.exitCode, 6) << run.err;
  const size_t first = run.out.find(": element not written\n");
  ASSERT_NE(first, std::string::npos) << run.out;
  // Goes back from the message to the start of its line; 8 is the length of "\nobject ", so `of`
  // is where the object's number begins. atoi stops at the space after it.
  const size_t of = run.out.rfind("\nobject ", first) + 8;
  const int failed = atoi(run.out.c_str() + of);
  // The write must fail part way: at least one object before it succeeded, and at least one is
  // left after it for the summary line.
  ASSERT_GT(failed, 1);
  ASSERT_LT(failed, total);
  // Worked out from the number just read, as the exact object at which the limit strikes is not
  // fixed here. If object 400 failed, the line reads "objects 401 to 1000 of 1000: element not
  // written (600 objects)".
  const std::string rest = "objects " + std::to_string(failed + 1) + " to " + std::to_string(total) + " of " +
                           std::to_string(total) + ": element not written (" + std::to_string(total - failed) +
                           " objects)";
  EXPECT_TRUE(testsupport::HasLine(run.out, rest)) << run.out;
  // Said for the first object that failed and for the rest: twice in all.
  size_t said = 0;
  for (size_t at = run.out.find("element not written"); at != std::string::npos;
       at = run.out.find("element not written", at + 1))
    ++said;
  EXPECT_EQ(said, 2u) << run.out;
}

TEST(DrawingExportCommand, FailuresSayWhyAndKeepAnExistingOutput) {
  testsupport::TempDir dir;
  const std::string good = dir.File("good.txt"), bad = dir.File("bad.txt"), output = dir.File("keep.cgm");
  const std::string turned = dir.File("turned.txt");
  // The bad line comes after a good rectangle, so the test would notice if objects were exported
  // while the description was still being read.
  const std::string goodText = "picture 0 0 10 10\n", badText = "picture 0 0 10 10\nrect 1 2 3 4\nblob 1 2 3 4\n";
  const std::string turnedText = "picture 1600 900 0 0\nrect 0 0 100 100\n";
  ASSERT_TRUE(testsupport::WriteFileBytes(good, std::vector<uint8_t>(goodText.begin(), goodText.end())));
  ASSERT_TRUE(testsupport::WriteFileBytes(bad, std::vector<uint8_t>(badText.begin(), badText.end())));
  ASSERT_TRUE(testsupport::WriteFileBytes(turned, std::vector<uint8_t>(turnedText.begin(), turnedText.end())));
  // Known contents, so that any write to the existing output shows up after each case.
  ASSERT_TRUE(testsupport::WriteFileBytes(output, {'o', 'l', 'd'}));
  struct Case {
    std::vector<std::string> args;
    // The table expects 8 for a description that is refused, 7 for a file that cannot be read or
    // created, and 2 for a wrong command line.
    int exitCode;
    std::string message;
  } cases[] = {
      {{"export", Cgmexport(), bad, output}, 8, "bad.txt: line 3: unknown object 'blob'"},
      {{"export", Cgmexport(), turned, output}, 8, "turned.txt: line 1: the picture's right (0) is left of its left"},
      {{"export", Cgmexport(), dir.File("missing.txt"), output}, 7, "cannot read drawing"},
      {{"export", Cgmexport(), good}, 2, "usage:"},
      {{"export", Cgmexport(), good, output, "--fast"}, 2, "unknown option --fast"},
      {{"export", Cgmexport(), good, dir.File("no/such/dir/x.cgm")}, 7, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const testsupport::HostRun run = testsupport::RunFilterhost(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    // Reasons go to the error stream, while the progress lines checked next go to standard output.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The whole description is read before any object reaches the translator.
    EXPECT_EQ(run.out.find("object 1 of"), std::string::npos) << run.out;
    // This holds for the output in a missing directory too, so an output that cannot be created is
    // also found out before the translator is loaded.
    EXPECT_EQ(run.out.find("library:"), std::string::npos) << run.out;  // nor is the translator loaded
    EXPECT_EQ(testsupport::ReadFileBytes(output), std::vector<uint8_t>({'o', 'l', 'd'}));
  }
  // Just the four files made above: no case leaves a partial output or creates the missing
  // directory.
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()), std::vector<std::string>({"bad.txt", "good.txt", "keep.cgm", "turned.txt"}));
}

}  // namespace
