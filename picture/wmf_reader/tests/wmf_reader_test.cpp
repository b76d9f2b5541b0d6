// The metafile reader's driver: signatures and headers, the record loop and
// its bounds, progress, the window mapping, and real metafiles.
#include "picture/wmf_reader/wmf_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/entry/options.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "testsupport/corpus.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"
#include "picture/curves/transform.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace ts = testsupport;

namespace {

using ts::ReadWmfSymbols;
using ts::WmfRead;

// The smallest useful metafile: one Rectangle, with or without a placeable header. Its callers
// look at codes, headers and the symbol's type, not at the box.
std::vector<uint8_t> RectangleFile(bool placeable) {
  ts::WmfBuilder wmf;
  wmf.placeable = placeable;
  // Left, top, right, bottom and units per inch. They matter only when the placeable header is
  // written: a plain file reads back with 0 units per inch.
  wmf.frame = {0, 0, 100, 50, 1440};
  ts::AddWords(wmf, 0x041B, {10, 20, 50, 80});
  return ts::BuildWmf(wmf);
}

// ---- signature and headers -------------------------------------------------

TEST(WmfHeaders, ErrorCodes) {
  std::vector<uint8_t> badSizePlaceable = RectangleFile(true);
  // The field counts words and is 9 for the 18-byte header. It starts two bytes in, after the 22
  // bytes of the placeable header.
  badSizePlaceable[22 + 2] = 10;  // the standard header's size field
  std::vector<uint8_t> badSizePlain = RectangleFile(false);
  badSizePlain[2] = 10;
  std::vector<uint8_t> badVersion = RectangleFile(false);
  badVersion[4] = 0x00;
  badVersion[5] = 0x02;  // 0x0200
  // BuildWmf gets false for this one below, which leaves out the end record: the reader takes the
  // rectangle and then runs out of file.
  ts::WmfBuilder noEnd;
  ts::AddWords(noEnd, 0x041B, {10, 20, 50, 80});
  // The key, lowest byte first, and six more bytes: 10 of the header's 22.
  std::vector<uint8_t> placeableOnly = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> truncatedHeader = RectangleFile(false);
  // 12 of the 18 bytes of a standard header.
  truncatedHeader.resize(12);

  // The same wrong header size gives two codes. After a placeable key the file is already known as
  // a metafile, so its format is bad; without the key the standard header is itself the signature,
  // and the file is no metafile at all.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t code;
  } cases[] = {
      {"empty file", {}, ERR_READ},
      {"placeable, header size 10", badSizePlaceable, ERR_BAD_FORMAT},
      {"no placeable, header size 10", badSizePlain, ERR_NOT_METAFILE},
      {"version 0x0200", badVersion, ERR_NOT_METAFILE},
      {"no end record", ts::BuildWmf(noEnd, false), ERR_READ},
      {"placeable header cut short", placeableOnly, ERR_READ},
      {"standard header cut short", truncatedHeader, ERR_NOT_METAFILE},
      {"plain text", std::vector<uint8_t>(40, 'x'), ERR_NOT_METAFILE},
      {"good, plain", RectangleFile(false), 0},
      {"good, placeable", RectangleFile(true), 0},
  };
  for (const Case& c : cases) {
    WmfRead r = ReadWmfSymbols(c.bytes);
    EXPECT_EQ(r.code, c.code) << c.name;
  }
}

// The length passed in decides, not what lies behind it in memory. A standard header needs all 18
// bytes, so 17 fail although the buffer holds more; the placeable key alone is enough at 4 bytes
// and fails at 3.
TEST(WmfHeaders, SignatureUsesOnlyTheBytesRead) {
  std::vector<uint8_t> file = RectangleFile(false);
  EXPECT_EQ(CheckWmfSignature(file.data(), file.size()), 1);
  EXPECT_EQ(CheckWmfSignature(file.data(), 17), 0);
  uint8_t key[4] = {0xD7, 0xCD, 0xC6, 0x9A};
  EXPECT_EQ(CheckWmfSignature(key, 4), 1);
  EXPECT_EQ(CheckWmfSignature(key, 3), 0);
  for (uint16_t version : {0x0100, 0x0300, 0x030A}) {
    // The version is stored low byte first: 0x030A goes in as 0x0A, 0x03.
    file[4] = version & 0xFF;
    file[5] = version >> 8;
    EXPECT_EQ(CheckWmfSignature(file.data(), 18), 1) << version;
  }
}

TEST(WmfHeaders, PlaceableHeaderIsCopiedForTheWriter) {
  WmfRead r = ReadWmfSymbols(RectangleFile(true));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(placeableHeader.key, WMF_PLACEABLE_KEY);
  EXPECT_EQ(placeableHeader.unitsPerInch, 1440);
  EXPECT_EQ(pictureFrame.right, 100);
  EXPECT_EQ(pictureFrame.bottom, 50);
  // With no window records in the file, the window's extent comes from the placeable frame: 100 -
  // 0 by 50 - 0.
  EXPECT_EQ(windowExt.x, 100);
  EXPECT_EQ(windowExt.y, 50);

  // The plain file is read second on purpose: header, frame and pen divisor are globals, and
  // values left over from the placeable file would show here.
  r = ReadWmfSymbols(RectangleFile(false));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(placeableHeader.key, 0u);
  EXPECT_EQ(placeableHeader.unitsPerInch, 0);
  EXPECT_EQ(pictureFrame.right, 32767);
  EXPECT_EQ(penDivisor, 1);
}

// ---- the record loop ---------------------------------------------------------

TEST(WmfRecords, TableHasEveryRowInOrder) {
  int rows = 0;
  while (WmfRecordTable[rows].handler != nullptr) ++rows;
  // The loop stops at the first row without a handler, so this pins both the number of rows and
  // the place of the closing row. A row added to the table needs WMF_RECORD_ROWS raised with it.
  EXPECT_EQ(rows, WMF_RECORD_ROWS);
  EXPECT_STREQ(WmfRecordTable[WMF_RECORD_ROWS].name, "");
  EXPECT_STREQ(WmfRecordTable[0].name, "EOFwmf");
  EXPECT_STREQ(WmfRecordTable[64].name, "TextOut");
  // The first of two rows with one name wins for its function.
  EXPECT_EQ(FindWmfRecordRow(0x0940)->handler, &MetaDibBitBlt);
  EXPECT_EQ(FindWmfRecordRow(0x0B41)->handler, &MetaDibStretchBlt);
  // A function without a row gives null, which callers must expect; the next test shows such
  // records being stepped over.
  EXPECT_EQ(FindWmfRecordRow(0x1234), nullptr);
}

// Records that draw nothing must still be passed by their stated size. The unknown one is 3 + 5 =
// 8 words; a wrong step would miss the rectangle behind it, the only record here that leaves a
// symbol.
TEST(WmfRecords, EmptyAndUnknownRecordsAreSkipped) {
  ts::WmfBuilder wmf;
  ts::AddRecord(wmf, 0x001E, {});              // SaveDC, 3 words
  ts::AddWords(wmf, 0x0777, {1, 2, 3, 4, 5});  // unknown
  ts::AddWords(wmf, 0x041B, {10, 20, 50, 80});
  WmfRead r = ReadWmfSymbols(ts::BuildWmf(wmf));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.symbols.size(), 1u);
  EXPECT_EQ(r.symbols[0]->type, SYM_RECTANGLE);
}

TEST(WmfRecords, MalformedRecordsEndTheRead) {
  // Writes the size field as given, whatever number of parameter bytes really follows, so the two
  // can disagree.
  auto withRecord = [](uint32_t sizeWords, uint16_t function, size_t paramBytes) {
    ts::WmfBuilder wmf;
    ts::PutLE32(wmf.records, sizeWords);
    ts::PutLE16(wmf.records, function);
    wmf.records.insert(wmf.records.end(), paramBytes, 0);
    // No end record is added. A reader that stepped over the bad record would run out of file and
    // answer ERR_READ, not the ERR_BAD_FORMAT most rows ask for.
    return ts::BuildWmf(wmf, false);
  };
  // Sizes are in words and include the 3-word head. "Past the end" claims 400 bytes where 14
  // exist; the huge size, doubled in 32 bits, would wrap round to 0xFFFFFFFE; the short Rectangle
  // has 5 - 3 = 2 parameter words.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t code;
  } cases[] = {
      {"size 0", withRecord(0, 0x041B, 8), ERR_BAD_FORMAT},
      {"size 2", withRecord(2, 0x041B, 8), ERR_BAD_FORMAT},
      {"past the end", withRecord(200, 0x041B, 8), ERR_BAD_FORMAT},
      {"huge size", withRecord(0xFFFFFFFF, 0x041B, 8), ERR_BAD_FORMAT},
      // A bitmap record smaller than its fixed part would never move on.
      {"StretchDIBits below its fixed part", withRecord(5, 0x0F43, 4), ERR_BAD_FORMAT},
      {"DibBitBlt below its fixed part", withRecord(3, 0x0940, 0), ERR_BAD_FORMAT},
      // A rectangle with two of its four words.
      {"Rectangle short", withRecord(5, 0x041B, 4), ERR_BAD_FORMAT},
      {"record head cut", std::vector<uint8_t>(), ERR_READ},
  };
  // Row 7, the last, takes two steps to build and is filled in here: a whole SaveDC, then 3 bytes
  // of the next 6-byte head. Rows added to the table must go after it, or this index must move
  // too.
  cases[7].bytes = withRecord(3, 0x001E, 0);
  cases[7].bytes.resize(cases[7].bytes.size() + 3, 0);  // half a record head
  for (const Case& c : cases) {
    WmfRead r = ReadWmfSymbols(c.bytes);
    EXPECT_EQ(r.code, c.code) << c.name;
  }
}

// ---- progress ------------------------------------------------------------------

std::vector<uint32_t> gReports;
// The progress value to cancel at. -1 lies outside the 0 to 50 the tests ask for, so it cancels
// nothing.
int16_t gCancelAt = -1;

// Notes the value before it answers, so the report that cancels is in gReports too. 77 is just a
// recognisable non-zero answer, which the read must hand back as its code.
int16_t __attribute__((stdcall)) RecordProgress(uint32_t value) {
  gReports.push_back(value);
  return static_cast<int16_t>(value) == gCancelAt ? 77 : 0;
}

class WmfProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    options_ = FilterOptions{};
    // The hook is kept as a 32-bit number, so the address survives the cast only where pointers
    // have 32 bits.
    options_.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&RecordProgress));
    options_.progressStart = 0;
    // Progress runs from 0 to 50 over the file, so a position p in 10000 bytes reports p * 50 /
    // 10000, rounded down.
    options_.progressEnd = 50;
    // The global points into this test object, so TearDown has to clear it before the object goes
    // away.
    gOptions = &options_;
    gReports.clear();
    gCancelAt = -1;
  }
  void TearDown() override { gOptions = nullptr; }

  // A file of exactly 10000 bytes whose first record ends at byte 5000.
  static std::vector<uint8_t> TenThousandBytes() {
    ts::WmfBuilder wmf;
    // The 18-byte header and the record's own 6-byte head leave 4976 parameter bytes up to byte
    // 5000.
    ts::AddRecord(wmf, 0x0777, std::vector<uint8_t>(5000 - 18 - 6, 0));  // ends at 5000
    ts::AddRecord(wmf, 0x001E, {});                                      // ends at 5006: still 25
    // Takes off this record's head and the 6-byte end record, which leaves 4982 parameter bytes:
    // the record ends at 9994 and the file at 10000.
    ts::AddRecord(wmf, 0x0777, std::vector<uint8_t>(10000 - 5006 - 6 - 6, 0));
    std::vector<uint8_t> bytes = ts::BuildWmf(wmf);
    // The expected reports are worked out from this size, so a change in what BuildWmf writes must
    // show here first.
    EXPECT_EQ(bytes.size(), 10000u);
    return bytes;
  }

  FilterOptions options_;
};

TEST_F(WmfProgress, ReportsEachNewValueAndTheEnd) {
  WmfRead r = ReadWmfSymbols(TenThousandBytes());
  ASSERT_EQ(r.code, 0);
  // Byte 5000 gives 25. Byte 5006 gives 25 again and is not repeated. Byte 9994 gives 49.97, cut
  // to 49, and the finished read reports the end value 50.
  EXPECT_EQ(gReports, (std::vector<uint32_t>{25, 49, 50}));
}

TEST_F(WmfProgress, NonZeroAnswerCancels) {
  gCancelAt = 25;
  WmfRead r = ReadWmfSymbols(TenThousandBytes());
  EXPECT_EQ(r.code, 77);
  EXPECT_EQ(gReports, (std::vector<uint32_t>{25}));  // no end report after a failure
}

// ---- window mapping ------------------------------------------------------------

struct MappingCase {
  const char* name;
  // The window as its records give it: origin, then extent. A negative extent turns that axis
  // round.
  int16_t orgX, orgY, extX, extY;
  int16_t left, top, right, bottom;  // the Rectangle record's box
  // What gOrientation must hold after the read: 0 for no axis turned, 1 for y, 2 for both, 3 for
  // x.
  int16_t orientation;
  // The symbol's frame, with left below right and top below bottom even where the record's box
  // runs the other way.
  SymbolRect expected;
};

// One window throughout: the shapes keep the window's own coordinates,
// origin included, whichever way its axes run (the writer turns them over
// within the frame).
const MappingCase kOrientationCases[] = {
    {"x right, y down", 100, 200, 1000, 500, 110, 220, 130, 240, 0, {110, 220, 130, 240}},
    {"y up", 100, 200, 1000, -500, 110, 190, 130, 170, 1, {110, 170, 130, 190}},
    {"x left, y up", 100, 200, -1000, -500, 110, 190, 130, 170, 2, {110, 170, 130, 190}},
    {"x left", 100, 200, -1000, 500, 110, 220, 130, 240, 3, {110, 220, 130, 240}},
};

// SetWindowOrg, SetWindowExt, then the case's Rectangle.
std::vector<uint8_t> MappingFile(const MappingCase& c) {
  ts::WmfBuilder wmf;
  // Window records store y before x, and a rectangle its corners from bottom to left, the reverse
  // of the order in which the sides are usually named.
  ts::AddWords(wmf, 0x020B, {c.orgY, c.orgX});
  ts::AddWords(wmf, 0x020C, {c.extY, c.extX});
  ts::AddWords(wmf, 0x041B, {c.bottom, c.right, c.top, c.left});
  return ts::BuildWmf(wmf);
}

// In the "y up" case the box has top 190 and bottom 170. The values stay as they are and only
// change places, so the frame runs from 170 to 190; the direction itself is kept in gOrientation.
TEST(WmfMapping, FourOrientations) {
  for (const MappingCase& c : kOrientationCases) {
    WmfRead r = ReadWmfSymbols(MappingFile(c));
    ASSERT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(gOrientation, c.orientation) << c.name;
    ASSERT_EQ(r.symbols.size(), 1u);
    const SymbolRect& f = r.symbols[0]->frame;
    EXPECT_EQ(f.left, c.expected.left) << c.name;
    EXPECT_EQ(f.top, c.expected.top) << c.name;
    EXPECT_EQ(f.right, c.expected.right) << c.name;
    // The picture's own frame is ordered in the same way: for "y up" the window starts at 200 and
    // has extent -500, so it covers -300 to 200.
    EXPECT_EQ(f.bottom, c.expected.bottom) << c.name;
    // The frame the writer gets is ordered whatever the orientation.
    EXPECT_LE(pictureFrame.left, pictureFrame.right) << c.name;
    EXPECT_LE(pictureFrame.top, pictureFrame.bottom) << c.name;
  }
}

// MapWmfRect from the current window into the picture window: x' = px +
// pw (x - wx) / ex and y' = py + ph (y - wy) / ey, truncated toward zero and
// cut to 16 bits, in every orientation.
TEST(WmfMapping, MapWmfRectTable) {
  struct Case {
    const char* name;
    int32_t px, py, pw, ph;  // windowOrg, windowExt
    int16_t wx, wy, ex, ey;  // the current window
    WmfRect in, out;
  };
  // Two rows worked through. "Scaled": left is 100 + 1000 * 50 / 500 = 200 and top is 200 + 600 *
  // 30 / 300 = 260. "Cut to 16 bits": 30000 + 5000 = 35000 does not fit and comes out as 35000 -
  // 65536 = -30536.
  const Case cases[] = {
      {"down, origin 0", 0, 0, 1000, 600, 0, 0, 1000, 600, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"down, origin", 100, 200, 1000, 600, 100, 200, 1000, 600, {110, 220, 130, 240}, {110, 220, 130, 240}},
      {"up, origin 0", 0, 0, 1000, -600, 0, 0, 1000, -600, {10, -20, 30, -40}, {10, -20, 30, -40}},
      {"up, origin", 0, 600, 1000, -600, 0, 600, 1000, -600, {10, 580, 30, 560}, {10, 580, 30, 560}},
      {"left, origin 0", 0, 0, -1000, 600, 0, 0, -1000, 600, {-10, 20, -30, 40}, {-10, 20, -30, 40}},
      {"left, origin", 1000, 0, -1000, 600, 1000, 0, -1000, 600, {990, 20, 970, 40}, {990, 20, 970, 40}},
      {"left and up, origin 0", 0, 0, -1000, -600, 0, 0, -1000, -600, {-10, -20, -30, -40}, {-10, -20, -30, -40}},
      {"left and up, origin", 1000, 600, -1000, -600, 1000, 600, -1000, -600, {990, 580, 970, 560},
       {990, 580, 970, 560}},
      // A later window of half the size, at origin 0.
      {"scaled", 100, 200, 1000, 600, 0, 0, 500, 300, {50, 30, 250, 150}, {200, 260, 600, 500}},
      // A later window running down inside a picture running up: 20 units
      // below the top is 580 in the picture's units.
      {"turned against the picture", 0, 600, 1000, -600, 0, 0, 1000, 600, {10, 20, 30, 40}, {10, 580, 30, 560}},
      {"left inside a picture running right", 0, 0, 1000, 600, 1000, 0, -1000, 600, {990, 20, 970, 40},
       {10, 20, 30, 40}},
      {"truncated toward zero", 0, 0, 1000, -600, 0, 0, 3, 7, {1, 1, 2, 2}, {333, -85, 666, -171}},
      {"extent 0 maps at scale 1", 100, 200, 0, 0, 100, 200, 0, 0, {110, 220, 130, 240}, {110, 220, 130, 240}},
      {"cut to 16 bits", 30000, 0, 1000, 600, 0, 0, 1000, 600, {5000, 0, 0, 0}, {-30536, 0, 30000, 0}},
  };
  for (const Case& c : cases) {
    // No file is read here. Both windows are set by hand: windowOrg and windowExt for the picture,
    // gWmf for the window in force when a record is drawn.
    windowOrg = {c.px, c.py};
    windowExt = {c.pw, c.ph};
    gWmf.winOrgX = c.wx;
    gWmf.winOrgY = c.wy;
    gWmf.winExtX = c.ex;
    gWmf.winExtY = c.ey;
    // The mapping works in place, so a copy keeps the table row as it is.
    WmfRect r = c.in;
    MapWmfRect(&r);
    EXPECT_EQ(r.left, c.out.left) << c.name;
    EXPECT_EQ(r.top, c.out.top) << c.name;
    EXPECT_EQ(r.right, c.out.right) << c.name;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.name;
  }
  // The loop leaves hand-set windows in globals that outlive this test, so the reader's state is
  // set up anew.
  InitWmfReader();
}

// The frame the writer mirrors in is the picture window, also when a
// placeable header's corner is the window's origin.
TEST(WmfMapping, FrameIsThePictureWindow) {
  struct Case {
    const char* name;
    bool placeable;
    bool originFirst;
    WmfRect expected;  // pictureFrame after the read (ordered)
    int16_t orientation;
  };
  // Origin (100, 200) with extent (1000, -600) covers x from 100 to 1100 and y from 200 down to
  // -400, listed in order. In the last row the corner (-50, -30) stands in for the origin, so y
  // runs from -30 down to -630.
  const Case cases[] = {
      {"origin, then extent", false, true, {100, -400, 1100, 200}, 1},
      {"extent, then origin", false, false, {100, -400, 1100, 200}, 1},
      {"placeable corner, extent only", true, false, {-50, -630, 950, -30}, 1},
  };
  for (const Case& c : cases) {
    ts::WmfBuilder wmf;
    if (c.placeable) {
      wmf.placeable = true;
      wmf.frame = {-50, -30, 950, 570, 288};
      // No origin record follows: the header's corner has to serve as one. The negative y extent
      // turns the axis against the header's own frame.
      ts::AddWords(wmf, 0x020C, {-600, 1000});
    } else if (c.originFirst) {
      ts::AddWords(wmf, 0x020B, {200, 100});
      ts::AddWords(wmf, 0x020C, {-600, 1000});
    } else {
      // The origin arrives after the extent here, and the frame must still come out as in the
      // first case.
      ts::AddWords(wmf, 0x020C, {-600, 1000});
      ts::AddWords(wmf, 0x020B, {200, 100});
    }
    ts::AddWords(wmf, 0x041B, {10, 20, 0, 10});
    WmfRead r = ReadWmfSymbols(ts::BuildWmf(wmf));
    ASSERT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(gOrientation, c.orientation) << c.name;
    EXPECT_EQ(pictureFrame.left, c.expected.left) << c.name;
    EXPECT_EQ(pictureFrame.top, c.expected.top) << c.name;
    EXPECT_EQ(pictureFrame.right, c.expected.right) << c.name;
    EXPECT_EQ(pictureFrame.bottom, c.expected.bottom) << c.name;
  }
}

// The first extent fixes the picture window; the second changes only the current window, from
// which later points are mapped. The pen divisor is the exception and follows the second record.
TEST(WmfMapping, WindowRecordsSetFramePenDivisorOnce) {
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x020C, {5400, 7200});  // SetWindowExt y, x
  ts::AddWords(wmf, 0x020C, {540, 720});
  // Points in a Polyline are stored x first, unlike the parameters of window records: this is
  // (720, 540), the far corner of the second window, and it must land on (7200, 5400), that of the
  // first.
  ts::AddWords(wmf, 0x0325, {1, 720, 540});  // Polyline of one point
  WmfRead r = ReadWmfSymbols(ts::BuildWmf(wmf));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(windowExt.x, 7200);
  EXPECT_EQ(windowExt.y, 5400);
  EXPECT_EQ(pictureFrame.right, 7200);
  EXPECT_EQ(penDivisor, 1);  // from the second record: max(1439/720, 1079/540)
  // The current extent is a tenth of the picture's: points scale by 10.
  ASSERT_EQ(r.symbols.size(), 1u);
  EXPECT_EQ(r.symbols[0]->fill.poly.points[0].x, 7200);
  EXPECT_EQ(r.symbols[0]->fill.poly.points[0].y, 5400);
}

TEST(WmfMapping, PenDivisorFromExtentOrUnitsPerInch) {
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x020C, {5400, 7200});
  EXPECT_EQ(ReadWmfSymbols(ts::BuildWmf(wmf)).code, 0);
  // 7200 / 720 and 5400 / 540 both give 10.
  EXPECT_EQ(penDivisor, 10);

  // The same builder is used again, so the extent record is unchanged and only the header is new.
  // The divisor goes from 10 to 20, so the header's units per inch take precedence; 1440 / 72 is
  // 20.
  wmf.placeable = true;
  wmf.frame = {0, 0, 7200, 5400, 1440};
  EXPECT_EQ(ReadWmfSymbols(ts::BuildWmf(wmf)).code, 0);
  EXPECT_EQ(penDivisor, 20);

  // A pen's width is a length: axes that run the other way divide it as
  // their sizes do.
  for (const auto& [y, x] : {std::pair{-5400, -7200}, std::pair{-5400, 7200}, std::pair{5400, -7200}}) {
    // Records add up in a builder, so each pair of extents needs a new one.
    ts::WmfBuilder flipped;
    ts::AddWords(flipped, 0x020C, {y, x});
    EXPECT_EQ(ReadWmfSymbols(ts::BuildWmf(flipped)).code, 0);
    EXPECT_EQ(penDivisor, 10) << x << "x" << y;
  }
}

// Without a window there is nothing to scale by, so even negative and large coordinates must pass
// through unchanged.
TEST(WmfMapping, NoWindowRecordsKeepsCoordinates) {
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x0325, {2, -5, 7, 30000, -30000});
  WmfRead r = ReadWmfSymbols(ts::BuildWmf(wmf));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.symbols.size(), 1u);
  const SymbolPoint* p = r.symbols[0]->fill.poly.points;
  EXPECT_EQ(p[0].x, -5);
  EXPECT_EQ(p[0].y, 7);
  EXPECT_EQ(p[1].x, 30000);
  EXPECT_EQ(p[1].y, -30000);
}

TEST(WmfMapping, ZeroExtentMapsAtScaleOne) {
  // An origin and no extent, then an explicit extent of 0: nothing divides by 0.
  ts::WmfBuilder wmf;
  // Origin (100, 200), y stored first. Both rectangles lie beyond it and must keep their own
  // coordinates.
  ts::AddWords(wmf, 0x020B, {200, 100});
  ts::AddWords(wmf, 0x041B, {240, 130, 220, 110});
  ts::AddWords(wmf, 0x020C, {0, 0});
  ts::AddWords(wmf, 0x041B, {240, 130, 220, 110});
  ts::AddWords(wmf, 0x0521, {1, 'A', 10, 10});  // text sizes map through the extent too
  WmfRead r = ReadWmfSymbols(ts::BuildWmf(wmf));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.symbols.size(), 3u);
  // Only the two rectangles have their frames compared. The text is there to send a size through
  // the zero extent, and it is enough that it was read and left the third symbol.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(r.symbols[i]->frame.left, 110);
    EXPECT_EQ(r.symbols[i]->frame.top, 220);
    EXPECT_EQ(r.symbols[i]->frame.right, 130);
    EXPECT_EQ(r.symbols[i]->frame.bottom, 240);
  }
}

// The frame is 65535 units wide, more than a signed 16-bit number holds, its units per inch are 0,
// and the extents are as small as 1 and -1. The read must succeed all the same. Only the range of
// the results is checked, not their values.
TEST(WmfMapping, ExtremeValuesStayWithin16Bits) {
  ts::WmfBuilder wmf;
  wmf.placeable = true;
  wmf.frame = {-32768, -32768, 32767, 32767, 0};
  ts::AddWords(wmf, 0x020B, {-32768, -32768});
  ts::AddWords(wmf, 0x020C, {1, 1});
  ts::AddWords(wmf, 0x020C, {-1, 32767});
  ts::AddWords(wmf, 0x041B, {32767, 32767, -32768, -32768});
  WmfRead r = ReadWmfSymbols(ts::BuildWmf(wmf));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.symbols.size(), 1u);
  for (int32_t v : {r.symbols[0]->frame.left, r.symbols[0]->frame.top, r.symbols[0]->frame.right,
                    r.symbols[0]->frame.bottom}) {
    EXPECT_GE(v, -32768);
    EXPECT_LE(v, 32767);
  }
}

// The well-formed fixtures above are metafiles libwmf reads too.
TEST(WmfHeaders, FixturesAreValidForLibwmf) {
  SKIP_WITHOUT_TOOL("wmf2svg");
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"plain", RectangleFile(false)}, {"placeable", RectangleFile(true)}};
  // The orientation cases go through the other library as well, so the extents with negative signs
  // are known to be valid metafiles and not just something this reader accepts.
  for (const MappingCase& c : kOrientationCases) files.emplace_back(c.name, MappingFile(c));
  for (const auto& [name, bytes] : files) {
    std::string errors;
    EXPECT_TRUE(ts::Wmf2SvgAccepts(bytes, &errors)) << name << ": " << errors;
  }
}

// A metafile inside a larger file, read through a handle stream from its
// start offset: the placeable header is found at the stream's start.
TEST(WmfHeaders, ReadsFromAHandleAtAnOffset) {
  ts::TempDir dir;
  // The filler in front holds no metafile key, so a reader that started at byte 0 instead of the
  // given offset would not find a signature.
  std::vector<uint8_t> bytes(512, 0xEE);
  std::vector<uint8_t> wmf = RectangleFile(true);
  bytes.insert(bytes.end(), wmf.begin(), wmf.end());
  std::string path = dir.File("embedded.bin");
  ASSERT_TRUE(ts::WriteFileBytes(path, bytes));
  HandleSpec spec{};
  spec.tag[1] = HANDLE_SPEC_TAG;
  HFILE file = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  spec.handle = file;
  spec.startOffset = 512;
  // StreamOpen is handed the address two bytes into the spec, not its start. The spec and the open
  // file must both last until the stream is closed.
  Stream* stream = StreamOpen(reinterpret_cast<const uint8_t*>(&spec) + 2, nullptr);
  ASSERT_NE(stream, nullptr);
  Symbol* head = nullptr;
  EXPECT_EQ(ReadWmf(stream, &head), 0);
  SymbolListOwner owner(head);
  // The stream is closed before the handle it reads from, which the test opened and closes itself.
  // The symbols are looked at only afterwards, so they must not depend on the stream.
  StreamClose(stream);
  _lclose(file);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->type, SYM_RECTANGLE);
  EXPECT_EQ(placeableHeader.unitsPerInch, 1440);
}

// ---- real metafiles --------------------------------------------------------------

TEST(WmfCorpus, EveryFileReads) {
  const std::string dir = ts::CorpusDir("wmf");
  if (dir.empty()) GTEST_SKIP() << ts::NoCorpus("wmf");
  // The counts are fixed numbers for known files, so a change in how the reader turns records into
  // symbols shows up here even when each file still reads without error.
  struct Expect {
    const char* file;
    // Only symbols of type SYM_POLYGON_CLOSED; rectangles and open lines are not part of the
    // number.
    int polygons;  // closed polygons expected
    int labels;
  } expected[] = {
      {"poi_santa.wmf", 90, 0},
      {"poi_testException2.doc-2.wmf", 32, 11},
      {"tika_testWMF_charset.wmf", 0, 5},
      {"pil_drawing.wmf", 1, 0},
      {"tm_test.wmf", 11, 0},
  };
  for (const Expect& e : expected) {
    std::vector<uint8_t> bytes = ts::ReadFileBytes(dir + "/" + e.file);
    // A missing corpus skips the test, but a file missing from a corpus that is there is a failure
    // and ends it.
    ASSERT_FALSE(bytes.empty()) << e.file;
    WmfRead r = ReadWmfSymbols(bytes);
    EXPECT_EQ(r.code, 0) << e.file;
    int polygons = 0, labels = 0;
    for (const Symbol* s : r.symbols) {
      polygons += s->type == SYM_POLYGON_CLOSED;
      labels += s->type == SYM_LABEL;
    }
    EXPECT_EQ(polygons, e.polygons) << e.file;
    EXPECT_EQ(labels, e.labels) << e.file;
  }
}

}  // namespace
