// The metafile writer's exact output: the headers and opening records, the
// fix-ups, the emitters' records, pen and brush selection, shapes, labels,
// bitmaps, comments and clipping.
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/model/stream.h"
#include "picture/wmf_writer/wmf_emitters.h"
#include "picture/wmf_writer/wmf_writer.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_write_capture.h"

using namespace testsupport;

namespace {

// Fixture that turns a list of symbols into metafile bytes through WriteWmf, so that a test can
// compare them with records spelled out word by word. The picture's box, the options and the
// writer's own state are globals, which is why they are set before each test and put back
// afterwards. Tests look at the whole file, at its records, or at the body between the fixed
// opening and closing records. Symbols passed to Write are gone when it returns.
class WmfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWriterTest(dir_.path());
    // With nothing drawn, this box becomes the frame and the window, so tests with an empty list
    // expect 0,0-200,100.
    pictureBounds = {0, 0, 200, 100};
  }
  void TearDown() override {
    // Tests point gOptions at a FilterOptions on their own stack. Leaving it set would hand the
    // next test a dangling pointer.
    gOptions = nullptr;
    StandInSetMemoryLimit(SIZE_MAX);
  }

  // Writes the list and frees it; the bytes of the metafile.
  std::vector<uint8_t> Write(Symbol* head, int16_t expected = 0) {
    WmfCapture out;
    // A non-fatal check, so the list is freed on the failing path too and the bytes are still
    // returned.
    EXPECT_EQ(WriteWmf(out.stream(), head), expected);
    FreeSymbolList(head);
    return out.Bytes();
  }

  TempDir dir_;
};

// The 17 records that precede any drawing, 131 words in all. Slots 0, 1 and 2 receive the pen,
// brush and font in use, and slots 3, 4 and 5 an identical stock set. Later code selects a stock
// object before it deletes the slot in use. Tests that skip 17 records to reach the body depend on
// this count.
std::vector<uint8_t> OpeningRecords(int32_t orgX, int32_t orgY, int32_t extX, int32_t extY) {
  const std::vector<uint8_t> font = FontRec(0, 0, 0, 350, {0, 0, 0, 0, 0, 0, 1, 0x30}, "");
  // Origin and extent take y before x, as the record format stores them, so the arguments are
  // swapped here.
  return Join({Rec(0x020B, {orgY, orgX}), Rec(0x020C, {extY, extX}), Rec(0x0102, {1}), Rec(0x001E, {}),
               PenRec(0, 1, 0, 0x02000000), Rec(0x012D, {0}), BrushRec(0, 0xFFFFFF, 0), Rec(0x012D, {1}),
               font, Rec(0x012D, {2}), PenRec(0, 1, 0, 0x02000000), Rec(0x012D, {3}),
               BrushRec(0, 0xFFFFFF, 0), Rec(0x012D, {4}), font, Rec(0x012D, {5}), Rec(0x0104, {13})});
}

// Eight records, 31 words: restore the state saved in the opening, delete slots 0 to 5, and end
// the file. The restore comes first so that none of the six objects is still selected from inside
// the saved scope when it is deleted.
std::vector<uint8_t> ClosingRecords() {
  return Join({Rec(0x0127, {-1}), Rec(0x01F0, {0}), Rec(0x01F0, {1}), Rec(0x01F0, {2}), Rec(0x01F0, {3}),
               Rec(0x01F0, {4}), Rec(0x01F0, {5}), Rec(0x0000, {})});
}

// Builds the 22-byte placeable header: key, handle 0, the four edges, units per inch, four
// reserved bytes, then the checksum. This puts the edges at offsets 6, 8, 10 and 12, the units at
// 14 and the checksum at 20, which are the offsets other tests read.
std::vector<uint8_t> Placeable(int16_t l, int16_t t, int16_t r, int16_t b, uint16_t units) {
  Bytes p;
  p.D(WMF_PLACEABLE_KEY).W(0).W(static_cast<uint16_t>(l)).W(static_cast<uint16_t>(t))
      .W(static_cast<uint16_t>(r)).W(static_cast<uint16_t>(b)).W(units).D(0);
  uint16_t sum = 0;
  // The checksum is the XOR of the ten words before it. For 0,0-200,100 at 72 units: 0xCDD7 ^
  // 0x9AC6 = 0x5711, ^ 0xC8 = 0x57D9, ^ 0x64 = 0x57BD, ^ 0x48 = 0x57F5.
  for (int i = 0; i < 10; ++i) sum ^= GetLE16(p.b.data() + 2 * i);
  p.W(sum);
  return p.b;
}

// Builds the 18-byte standard header. Both sizes are in 16-bit words and take 32 bits; the file
// size lies at offset 6, the object count at 10 and the largest record at 12.
std::vector<uint8_t> Header(uint32_t fileWords, uint16_t objects, uint32_t largest) {
  Bytes h;
  h.W(1).W(9).W(0x0300).D(fileWords).W(objects).D(largest).W(0);
  return h.b;
}

TEST_F(WmfWriterTest, EmptyPictureIsExact) {
  const std::vector<uint8_t> file = Write(nullptr);
  const std::vector<uint8_t> expected =
      Join({Placeable(0, 0, 200, 100, 72), Header(171, 6, 28), OpeningRecords(0, 0, 200, 100),
            ClosingRecords()});
  // The standard header's 9 words, the opening's 131 and the closing's 31 make 171. The placeable
  // header adds 11 words that the file size field does not count, giving 182 words or 364 bytes.
  ASSERT_EQ(file.size(), 182u * 2);
  EXPECT_EQ(file, expected);
  // The two headers as literal bytes: key, frame 0,0-200,100, 72 units per
  // inch, checksum 0x57F5; then type 1, 9 words, version 0x0300, 171 words,
  // 6 objects, largest record 28.
  const std::vector<uint8_t> headers = {
      0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x64, 0x00,
      0x48, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF5, 0x57, 0x01, 0x00, 0x09, 0x00, 0x00, 0x03,
      0xAB, 0x00, 0x00, 0x00, 0x06, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x00};
  // The literal bytes check the helpers as well: Placeable and Header could otherwise share a
  // mistake with the writer and still compare equal.
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 40), headers);
}

TEST_F(WmfWriterTest, WithoutPlaceableHeaderTheFileSizeCountsEveryWord) {
  FilterOptions options{};
  options.flags = OPT_NO_PLACEABLE;
  gOptions = &options;
  const std::vector<uint8_t> file = Write(nullptr);
  // The standard header is the same as with the placeable one in front: 171 never included those
  // 11 words, so dropping them changes no field.
  EXPECT_EQ(file, Join({Header(171, 6, 28), OpeningRecords(0, 0, 200, 100), ClosingRecords()}));
}

TEST_F(WmfWriterTest, UnitsPerInchLabelThePlaceableHeader) {
  FilterOptions options{};
  options.wmfUnitsPerInch = 1440;
  gOptions = &options;
  std::vector<uint8_t> file = Write(nullptr);
  EXPECT_EQ(GetLE16(file.data() + 14), 1440);
  EXPECT_EQ(GetLE16(file.data() + 20), PlaceableChecksum(file.data()));
  // Zero means unset, and the writer falls back to 72. The options are read afresh by each write,
  // so changing the struct between writes is enough.
  options.wmfUnitsPerInch = 0;
  file = Write(nullptr);
  EXPECT_EQ(GetLE16(file.data() + 14), 72);
}

// The placeable frame and the window records follow the drawn box as it
// is, above and left of the origin too, cut to 16 bits.
TEST_F(WmfWriterTest, BoundsGoIntoThePlaceableFrameAndTheWindow) {
  // The rows cover a box grown by its pen, an empty list, a box that replaces the starting bounds,
  // and edges beyond 16 bits. In the first, a pen of 2 moves 10,20,110,70 out by 2 on each side to
  // 8,18,112,72. In the last, 40000 and 70000 both end as 32767 and are not wrapped.
  struct Case {
    SymbolRect start;     // pictureBounds before the write
    SymbolRect rect;      // one rectangle, or none when empty
    int16_t penWidth;
    int16_t l, t, r, b;   // the placeable frame written
  } const cases[] = {
      {{0, 0, 200, 100}, {10, 20, 110, 70}, 2, 8, 18, 112, 72},
      {{-50, -30, 10, 20}, {0, 0, 0, 0}, 0, -50, -30, 10, 20},
      {{0, 0, 1, 1}, {-40, -90, -10, -20}, 0, -40, -90, -10, -20},
      {{0, 0, 1, 1}, {0, 5, 40000, 70000}, 1, -1, 4, 32767, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.l);
    pictureBounds = c.start;
    Symbol* s = nullptr;
    // A row whose left and right are both 0 draws nothing, so the frame must come from the
    // starting bounds.
    if (c.rect.right != 0 || c.rect.left != 0) {
      s = BoxSymbol(SYM_RECTANGLE, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
      s->penWidth = c.penWidth;
    }
    const std::vector<uint8_t> file = Write(s);
    // Stops before the fixed offsets below are read from a file too short to hold them.
    ASSERT_GT(file.size(), 64u);
    EXPECT_EQ(static_cast<int16_t>(GetLE16(file.data() + 6)), c.l);
    EXPECT_EQ(static_cast<int16_t>(GetLE16(file.data() + 8)), c.t);
    EXPECT_EQ(static_cast<int16_t>(GetLE16(file.data() + 10)), c.r);
    EXPECT_EQ(static_cast<int16_t>(GetLE16(file.data() + 12)), c.b);
    EXPECT_EQ(GetLE16(file.data() + 20), PlaceableChecksum(file.data()));
    const std::vector<WrittenRecord> records = RecordsOf(file);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].bytes, Rec(0x020B, {c.t, c.l}));
    // The extent is the box's size, cut to 16 bits like the frame.
    const SymbolRect& box = pictureBounds;
    // The writer leaves the box it worked out in pictureBounds, uncut. For the last row that is -1
    // to 40001, a width of 40002 that is cut to 32767. The subtraction is done in 64 bits so it
    // cannot overflow before the cut.
    const int32_t extX = static_cast<int32_t>(std::min<int64_t>(32767, int64_t{box.right} - box.left));
    const int32_t extY = static_cast<int32_t>(std::min<int64_t>(32767, int64_t{box.bottom} - box.top));
    EXPECT_EQ(records[1].bytes, Rec(0x020C, {extY, extX}));
  }
}

// The rectangle between the two clips reaches 600, yet the frame ends at 60 and 70. A shape that
// follows a clip therefore does not widen the box, while the second clip's own frame still counts
// and moves the left edge to -10.
TEST_F(WmfWriterTest, ABitmapFrameCountsOneUnitLargerAndClipsStopGrowth) {
  Symbol* clip1 = AllocSymbol(SYM_CLIP);
  clip1->frame = {0, 0, 50, 50};
  Symbol* far = BoxSymbol(SYM_RECTANGLE, 500, 500, 600, 600);
  far->penWidth = 0;
  Symbol* clip2 = AllocSymbol(SYM_CLIP);
  clip2->frame = {-10, 0, 60, 70};
  const std::vector<uint8_t> file = Write(Chain({clip1, far, clip2}));
  EXPECT_EQ(static_cast<int16_t>(GetLE16(file.data() + 6)), -10);
  EXPECT_EQ(GetLE16(file.data() + 10), 60);
  EXPECT_EQ(GetLE16(file.data() + 12), 70);
}

// The frame's right edge is 300 although the only member ends at 20, so a group is measured by its
// own frame.
TEST_F(WmfWriterTest, GroupsCountByTheirFrameAndArePoppedAfterTheirMembers) {
  Symbol* group = AllocSymbol(SYM_COMPOSITE);
  group->frame = {0, 0, 300, 300};
  group->children = BoxSymbol(SYM_RECTANGLE, 10, 10, 20, 20);
  // Path groups the readers never make are walked and popped like the others.
  Symbol* clipPaths = nullptr;
  for (int i = 0; i < 20; ++i) {
    Symbol* p = AllocSymbol(i % 2 == 0 ? SYM_CLIP_PATH : SYM_TILED_PATH);
    // Each new group is put at the head, so the two kinds alternate as siblings and none is nested
    // in another. Each must be popped before the next one is walked.
    p->next = clipPaths;
    clipPaths = p;
  }
  group->next = clipPaths;
  const std::vector<uint8_t> file = Write(group);
  EXPECT_EQ(GetLE16(file.data() + 10), 300);
  // A top of -1 is an empty stack. The stacks are globals, so an entry left behind would carry
  // over into the next write.
  EXPECT_EQ(gComp.top, -1);
  EXPECT_EQ(gPath.top, -1);
}

TEST_F(WmfWriterTest, NestingBeyondTheGroupStacksIsRefused) {
  Symbol* outer = AllocSymbol(SYM_COMPOSITE);
  Symbol* inner = outer;
  // Together with the outer group this makes GROUP_STACK_SIZE + 1 levels, one more than the stack
  // can hold.
  for (int i = 0; i < GROUP_STACK_SIZE; ++i) {
    inner->children = AllocSymbol(SYM_COMPOSITE);
    inner = inner->children;
  }
  Write(outer, ERR_BAD_FORMAT);
  // The refusal must unwind the groups already pushed, not just return the error.
  EXPECT_EQ(gComp.top, -1);
}

// ---- emitters --------------------------------------------------------------------

TEST_F(WmfWriterTest, EmittersWriteTheirRecords) {
  WmfLogFont times = DefaultWmfFont();
  // Sixteen bytes are the fifteen letters and spaces plus the terminating zero.
  memcpy(times.faceName, "Times New Roman", 16);
  // Each row runs one emitter by itself and gives its exact record. Points and sizes go out y
  // first, so MoveTo(1, 5) stores 5, 1. The polygon is the exception, with its count followed by
  // x, y pairs. Text and background colours get 0x02 as their high byte, and a pen colour of
  // 0x01000000 loses its own high byte first. SelectAndDelete(1, 3) selects slot 1 + 3 = 4 before
  // it deletes slot 1, because a selected object must not be deleted.
  struct Case {
    const char* name;
    std::function<int16_t()> emit;
    std::vector<uint8_t> bytes;
  } const cases[] = {
      {"SelectObject", [] { return EmitSelectObject(4); }, Rec(0x012D, {4})},
      {"DeleteObject", [] { return EmitDeleteObject(6); }, Rec(0x01F0, {6})},
      {"SetBkColor", [] { return EmitSetBkColor(0x00FF00); }, Bytes().D(5).W(0x0201).D(0x0200FF00).b},
      {"SetTextColor", [] { return EmitSetTextColor(0x123456); }, Bytes().D(5).W(0x0209).D(0x02123456).b},
      {"SetBkMode", [] { return EmitSetBkMode(2); }, Rec(0x0102, {2})},
      {"SetTextAlign 5", [] { return EmitSetTextAlign(5); }, Rec(0x012E, {6})},
      {"SetTextAlign 9", [] { return EmitSetTextAlign(9); }, Rec(0x012E, {14})},
      {"SetTextAlign 10", [] { return EmitSetTextAlign(10); }, Rec(0x012E, {10})},
      {"SetTextAlign 12", [] { return EmitSetTextAlign(12); }, Rec(0x012E, {12})},
      {"SetWindowOrg", [] { return EmitSetWindowOrg(3, 4); }, Rec(0x020B, {4, 3})},
      {"SetWindowExt", [] { return EmitSetWindowExt(300, 400); }, Rec(0x020C, {400, 300})},
      {"brush", [] { return EmitCreateBrushIndirect(0, 0x00FF00, 0, 1); },
       Join({BrushRec(0, 0x00FF00, 0), Rec(0x012D, {1})})},
      {"brush above 0xFFFFFF", [] { return EmitCreateBrushIndirect(2, 0x01000000, 3, 1); },
       Join({BrushRec(2, 0, 3), Rec(0x012D, {1})})},
      {"pen", [] { return EmitCreatePenIndirect(0, 2, 0, 0x01000000, 0); },
       Join({PenRec(0, 2, 0, 0x02000000), Rec(0x012D, {0})})},
      {"font", [&times] { return EmitCreateFontIndirect(times, 2); },
       Join({FontRec(0, 0, 0, 350, {0, 0, 0, 0, 0, 0, 1, 0x30}, "Times New Roman"), Rec(0x012D, {2})})},
      {"SetROP2", [] { return EmitSetROP2(6); }, Rec(0x0104, {6})},
      {"SaveDC", [] { return EmitSaveDC(); }, Rec(0x001E, {})},
      {"RestoreDC", [] { return EmitRestoreDC(-1); }, Rec(0x0127, {-1})},
      {"MoveTo", [] { return EmitMoveTo(1, 5); }, Rec(0x0214, {5, 1})},
      {"LineTo", [] { return EmitLineTo(9, -5); }, Rec(0x0213, {-5, 9})},
      {"SelectAndDelete", [] { return EmitSelectAndDelete(1, 3); }, Join({Rec(0x012D, {4}), Rec(0x01F0, {1})})},
      {"RealizePalette", [] { return EmitRealizePalette(); }, Rec(0x0035, {})},
      {"SelectPalette", [] { return EmitSelectPalette(6); }, Rec(0x0234, {6})},
      {"Polygon of 3", [] {
         const SymbolPoint p[] = {{1, 2}, {3, 4}, {5, 6}};
         return EmitPolyRecord(0x0324, p, 3);
       },
       Rec(0x0324, {3, 1, 2, 3, 4, 5, 6})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WmfCapture out;
    // The maximum lives in the global writer state, so without this reset a small record would be
    // judged against the previous row's larger one.
    gWmfWriter.largestRecord = 0;
    EXPECT_EQ(c.emit(), 0);
    const std::vector<uint8_t> bytes = out.Bytes();
    EXPECT_EQ(bytes, c.bytes);
    // The largest record is the largest one written.
    uint32_t largest = 0;
    // A record starts with its size in words, so twice that size leads to the next one. An emitter
    // that creates an object writes two records, and both are looked at.
    for (size_t at = 0; at + 6 <= bytes.size(); at += 2 * GetLE32(bytes.data() + at))
      largest = std::max(largest, GetLE32(bytes.data() + at));
    EXPECT_EQ(gWmfWriter.largestRecord, largest);
  }
}

// Looks records up by function number. Zero is the answer both for a listed row with no fixed size
// and for a number the table lacks, so callers cannot tell the two apart. The arc's 11 words are
// the 3-word record head plus 8 parameters.
TEST_F(WmfWriterTest, TheSizeTableFindsTheFirstRow) {
  EXPECT_EQ(WmfRecordWords(0x0142), 0);  // CreateDIBPatternBrush before CreatePatternBrush
  EXPECT_EQ(WmfRecordWords(0x02FB), 28);
  EXPECT_EQ(WmfRecordWords(0x0817), 11);
  EXPECT_EQ(WmfRecordWords(0x1234), 0);
  // The row after the last counted one has an empty name and ends the table, so the array must
  // hold one row more than WMF_RECORD_SIZE_ROWS.
  EXPECT_STREQ(WmfRecordSizeTable[WMF_RECORD_SIZE_ROWS].name, "");
}

// A run longer than a record can count is split into records sharing
// their end points; no count wraps.
TEST_F(WmfWriterTest, LongPolylinesAreSplit) {
  std::vector<SymbolPoint> points(40000);
  // The remainder keeps x within a signed 16-bit value while still giving neighbouring points
  // different coordinates.
  for (size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<int16_t>(i % 30000), 7};
  WmfCapture out;
  ASSERT_EQ(EmitPolyRecord(0x0325, points.data(), 40000), 0);
  const std::vector<uint8_t> bytes = out.Bytes();
  // The first record takes 32767 points, the largest signed 16-bit count. The second takes the
  // 7233 left over plus the shared one, 7234. Each record costs 3 words of head, 1 of count and 2
  // per point.
  ASSERT_EQ(bytes.size(), 2u * (4 + 2 * 32767) + 2u * (4 + 2 * 7234));
  EXPECT_EQ(GetLE32(bytes.data()), 4u + 2 * 32767);
  EXPECT_EQ(GetLE16(bytes.data() + 6), 32767);
  const uint8_t* second = bytes.data() + 2 * (4 + 2 * 32767);
  EXPECT_EQ(GetLE16(second + 4), 0x0325);
  EXPECT_EQ(GetLE16(second + 6), 7234);
  // Offset 8 skips the 6-byte head and the 2-byte count and lands on the x of the first point.
  // Point 32766 has x = 2766.
  EXPECT_EQ(GetLE16(second + 8), 32766 % 30000);  // the last point of the first record again
  // 65538 words do not fit in 16 bits, so the record size has to be kept in 32.
  EXPECT_EQ(gWmfWriter.largestRecord, 4u + 2 * 32767);
}

// ---- pen and brush selection -------------------------------------------------------

TEST_F(WmfWriterTest, PenAndBrushAreWrittenOnlyWhenTheyChange) {
  Symbol* a = BoxSymbol(SYM_RECTANGLE, 10, 20, 110, 70);
  a->penWidth = 2;
  a->penColor = 0x000080;
  a->fill.fillColor = 0x0000FF;
  Symbol* b = BoxSymbol(SYM_RECTANGLE, 0, 0, 5, 5);
  b->penWidth = 2;
  b->penColor = 0x000080;
  b->fill.fillColor = 0x0000FF;
  Symbol* hollow = BoxSymbol(SYM_ELLIPSE, 1, 2, 3, 4);
  hollow->penWidth = 2;
  hollow->penColor = 0x000080;
  hollow->fill.fillStyle = FILL_HOLLOW;
  const std::vector<uint8_t> body = BodyOf(Write(Chain({a, b, hollow})));
  EXPECT_EQ(body, Join({Rec(0x012D, {3}), Rec(0x01F0, {0}), PenRec(0, 2, 0, 0x02000080), Rec(0x012D, {0}),
                        Rec(0x012D, {4}), Rec(0x01F0, {1}), BrushRec(0, 0x0000FF, 0), Rec(0x012D, {1}),
                        Rec(0x041B, {70, 110, 20, 10}), Rec(0x041B, {5, 5, 0, 0}),
                        // a hollow fill: a null brush keeping the hatch
                        Rec(0x012D, {4}), Rec(0x01F0, {1}), BrushRec(1, 0xFFFFFF, 0), Rec(0x012D, {1}),
                        Rec(0x0418, {4, 3, 2, 1})}));
}

// The 8 x 8 one-bit pattern DIB the reader attaches: header, two colours, 32 bytes of rows.
uint8_t* PatternDib() {
  // 80 bytes are 40 of header, 8 for two colours and 32 of rows. A row of eight one-bit pixels
  // needs one byte but is padded to four, so only each fourth byte carries the pattern.
  uint8_t* dib = static_cast<uint8_t*>(RtMalloc(80));
  BitmapInfoHeader info{40, 8, 8, 1, 1, 0, 32, 0, 0, 2, 0};
  PutBitmapInfoHeader(info, dib);
  const RgbQuad colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  PutColorTable(colours, dib + 40, 2);
  for (int i = 0; i < 32; ++i) dib[48 + i] = static_cast<uint8_t>(i % 4 == 0 ? 0xAA : 0);
  return dib;
}

TEST_F(WmfWriterTest, APatternFillWritesADibPatternBrushEveryTime) {
  Symbol* a = BoxSymbol(SYM_RECTANGLE, 0, 0, 10, 10);
  a->fill.fillStyle = FILL_PATTERN;
  a->fill.fillColor = 0x112233;
  a->backColor = 0x445566;
  a->extraData = PatternDib();
  // Copied before the write, because Write frees the symbol that owns the block.
  std::vector<uint8_t> dibBytes(a->extraData, a->extraData + 80);
  const std::vector<uint8_t> body = BodyOf(Write(a));
  Bytes brush;
  // A DIB pattern whose table holds the colours its 0 and 1 bits paint
  // (the background's, then the fill's), as the text and background
  // colours before it say.
  brush.D(3 + (4 + 80) / 2).W(0x0142).W(5).W(0);
  brush.Raw(dibBytes.data(), 40);
  // Colour table entries store blue, green, red, 0, so the background 0x445566 is laid out as 44
  // 55 66 and the fill 0x112233 as 11 22 33. The black and white table the DIB came with is
  // replaced, while its header and rows go out as they were.
  const uint8_t table[8] = {0x44, 0x55, 0x66, 0, 0x11, 0x22, 0x33, 0};
  brush.Raw(table, 8);
  brush.Raw(dibBytes.data() + 48, 32);
  EXPECT_EQ(body, Join({Rec(0x012D, {4}), Rec(0x01F0, {1}), Bytes().D(5).W(0x0201).D(0x02112233).b,
                        Bytes().D(5).W(0x0209).D(0x02445566).b, brush.b, Rec(0x012D, {1}),
                        Rec(0x041B, {10, 10, 0, 0})}));
}

// A pattern fill that came without its pattern DIB is drawn solid in the
// fill colour, and the brush slot is filled as usual.
TEST_F(WmfWriterTest, APatternFillWithoutItsDibIsDrawnSolid) {
  Symbol* a = BoxSymbol(SYM_RECTANGLE, 0, 0, 10, 10);
  a->fill.fillStyle = FILL_PATTERN;
  a->fill.fillColor = 0x112233;
  a->extraData = nullptr;
  const std::vector<uint8_t> body = BodyOf(Write(a));
  EXPECT_EQ(body, Join({Rec(0x012D, {4}), Rec(0x01F0, {1}), BrushRec(0, 0x112233, 0),
                        Rec(0x012D, {1}), Rec(0x041B, {10, 10, 0, 0})}));
}

// A brush that sets no hatch keeps the current one, as a hatched brush's
// number; the pattern DIB's address is no hatch and never reaches the file
// (it made the bytes differ from run to run).
TEST_F(WmfWriterTest, ABrushAfterAPatternFillWritesHatchZero) {
  Symbol* hatched = BoxSymbol(SYM_RECTANGLE, 0, 0, 10, 10);
  hatched->fill.fillStyle = 0xC3;
  // The colours 0x10, 0x20 and 0x30 differ so that each brush record can be told apart in the
  // search below.
  hatched->fill.fillColor = 0x000010;
  Symbol* afterHatched = BoxSymbol(SYM_RECTANGLE, 0, 0, 10, 10);
  afterHatched->fill.fillColor = 0x000020;
  Symbol* pattern = BoxSymbol(SYM_RECTANGLE, 0, 0, 10, 10);
  pattern->fill.fillStyle = FILL_PATTERN;
  pattern->extraData = PatternDib();
  Symbol* afterPattern = BoxSymbol(SYM_RECTANGLE, 0, 0, 10, 10);
  afterPattern->fill.fillColor = 0x000030;
  Symbol* hollow = BoxSymbol(SYM_RECTANGLE, 0, 0, 10, 10);
  hollow->fill.fillStyle = FILL_HOLLOW;
  hollow->fill.fillColor = 0x000030;
  const std::vector<uint8_t> body = BodyOf(Write(Chain({hatched, afterHatched, pattern, afterPattern, hollow})));
  // Looks for the record's bytes anywhere in the body, so this test does not depend on the order
  // of records or on the pattern brush between them.
  auto has = [&body](const std::vector<uint8_t>& record) {
    return std::search(body.begin(), body.end(), record.begin(), record.end()) != body.end();
  };
  EXPECT_TRUE(has(BrushRec(2, 0x000010, 3)));
  EXPECT_TRUE(has(BrushRec(0, 0x000020, 3)));
  EXPECT_TRUE(has(BrushRec(0, 0x000030, 0)));
  EXPECT_TRUE(has(BrushRec(1, 0x000030, 0)));
}

// ---- shapes --------------------------------------------------------------------------

TEST_F(WmfWriterTest, ShapesWriteTheirRecords) {
  Symbol* cw = AllocSymbol(SYM_CLOCKWISE_ARC);
  // The arc record is drawn anticlockwise, so a clockwise arc is written with its ends exchanged:
  // the start 10,0 appears in the record's end fields and the end 0,10 in its start fields.
  cw->fill.arc.arcStart = {10, 0};
  cw->fill.arc.arcEnd = {0, 10};
  cw->fill.arc.arcFrame = {-10, -10, 10, 10};
  // Solid white with a pen of 1 matches the brush and pen from the opening, so no selection
  // records appear in the expected body.
  cw->fill.fillStyle = FILL_SOLID;
  cw->fill.fillColor = 0xFFFFFF;
  cw->penWidth = 1;
  Symbol* poly = PointsSymbol(SYM_POLYGON_CLOSED, {{1, 2}, {3, 4}, {5, 6}});
  Symbol* line = AllocSymbol(SYM_LINE);
  // A line is drawn from its right and bottom to its left and top: move to 1,2, then draw to 7,8.
  line->line = {7, 8, 1, 2};
  line->penWidth = 1;
  // The points are really a stream of words: y, then pairs of x, with 0x7FFF ending a row. The
  // words 5, 1, 9, 0x7FFF draw from x 1 to 9 at y 5, and 6, 2, 4 draw from 2 to 4 at y 6. The
  // second row ends because the count of 7 is used up; the eighth word is filler and is not drawn.
  Symbol* rgn = PointsSymbol(SYM_PAINT_RGN, {{5, 1}, {9, 0x7FFF}, {6, 2}, {4, 0}});
  rgn->fill.poly.pointCount = 7;  // words of scan data
  Symbol* rop = AllocSymbol(SYM_SET_ROP2);
  // A SYM_SET_ROP2 symbol carries its drawing mode in penStyle.
  rop->penStyle = 6;
  Symbol* round = BoxSymbol(SYM_ROUND_RECT, 0, 0, 30, 20);
  round->fill.box.cornerSize = 8;
  const std::vector<uint8_t> body = BodyOf(Write(Chain({cw, poly, line, rgn, rop, round})));
  EXPECT_EQ(body, Join({Rec(0x0817, {0, 10, 10, 0, 10, 10, -10, -10}), Rec(0x0324, {3, 1, 2, 3, 4, 5, 6}),
                        Rec(0x0214, {2, 1}), Rec(0x0213, {8, 7}), Rec(0x0214, {5, 1}), Rec(0x0213, {5, 9}),
                        Rec(0x0214, {6, 2}), Rec(0x0213, {6, 4}), Rec(0x0104, {6}),
                        Rec(0x061C, {8, 8, 20, 30, 0, 0})}));
}

TEST_F(WmfWriterTest, RotatedShapesBecomePolygons) {
  Symbol* round = BoxSymbol(SYM_ROUND_RECT, 0, 0, 30, 20);
  round->rotation = 450;
  round->pivotX = 0;
  round->pivotY = 0;
  Symbol* ellipse = BoxSymbol(SYM_ELLIPSE, 0, 0, 40, 40);
  ellipse->rotation = 900;
  ellipse->pivotX = 20;
  ellipse->pivotY = 20;
  const std::vector<WrittenRecord> records = RecordsOf(Write(Chain({round, ellipse})));
  std::vector<uint16_t> polygons;
  // The word at byte 6 of a polygon record is its point count. Counting points, not comparing
  // coordinates, keeps the test independent of how the rotation rounds.
  for (const WrittenRecord& r : records)
    if (r.function == 0x0324) polygons.push_back(GetLE16(r.bytes.data() + 6));
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0], 5);  // four corners and the first again, no rounding
  EXPECT_GT(polygons[1], 5);
}

// The line gives the points 0,0 and 10,0, the open polygon 10,10 and 0,10, and the path's closing
// polygon has these four in that order. The line is also drawn at once, in the path's pen colour,
// while the polygon leaves no record of its own.
TEST_F(WmfWriterTest, InAClosedPathLinesAreDrawnAndCollectedAndPolygonsOnlyCollected) {
  Symbol* path = AllocSymbol(SYM_CLOSED_PATH);
  path->frame = {0, 0, 20, 20};
  path->penColor = 0x0000FF;
  path->fill.fillStyle = FILL_SOLID;
  path->fill.fillColor = 0x00FF00;
  path->penWidth = 1;
  Symbol* line = AllocSymbol(SYM_LINE);
  line->line = {10, 0, 0, 0};
  line->penWidth = 1;
  Symbol* poly = PointsSymbol(SYM_POLYGON_OPEN, {{10, 10}, {0, 10}});
  path->children = Chain({line, poly});
  const std::vector<uint8_t> body = BodyOf(Write(path));
  EXPECT_EQ(body, Join({Rec(0x012D, {3}), Rec(0x01F0, {0}), PenRec(0, 1, 0, 0x020000FF), Rec(0x012D, {0}),
                        Rec(0x0214, {0, 0}), Rec(0x0213, {0, 10}),
                        // the path polygon, drawn when the path closes
                        Rec(0x012D, {4}), Rec(0x01F0, {1}), BrushRec(0, 0x00FF00, 0), Rec(0x012D, {1}),
                        Rec(0x0324, {4, 0, 0, 10, 0, 10, 10, 0, 10})}));
  EXPECT_EQ(gPath.top, -1);
  // Both checks make sure no collecting state outlives the path, since shapes in a later write
  // would otherwise be gathered instead of drawn.
  EXPECT_EQ(pathPending, 0);
}

// A Clip replaces the one before: each opens a SaveDC scope that the next
// closes, with the stock objects selected while the state is saved.
TEST_F(WmfWriterTest, EachClipReplacesThePreviousOne) {
  Symbol* clip1 = AllocSymbol(SYM_CLIP);
  clip1->frame = {0, 0, 50, 50};
  Symbol* clip2 = AllocSymbol(SYM_CLIP);
  clip2->frame = {60, 0, 100, 50};
  const std::vector<uint8_t> file = Write(Chain({clip1, clip2}));
  const std::vector<uint8_t> body = BodyOf(file);
  EXPECT_EQ(body, Join({Rec(0x012D, {3}), Rec(0x012D, {4}), Rec(0x012D, {5}), Rec(0x001E, {}),
                        Rec(0x012D, {0}), Rec(0x012D, {1}), Rec(0x012D, {2}), Rec(0x0416, {50, 50, 0, 0}),
                        Rec(0x0127, {-1}), Rec(0x001E, {}), Rec(0x012D, {0}), Rec(0x012D, {1}),
                        Rec(0x012D, {2}), Rec(0x0104, {13}), Rec(0x0416, {50, 100, 0, 60}),
                        // the last scope closes before the closing records
                        Rec(0x0127, {-1})}));
}

// ---- bitmaps -----------------------------------------------------------------------

std::vector<uint8_t> BmpFileImage(int32_t width, int32_t height, uint16_t bits, uint16_t colours,
                                  uint32_t rowBytes) {
  const uint32_t pixels = rowBytes * static_cast<uint32_t>(height);
  std::vector<uint8_t> image(14 + 40 + 4u * colours + pixels);
  BitmapFileHeader fh{BMP_FILE_TYPE, static_cast<uint32_t>(image.size()), 0, 0, 14 + 40 + 4u * colours};
  PutBitmapFileHeader(fh, image.data());
  BitmapInfoHeader info{40, width, height, 1, bits, 0, pixels, 2835, 2835, 0, 0};
  PutBitmapInfoHeader(info, image.data() + 14);
  for (uint32_t i = 0; i < colours; ++i) {
    // Blue, green and red follow different formulas, so a palette written with its channels in the
    // wrong order cannot pass. The fourth byte stays zero.
    image[54 + 4 * i] = static_cast<uint8_t>(i);
    image[55 + 4 * i] = static_cast<uint8_t>(255 - i);
    image[56 + 4 * i] = static_cast<uint8_t>(i / 2);
  }
  for (uint32_t i = 0; i < pixels; ++i) image[54 + 4 * colours + i] = static_cast<uint8_t>(i * 7);
  return image;
}

// Wraps an image in a symbol. The bytes are copied into a block of the runtime's heap because the
// symbol list is freed after the write, and penStyle tells the writer whether image points to
// pixels or to a path.
Symbol* BitmapSymbol(const std::vector<uint8_t>& image, int16_t bits, int16_t w, int16_t h, int16_t rowBytes) {
  Symbol* s = AllocSymbol(SYM_BITMAP);
  s->penStyle = BITMAP_IN_MEMORY;
  void* block = RtMalloc(image.size());
  memcpy(block, image.data(), image.size());
  s->bitmap.image = block;
  s->bitmap.bitCount = bits;
  s->bitmap.width = w;
  s->bitmap.height = h;
  s->bitmap.rowBytes = rowBytes;
  s->bitmap.sourceRect = {0, 0, w, h};
  s->bitmap.rasterOp = 0x00CC0020;
  // The frame's right and bottom are the last pixel, 9 for a width of 10; the writer adds the one
  // back for the size it draws.
  s->frame = {0, 0, static_cast<int32_t>(w - 1), static_cast<int32_t>(h - 1)};
  return s;
}

TEST_F(WmfWriterTest, AnEightBitBitmapWritesPaletteAndStretchDib) {
  const std::vector<uint8_t> image = BmpFileImage(10, 10, 8, 256, 12);
  const std::vector<uint8_t> file = Write(BitmapSymbol(image, 8, 10, 10, 12));
  // The header's object count is at byte 10, after the 22-byte placeable header. Slots 0 to 5 are
  // taken, so the palette gets slot 6 and the count becomes 7.
  EXPECT_EQ(GetLE16(file.data() + 22 + 10), 7);  // objects: the palette slot counts
  EXPECT_EQ(GetLE32(file.data() + 22 + 12), 606u);
  std::vector<WrittenRecord> records = RecordsOf(file);
  // Drops the 17 opening and 8 closing records, leaving the bitmap's own.
  std::vector<WrittenRecord> body(records.begin() + 17, records.end() - 8);
  ASSERT_EQ(body.size(), 8u);
  EXPECT_EQ(body[0].bytes, Rec(0x001E, {}));
  Bytes palette;
  // 517 words are 3 of head, 2 for version and entry count, and 2 for each of 256 entries. Entries
  // are red, green, blue, flags, the reverse of the BMP's blue, green, red.
  palette.D(517).W(0x00F7).W(0x0300).W(256);
  for (int i = 0; i < 256; ++i) palette.B(static_cast<uint8_t>(i / 2)).B(static_cast<uint8_t>(255 - i)).B(static_cast<uint8_t>(i)).B(0);
  EXPECT_EQ(body[1].bytes, palette.b);
  EXPECT_EQ(body[2].bytes, Rec(0x0234, {6}));
  EXPECT_EQ(body[3].bytes, Rec(0x0035, {}));
  EXPECT_EQ(body[4].bytes, Rec(0x0107, {3}));
  Bytes stretch;
  // 606 words are 14 of head and parameters plus (40 + 1024 + 120) / 2 = 592 of DIB. Height comes
  // before width, for the source and then for the target.
  stretch.D(606).W(0x0F43).D(0x00CC0020).W(0).W(10).W(10).W(0).W(0).W(10).W(10).W(0).W(0);
  // Starts after the 14-byte file header, which a DIB inside a metafile does not have.
  stretch.Raw(image.data() + 14, 40 + 1024 + 120);
  EXPECT_EQ(body[5].bytes, stretch.b);
  EXPECT_EQ(body[6].bytes, Rec(0x0127, {-1}));
  // The palette is deleted only after the restore has deselected it.
  EXPECT_EQ(body[7].bytes, Rec(0x01F0, {6}));
}

TEST_F(WmfWriterTest, BitmapDepthsChooseTheirRecords) {
  // A 24-bit image writes no palette and has usage 1. A 16-bit one still writes a palette record
  // with no entries, 3 + 2 = 5 words. The one-bit image has two entries, 3 + 2 + 4 = 9 words, and
  // is alone in using stretch mode 1.
  struct Case {
    int16_t bits;
    uint16_t colours;
    int16_t rowBytes;
    uint16_t paletteWords;  // 0: no palette records
    uint16_t stretchMode;
    uint16_t usage;
  } const cases[] = {
      {24, 0, 12, 0, 3, 1},
      {16, 0, 8, 5, 3, 0},
      {1, 2, 4, 9, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::vector<uint8_t> image = BmpFileImage(4, 3, static_cast<uint16_t>(c.bits), c.colours, c.rowBytes);
    const std::vector<WrittenRecord> records = RecordsOf(Write(BitmapSymbol(image, c.bits, 4, 3, c.rowBytes)));
    std::vector<WrittenRecord> body(records.begin() + 17, records.end() - 8);
    // Record 0 saves the state. With a palette, three more records create, select and realize it
    // before the stretch mode.
    size_t i = 1;
    if (c.paletteWords != 0) {
      EXPECT_EQ(GetLE32(body[i].bytes.data()), c.paletteWords);
      i += 3;
    }
    EXPECT_EQ(body[i].bytes, Rec(0x0107, {c.stretchMode}));
    // The usage word follows the 6-byte head and the 4-byte raster operation.
    EXPECT_EQ(GetLE16(body[i + 1].bytes.data() + 10), c.usage);
    // A bitmap with a palette ends by deleting it, one without ends at the restore.
    EXPECT_EQ(body.back().function, c.paletteWords != 0 ? 0x01F0 : 0x0127);
  }
}

TEST_F(WmfWriterTest, ASpooledBitmapIsCopiedAndItsFileDeleted) {
  const std::vector<uint8_t> image = BmpFileImage(10, 10, 8, 256, 12);
  // The same image written from memory serves as the expected result for the spooled one.
  const std::vector<uint8_t> fromMemory = Write(BitmapSymbol(image, 8, 10, 10, 12));
  const std::string path = dir_.File("DD1.tmp");
  ASSERT_TRUE(WriteFileBytes(path, image));
  Symbol* s = BitmapSymbol(image, 8, 10, 10, 12);
  // The pixel block is released first, since image is about to hold the path instead and nothing
  // else refers to the block.
  FreeBlock(s->bitmap.image);
  s->penStyle = BITMAP_IN_FILE;
  s->bitmap.image = HeapText(path);
  EXPECT_EQ(Write(s), fromMemory);
  EXPECT_FALSE(FileExists(path));

  // A spool file that is gone: the write fails and nothing is left behind.
  Symbol* missing = BitmapSymbol(image, 8, 10, 10, 12);
  FreeBlock(missing->bitmap.image);
  missing->penStyle = BITMAP_IN_FILE;
  missing->bitmap.image = HeapText(dir_.File("DD2.tmp"));
  Write(missing, ERR_SPOOL_FILE);
}

TEST_F(WmfWriterTest, ColourCountsAbove256AreRefused) {
  std::vector<uint8_t> image = BmpFileImage(4, 4, 8, 256, 4);
  // The field lies 32 bytes into the info header, which itself starts at byte 14. A count of 300
  // exceeds what an 8-bit image can index.
  PutLE32(image.data() + 14 + 32, 300);  // biClrUsed
  Write(BitmapSymbol(image, 8, 4, 4, 4), ERR_BMP_LAYOUT);
  // Pixels that would run past the image block are refused too.
  std::vector<uint8_t> shortImage = BmpFileImage(4, 4, 8, 256, 4);
  // The header now claims 5000 bytes of pixels where the block holds 4 rows of 4, or 16.
  PutLE32(shortImage.data() + 14 + 20, 5000);  // biSizeImage
  Write(BitmapSymbol(shortImage, 8, 4, 4, 4), ERR_BMP_LAYOUT);
  // The same count in a spooled file: refused, and the file is deleted.
  const std::string path = dir_.File("DD3.tmp");
  ASSERT_TRUE(WriteFileBytes(path, image));
  Symbol* spooled = BitmapSymbol(image, 8, 4, 4, 4);
  FreeBlock(spooled->bitmap.image);
  spooled->penStyle = BITMAP_IN_FILE;
  spooled->bitmap.image = HeapText(path);
  Write(spooled, ERR_BMP_LAYOUT);
  EXPECT_FALSE(FileExists(path));
}

// ---- comments -------------------------------------------------------------------------

Symbol* CommentSymbol(const std::string& bytes) {
  Symbol* s = AllocSymbol(SYM_COMMENT);
  s->extraData = static_cast<uint8_t*>(RtMalloc(bytes.size()));
  memcpy(s->extraData, bytes.data(), bytes.size());
  s->penColor = static_cast<uint32_t>(bytes.size());
  return s;
}

TEST_F(WmfWriterTest, CommentsBecomeEscapes) {
  Bytes escape;
  // Five bytes are padded to six, so the record has 3 + 2 + 3 = 8 words, while the byte count
  // inside it stays 5.
  escape.D(8).W(0x0626).W(15).W(5).Raw("hello", 5).B(0);
  // gOptions is null here, and without options comments are kept.
  EXPECT_EQ(BodyOf(Write(CommentSymbol("hello"))), escape.b);
  FilterOptions options{};
  gOptions = &options;  // options without the keep bit drop comments
  EXPECT_TRUE(BodyOf(Write(CommentSymbol("hello"))).empty());
}

uint8_t gHookBytes[4] = {'h', 'o', 'o', 'k'};
int gHookCalls = 0;
// The hook receives the addresses of the writer's pointer and count as 32-bit values and
// overwrites both through them. It works only where such addresses fit in 32 bits.
int16_t __attribute__((stdcall)) SubstitutingCommentHook(uint32_t dataAddress, uint32_t countAddress, uint32_t) {
  ++gHookCalls;
  *reinterpret_cast<uint8_t**>(static_cast<uintptr_t>(dataAddress)) = gHookBytes;
  *reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(countAddress)) = 4;
  return 0;
}

// The hook's bytes stay the hook's; the writer's own bytes are freed.
TEST_F(WmfWriterTest, ACommentHookGetsTheBytesAndKeepsWhatItSubstitutes) {
  FilterOptions options{};
  options.flags = OPT_KEEP_COMMENTS;
  options.commentHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&SubstitutingCommentHook));
  gOptions = &options;
  gHookCalls = 0;
  // Taken before the symbol is allocated, so the final comparison fails both if the comment's
  // bytes leak and if more is released than was allocated.
  const size_t before = StandInMemoryInUse();
  Symbol* s = CommentSymbol("abc");
  WmfCapture out;
  EXPECT_EQ(WmfWriteComment(s), 0);
  // The pointer is cleared once the bytes are freed, so that FreeSymbolList cannot free them a
  // second time. The hook's bytes are a static array and must not reach the heap's free at all.
  EXPECT_EQ(s->extraData, nullptr);
  FreeSymbolList(s);
  // The hook answered 0, and no record was written.
  EXPECT_EQ(out.Bytes().size(), 0u);
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_EQ(gHookBytes[0], 'h');
  EXPECT_EQ(StandInMemoryInUse(), before);
}

// ---- progress ----------------------------------------------------------------------------

std::vector<uint32_t> gReported;
int16_t __attribute__((stdcall)) RecordingProgress(uint32_t value) {
  gReported.push_back(value);
  return 0;
}
// Lets the first report, 50, pass and answers 77 from 60 on, so the write has to stop midway with
// that same code.
int16_t __attribute__((stdcall)) CancellingProgress(uint32_t value) { return value >= 60 ? 77 : 0; }

TEST_F(WmfWriterTest, ProgressRunsOverTheRangeAndAnAnswerStops) {
  FilterOptions options{};
  options.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&RecordingProgress));
  options.progressStart = 50;
  options.progressEnd = 100;
  gOptions = &options;
  // The last reported value is global and could carry over from an earlier write, so it is reset
  // before the reports are compared.
  gWmfWriter.lastProgress = 0;
  gReported.clear();
  // Builds a fresh list for each call, because Write frees the one it is given.
  auto list = [] {
    return Chain({AllocSymbol(SYM_SET_ROP2), AllocSymbol(SYM_SET_ROP2), AllocSymbol(SYM_SET_ROP2),
                  AllocSymbol(SYM_SET_ROP2)});
  };
  Write(list());
  // Four symbols share a range of 50, so each adds 12.5 and the value is rounded down: 62.5 is
  // reported as 62 and 87.5 as 87. The start and the end are both reported.
  EXPECT_EQ(gReported, (std::vector<uint32_t>{50, 62, 75, 87, 100}));
  options.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&CancellingProgress));
  Write(list(), 77);
}

}  // namespace
