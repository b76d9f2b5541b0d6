#include "picture/pict_writer/pict_text.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "picture/model/mac_charset.h"
#include "picture/pict_writer/pict_opcodes.h"
#include "testsupport/oracle_tools.h"
#include "picture/tests/support/pict_capture.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::B;
using testsupport::Hex;
using testsupport::PictCapture;
using testsupport::W;

struct HookCall {
  uint32_t selector;
  std::string seen;  // the name or text (selectors 0, 4), or the number / style as text
};
// Filled by TextHook in call order, so a test can check the sequence as well as the values.
// EmptyNameHook adds nothing here.
std::vector<HookCall> gCalls;
std::string gRenameTo;          // selector 0: rewrite the name
// Negative means leave the value alone, because 0 is itself a valid number or style. The strings
// use empty for the same purpose.
int gRenumberTo = -1;           // selector 2: rewrite the number
int gRestyleTo = -1;            // selector 1
std::string gRetextTo;          // selector 4: rewrite the text (same length)
bool gEmptyText = false;        // selector 4: empty it

// Logs what the writer passed before changing it, so `seen` holds the value as it was ahead of any
// rewrite. The address arrives as a 32-bit integer and is widened before it becomes a pointer.
// What it points at depends on the selector: a string for 0 and 4, one byte for 1, a 16-bit number
// for 2.
int32_t __attribute__((stdcall)) TextHook(uint32_t selector, uint32_t zero, uint32_t address) {
  EXPECT_EQ(zero, 0u);
  void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
  switch (selector) {
    case 0:
      gCalls.push_back({0, static_cast<char*>(p)});
      if (!gRenameTo.empty()) strcpy(static_cast<char*>(p), gRenameTo.c_str());
      break;
    case 1:
      gCalls.push_back({1, std::to_string(*static_cast<uint8_t*>(p))});
      if (gRestyleTo >= 0) *static_cast<uint8_t*>(p) = static_cast<uint8_t>(gRestyleTo);
      break;
    case 2:
      gCalls.push_back({2, std::to_string(*static_cast<uint16_t*>(p))});
      if (gRenumberTo >= 0) *static_cast<uint16_t*>(p) = static_cast<uint16_t>(gRenumberTo);
      break;
    case 4:
      gCalls.push_back({4, static_cast<char*>(p)});
      // Copies no terminator, so the replacement must be as long as the text it overwrites.
      if (!gRetextTo.empty()) memcpy(p, gRetextTo.data(), gRetextTo.size());
      // Clears only the first byte; the characters behind it stay in the buffer, and the
      // empty-text case depends on that.
      if (gEmptyText) static_cast<char*>(p)[0] = 0;
      break;
  }
  // A value other than 0, while the tests still expect 0 from the Put functions: the hook's result
  // must not leak out as an error code.
  return 12345;
}

// Needed as a separate hook because TextHook takes an empty gRenameTo to mean no rewrite, and so
// cannot empty a name.
int32_t __attribute__((stdcall)) EmptyNameHook(uint32_t selector, uint32_t, uint32_t address) {
  if (selector == 0) *reinterpret_cast<char*>(static_cast<uintptr_t>(address)) = 0;
  return 0;
}

class PictText : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetPictEnvironment();
    options_ = {};
    gCalls.clear();
    gRenameTo.clear();
    gRetextTo.clear();
    gRenumberTo = gRestyleTo = -1;
    gEmptyText = false;
  }
  // Also lifts the memory limit, in case a test ended before doing so itself, and drops the extra
  // faces so that numbering starts at 256 again.
  void TearDown() override {
    FreeExtraFontList();
    StandInSetMemoryLimit(SIZE_MAX);
    testsupport::ResetPictEnvironment();
  }
  void WithHook() {
    options_.textHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&TextHook));
    // Points at a fixture member, so the options stay valid only as long as the test object.
    gOptions = &options_;
  }
  // PictFontNumber rewrites the name in place, hence the writable copy. Returning the buffer gives
  // the caller the mapped name, e.g. "helvetica" for "helv".
  static std::string Lookup(const char* face, uint16_t* number) {
    char buffer[FACE_NAME_BUFFER] = {};
    strncpy(buffer, face, sizeof buffer - 1);
    EXPECT_EQ(PictFontNumber(buffer, number), 0);
    return buffer;
  }
  // The bytes PutFontName writes for a face.
  static std::vector<uint8_t> FontRecord(const std::string& name, int number) {
    std::vector<uint8_t> r = {0, 0x2C};
    // The length covers the two-byte number, the count byte and the name, but not the pad: "Abcd"
    // gives 4 + 3 = 7.
    W(r, static_cast<int>(name.size()) + 3);
    W(r, number);
    r.push_back(static_cast<uint8_t>(name.size()));
    r.insert(r.end(), name.begin(), name.end());
    // Seven bytes precede the name, so an even name length leaves the record odd: "Abcd" makes 11
    // bytes and the pad brings it to 12.
    if (name.size() % 2 == 0) r.push_back(0);
    r.push_back(0), r.push_back(0x03);
    W(r, number);
    return r;
  }
  FilterOptions options_;
};

// ---- font numbers ---------------------------------------------------------------

TEST_F(PictText, FacesMapThroughTheMacFontTable) {
  struct Case {
    const char* face;
    const char* mac;
    uint16_t number;
  } cases[] = {
      {"Courier", "courier", 22},  // the row "courier" comes first; "Courier" 134 is never reached
      {"COURIER", "courier", 22},  {"TMS RMN", "times", 20},
      {"Times", "times", 20},      {"system", "systemFont", 0},
      {"helv", "helvetica", 21},   {"Arial", "Arial", 139},
      {"times new roman", "Times New Roman", 140},
      {"Courier New", "Courier New", 141},
      {"losAn", "losAngeles", 12},
  };
  for (const Case& c : cases) {
    uint16_t number = 0;
    EXPECT_EQ(Lookup(c.face, &number), c.mac) << c.face;
    EXPECT_EQ(number, c.number) << c.face;
  }
  // Faces found in the table take no slot in the extra list.
  EXPECT_EQ(gPictWriter.extraFontCount, 0);
}

TEST_F(PictText, CaseIsIgnoredOnlyForAsciiLetters) {
  EXPECT_TRUE(FaceNamesEqual("ARIAL narrow", "Arial Narrow"));
  // The two bytes are the upper and lower case of one accented letter in the Windows character
  // set, yet they count as different.
  EXPECT_FALSE(FaceNamesEqual("Caf\xC9", "Caf\xE9"));
  EXPECT_FALSE(FaceNamesEqual("Arial", "Arial "));
}

TEST_F(PictText, UnknownFacesAreNumberedFrom256For20Faces) {
  uint16_t number = 0;
  for (int i = 0; i < 20; ++i) {
    std::string face = "Face " + std::to_string(i);
    EXPECT_EQ(Lookup(face.c_str(), &number), face);
    EXPECT_EQ(number, 256 + i);
  }
  // A face seen before keeps its number, whatever its case.
  EXPECT_EQ(Lookup("FACE 3", &number), "Face 3");
  EXPECT_EQ(number, 259);
  // The 21st gets 1, its name unchanged.
  EXPECT_EQ(Lookup("Palatino", &number), "Palatino");
  EXPECT_EQ(number, 1);
  // The overflowing face was not stored, so the list still holds 20.
  EXPECT_EQ(gPictWriter.extraFontCount, 20);
  FreeExtraFontList();
  EXPECT_EQ(gPictWriter.extraFontCount, 0);
  EXPECT_EQ(Lookup("Palatino", &number), "Palatino");
  EXPECT_EQ(number, 256);
}

TEST_F(PictText, NoMemoryForANewFaceIsReported) {
  char buffer[FACE_NAME_BUFFER] = "Garamond";
  uint16_t number = 0;
  // With the limit set to what is already in use, the next allocation fails.
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(PictFontNumber(buffer, &number), ERR_NO_MEMORY);
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(gPictWriter.extraFontCount, 0);
}

TEST_F(PictText, FontNameRecordsEndOnAWordBoundary) {
  struct Case {
    const char* face;
    std::string written;
    int number;
  } cases[] = {
      {"Arial", "Arial", 139},          // 5 characters: length 8, no pad
      {"Times", "times", 20},
      {"helv", "helvetica", 21},        // becomes 9 characters
      {"Abcd", "Abcd", 256},            // 4 characters: a pad byte
      {"", "system", 0},
      {nullptr, "system", 0},
  };
  // "Abcd" is the only face here outside the table, so it gets the first free number, 256. Empty
  // and null names are written as "system", not as the table's "systemFont".
  for (const Case& c : cases) {
    PictCapture out;
    EXPECT_EQ(PutFontName(c.face), 0);
    EXPECT_EQ(Hex(out.Bytes()), Hex(FontRecord(c.written, c.number))) << (c.face ? c.face : "(none)");
  }
}

TEST_F(PictText, OverlongFaceNamesAreCutToTheBuffer) {
  std::string face(300, 'x');
  PictCapture out;
  EXPECT_EQ(PutFontName(face.c_str()), 0);
  EXPECT_EQ(Hex(out.Bytes()), Hex(FontRecord(std::string(FACE_NAME_BUFFER - 1, 'x'), 256)));
}

TEST_F(PictText, TextHookMayRewriteNameNumberAndStyle) {
  WithHook();
  gRenameTo = "Chicago";
  gRenumberTo = 300;
  gRestyleTo = 0x40;
  PictCapture out;
  // The hook runs after the table lookup, so it sees "helvetica" and 21. The number it is shown
  // still belongs to the old name: renaming to "Chicago" starts no new lookup.
  EXPECT_EQ(PutFontName("helv"), 0);
  EXPECT_EQ(PutTxFace(9), 0);
  std::vector<uint8_t> expected = FontRecord("Chicago", 300);
  // Style 9 has become 5 by the time the hook sees it; the 0x40 it puts back is written without
  // another conversion. The last 0 pads the single style byte to a word.
  for (int b : {0, 0x04, 0x40, 0}) expected.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(Hex(out.Bytes()), Hex(expected));
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].selector, 0u);
  EXPECT_EQ(gCalls[0].seen, "helvetica");
  EXPECT_EQ(gCalls[1].selector, 2u);
  EXPECT_EQ(gCalls[1].seen, "21");
  EXPECT_EQ(gCalls[2].selector, 1u);
  EXPECT_EQ(gCalls[2].seen, "5");
}

TEST_F(PictText, HookThatEmptiesTheNameGivesSystem) {
  options_.textHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&EmptyNameHook));
  gOptions = &options_;
  PictCapture out;
  EXPECT_EQ(PutFontName("Arial"), 0);
  // The number falls back to 0 together with the name, although this hook never touched Arial's
  // 139.
  EXPECT_EQ(Hex(out.Bytes()), Hex(FontRecord("system", 0)));
}

// ---- face and size --------------------------------------------------------------------

TEST_F(PictText, TxFaceTurnsWindowsStylesIntoQuickDraw) {
  struct Case {
    uint8_t windows, quickdraw;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 0}, {8, 4}, {9, 5}, {15, 7}, {0x13, 0x13}, {0xF8, 0xF4}};
  // Bits 1 and 2 stay, 4 is dropped, 8 moves to 4 and the high bits pass through: 15 gives 1 + 2 +
  // 4 = 7, and 0xF8 gives 0xF4.
  for (const Case& c : cases) EXPECT_EQ(QuickDrawFace(c.windows), c.quickdraw) << int(c.windows);
  PictCapture out;
  EXPECT_EQ(PutTxFace(9), 0);
  EXPECT_EQ(PutTxSize(24), 0);
  EXPECT_EQ(out.Bytes(), B({0, 0x04, 5, 0, 0, 0x0D, 0, 24}));
}

// ---- text --------------------------------------------------------------------------------

TEST_F(PictText, LongTextIsMappedToMacRomanAndPaddedToAWord) {
  struct Case {
    const char* text;
    std::vector<uint8_t> data;  // after the point
  } cases[] = {
      {"\xE9", B({1, 0x8E})},
      {"ab", B({2, 'a', 'b', 0})},
      {"a\x80z", B({3, 'a', 0xAD, 'z'})},
  };
  for (const Case& c : cases) {
    PictCapture out;
    EXPECT_EQ(PutLongText({10, 20}, static_cast<int32_t>(strlen(c.text)), c.text, false), 0);
    // The point goes out vertical first, so {10, 20} is written as 20, then 10.
    std::vector<uint8_t> expected = {0, 0x28, 0, 20, 0, 10};
    expected.insert(expected.end(), c.data.begin(), c.data.end());
    EXPECT_EQ(Hex(out.Bytes()), Hex(expected)) << c.text;
  }
}

TEST_F(PictText, LongTextCarriesAtMost255Characters) {
  std::string text(300, 'q');
  PictCapture out;
  EXPECT_EQ(PutLongText({0, 0}, 300, text.c_str(), false), 0);
  std::vector<uint8_t> bytes = out.Bytes();
  ASSERT_EQ(bytes.size(), 6u + 1 + 255);  // odd count: no pad
  EXPECT_EQ(bytes[6], 255);
}

TEST_F(PictText, TextHookSeesTheTextBeforeItIsMapped) {
  WithHook();
  {
    PictCapture out;
    EXPECT_EQ(PutLongText({0, 0}, 2, "\xE9t", false), 0);
    EXPECT_EQ(Hex(out.Bytes()), Hex(B({0, 0x28, 0, 0, 0, 0, 2, 0x8E, 't', 0})));
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].selector, 4u);
    EXPECT_EQ(gCalls[0].seen, "\xE9t");
  }
  // The replacement comes out as 0x9F rather than 0xFC, which shows that mapping runs on the
  // hook's text.
  gRetextTo = "\xFC";
  {
    PictCapture out;
    EXPECT_EQ(PutLongText({0, 0}, 1, "u", false), 0);
    EXPECT_EQ(Hex(out.Bytes()), Hex(B({0, 0x28, 0, 0, 0, 0, 1, 0x9F})));
  }
  gRetextTo.clear();
  gEmptyText = true;
  {
    PictCapture out;
    EXPECT_EQ(PutLongText({0, 0}, 3, "a\xE9z", false), 0);
    // The count was fixed before the hook ran and stays 3. Mapping stops at the zero byte, so 0xE9
    // is written unmapped.
    EXPECT_EQ(Hex(out.Bytes()), Hex(B({0, 0x28, 0, 0, 0, 0, 3, 0, 0xE9, 'z'})));
  }
}

TEST_F(PictText, NoMemoryForTheTextBuffer) {
  PictCapture out;
  ASSERT_EQ(PutWord(0), 0);  // the stream has its block
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(PutLongText({0, 0}, 2, "ab", false), ERR_NO_MEMORY);
  StandInSetMemoryLimit(SIZE_MAX);
}

TEST_F(PictText, AnchorMovesThePointByAlignmentAndDownByTheHeight) {
  const SymbolRect box = {0, 0, 100, 40};
  struct Case {
    uint8_t alignment;
    int16_t x, y;  // from (200, 300), height 10, divisorY 1
  } cases[] = {
      {0, 200, 310}, {1, 150, 310}, {2, 100, 310}, {3, 200, 310}, {4, 200, 290},
      {5, 150, 290}, {6, 100, 290}, {7, 200, 310}, {8, 200, 270}, {9, 150, 270},
      {10, 100, 270}, {11, 200, 310}, {0x18, 200, 270},
  };
  // Only the low four bits count, so 0x18 acts as 8. Their lower pair takes off none, half or all
  // of the width, the upper pair the same of the height, after the text height is added: 5 gives x
  // = 200 - 50 and y = 300 + 10 - 20. With the lower pair at 3 the box is ignored altogether.
  for (const Case& c : cases) {
    SymbolPoint p = {200, 300};
    AnchorTextPoint(&p, box, c.alignment, 10);
    EXPECT_EQ(p.x, c.x) << int(c.alignment);
    EXPECT_EQ(p.y, c.y) << int(c.alignment);
  }
  gPictWriter.divisorY = 2.0f;
  SymbolPoint p = {0, 0};
  // Signs are dropped from the box and the text height, and divisorY scales only the latter: x = 0
  // - 10, y = 7 * 2 - 50 = -36.
  AnchorTextPoint(&p, {10, 50, 0, 0}, 10, -7);  // boxes count by their size
  EXPECT_EQ(p.x, -10);
  EXPECT_EQ(p.y, -50 + 14);
}

// ---- the character table -----------------------------------------------------------------

TEST_F(PictText, CharTableIsAPermutationOfTheUpperHalf) {
  bool seen[128] = {};
  for (uint8_t mac : WinToMacCharTable) {
    // Must be fatal: a smaller value would index before the start of `seen`.
    ASSERT_GE(mac, 0x80);
    EXPECT_FALSE(seen[mac - 0x80]) << std::hex << int(mac);
    seen[mac - 0x80] = true;
  }
  char text[] = "A\xC4\xE9\xFF\x80 ";
  // Converts in place; bytes below 0x80, such as 'A' and the space, are left as they are.
  WinToMacChars(text);
  EXPECT_EQ(Hex(B({'A', 0x80, 0x8E, 0xD8, 0xAD, ' '})),
            Hex(std::vector<uint8_t>(text, text + 6)));
}

TEST_F(PictText, CharTableAgreesWithIconvWhereMacRomanHasTheCharacter) {
  SKIP_WITHOUT_TOOL("iconv");
  testsupport::TempDir dir;
  int compared = 0;
  for (int c = 0x81; c <= 0xFF; ++c) {  // 0x80: the euro took 0xDB, where the table keeps the currency sign
    std::string in = dir.File("in"), out = dir.File("out");
    ASSERT_TRUE(testsupport::WriteFileBytes(in, {static_cast<uint8_t>(c)}));
    auto run = testsupport::RunTool({"iconv", "-f", "CP1252", "-t", "MACINTOSH"}, in, out);
    std::vector<uint8_t> mac = testsupport::ReadFileBytes(out);
    if (!run.ok() || mac.size() != 1) continue;  // Mac Roman lacks it
    EXPECT_EQ(WinToMacCharTable[c - 0x80], mac[0]) << std::hex << c;
    ++compared;
  }
  // Without a floor the test would pass even if every conversion had been skipped.
  EXPECT_GT(compared, 90);
}

}  // namespace
