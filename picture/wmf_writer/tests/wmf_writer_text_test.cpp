// Labels in the metafile: font, face substitution, the TrueType switch, the
// extent estimate and the TextOut record.
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/wmf_writer/wmf_emitters.h"
#include "picture/wmf_writer/wmf_writer.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_write_capture.h"

using namespace testsupport;

namespace {

// Checks the records a label turns into, by calling its handler directly and comparing bytes with
// records built by hand. Label makes the symbol, WriteLabel captures the output, and TextOut and
// FontRec give the expected bytes. Many tests search the output for the font record alone, so the
// records around it do not matter to them. The result also depends on global state:
// gWmfWriter.trueTypeOn, which SetUp fills from IsTrueTypeEnabled, and gOptions, which some tests
// point at a local and TearDown clears.
class WmfLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWriterTest(dir_.path());
    gWmfWriter.trueTypeOn = IsTrueTypeEnabled();
  }
  void TearDown() override { gOptions = nullptr; }

  // The face name is left unset, so a test that needs a certain face adds it afterwards. The frame
  // starts as an empty box at the origin (100, 50), and the handler replaces it with its estimate
  // of the text's extent.
  Symbol* Label(const std::string& text, int16_t height, int16_t width, int16_t rotation,
                uint8_t alignment = 0) {
    Symbol* s = AllocSymbol(SYM_LABEL);
    s->label.text = HeapText(text);
    s->label.length = static_cast<int16_t>(text.size());
    s->label.height = height;
    s->label.width = width;
    s->label.alignment = alignment;
    s->rotation = rotation;
    s->originX = 100;
    s->originY = 50;
    s->frame = {100, 50, 100, 50};
    s->penColor = 0x112233;
    return s;
  }

  // Writes one Label through its handler; its records.
  std::vector<uint8_t> WriteLabel(Symbol* s, int16_t expected = 0) {
    // The capture has to exist before the handler runs: WmfWriteLabel takes no stream, and its
    // records end up in this object.
    WmfCapture out;
    EXPECT_EQ(WmfWriteLabel(s), expected);
    return out.Bytes();
  }

  TempDir dir_;
};

// Builds the expected TextOut record. Its size counts 16-bit words: six fixed ones (two for the
// size, one each for function, length, y and x) plus the text rounded up to whole words. "Hello"
// gives 6 + 3 = 9 words, or 18 bytes. Note that y is stored before x.
std::vector<uint8_t> TextOut(const std::string& text, int16_t y, int16_t x) {
  Bytes r;
  r.D(6 + (static_cast<uint32_t>(text.size()) + 1) / 2).W(0x0521).W(static_cast<uint16_t>(text.size()));
  r.Raw(text.data(), text.size());
  // The length field keeps the true count, so the pad byte of an odd text is not part of it.
  if (text.size() % 2 != 0) r.B(0xFF);
  r.W(static_cast<uint16_t>(y)).W(static_cast<uint16_t>(x));
  return r.b;
}

TEST_F(WmfLabelTest, HelloWritesColourAlignFontAndText) {
  Symbol* s = Label("Hello", 12, 0, 0);
  const std::vector<uint8_t> bytes = WriteLabel(s);
  // The order of the object records matters. Object 5 is selected first so that object 2 is no
  // longer in use when it is deleted; the new font then takes the freed slot and is selected as 2.
  // The font height is negative, which in a Windows font means the height of the characters
  // without internal leading.
  EXPECT_EQ(bytes, Join({Bytes().D(5).W(0x0209).D(0x02112233).b, Rec(0x012E, {0}), Rec(0x012D, {5}),
                         Rec(0x01F0, {2}),
                         FontRec(-12, 0, 0, 400, {0, 0, 0, 0, 4, 0x10, 1, 0x30}, "Arial"), Rec(0x012D, {2}),
                         TextOut("Hello", 50, 100)}));
  EXPECT_EQ(s->frame.left, 100);
  // Five letters at an estimated 5 units each make 25, so the right edge is 100 + 25.
  EXPECT_EQ(s->frame.right, 125);
  EXPECT_EQ(s->frame.top, 50);
  EXPECT_EQ(s->frame.bottom, 62);
  EXPECT_EQ(s->label.text, nullptr);  // written and freed
  FreeSymbolList(s);
}

// Alignment adds a horizontal part (1 centred, 2 right) to a vertical part (4 centred, 8 bottom).
// In the table 5 is 1 + 4 and raises the top by 6, half the height of 12; 10 is 2 + 8 and raises
// it by the full 12, while the bottom stays at 62.
TEST_F(WmfLabelTest, TheExtentEstimateFollowsSizeRotationAndAlignment) {
  struct Case {
    const char* text;
    int16_t height, width, rotation;
    uint8_t alignment;
    int32_t left, top, right, bottom;
    int16_t storedRotation;
  } const cases[] = {
      {"Hello", 12, 0, 0, 0, 100, 50, 125, 62, 0},
      {"ABCDEFGH", 12, 7, 0, 0, 100, 50, 170, 62, 0},    // (8 + 8 / 4) x 7
      {"Hello", 6, 0, 0, 0, 100, 50, 110, 60, 0},        // H at least 10; charWidth 2
      {"Hello", 12, 0, 0, 1, 88, 50, 112, 62, 0},        // centred
      {"Hello", 12, 0, 0, 2, 75, 50, 100, 62, 0},        // right
      {"Hello", 12, 0, 0, 5, 88, 44, 112, 56, 0},        // centred both ways
      {"Hello", 12, 0, 0, 10, 75, 38, 100, 62, 0},       // right, bottom
      {"Hello", 12, 0, 900, 0, 88, 50, 124, 74, 900},    // W 12, H 24, widened by 12
      {"Hello", 12, 0, -900, 0, 0, 0, 0, 0, 2700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.alignment) + " " + std::to_string(c.rotation));
    Symbol* s = Label(c.text, c.height, c.width, c.rotation, c.alignment);
    const std::vector<uint8_t> bytes = WriteLabel(s);
    // A negative rotation is brought into the positive range and stored back in the symbol: -900
    // becomes 3600 - 900 = 2700.
    EXPECT_EQ(s->rotation, c.storedRotation);
    // The zeros in the row with the negative rotation are placeholders, not an expected frame;
    // that row checks the font record instead.
    if (c.rotation >= 0) {
      EXPECT_EQ(s->frame.left, c.left);
      EXPECT_EQ(s->frame.top, c.top);
      EXPECT_EQ(s->frame.right, c.right);
      EXPECT_EQ(s->frame.bottom, c.bottom);
    } else {
      // The escapement written is the stored rotation.
      const std::vector<uint8_t> font = FontRec(-12, 0, 2700, 400, {0, 0, 0, 0, 4, 0x10, 1, 0x30}, "Arial");
      EXPECT_NE(std::search(bytes.begin(), bytes.end(), font.begin(), font.end()), bytes.end());
    }
    FreeSymbolList(s);
  }
}

TEST_F(WmfLabelTest, StyleBitsSetWeightItalicUnderlineAndStrikeOut) {
  Symbol* s = Label("abc", 12, 0, 0);
  // Together these bits give weight 700 and set the italic and underline bytes; the strike-out
  // byte, third in the list below, stays 0.
  s->penStyle = 1 | 2 | 8;
  const std::vector<uint8_t> bytes = WriteLabel(s);
  const std::vector<uint8_t> font = FontRec(-12, 0, 0, 700, {1, 1, 0, 0, 4, 0x10, 1, 0x30}, "Arial");
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), font.begin(), font.end()), bytes.end());
  // Three bytes: a TextOut of 8 words with the pad byte.
  const std::vector<uint8_t> text = TextOut("abc", 50, 100);
  EXPECT_EQ(text.size(), 16u);
  // The text is the last record written, so it is compared with the final 16 bytes.
  EXPECT_TRUE(std::equal(text.begin(), text.end(), bytes.end() - 16));
  FreeSymbolList(s);
}

// Known faces are matched without regard to case and come out in the table's spelling, which may
// differ with TrueType on or off. An unknown face such as Garamond passes through unchanged. The
// long name is cut to 31 characters, which leaves the last byte of the field for the terminator.
TEST_F(WmfLabelTest, FacesAreSubstitutedByTable) {
  struct Case {
    const char* face;
    int16_t trueType;
    const char* written;
    uint8_t pitch;
  } const cases[] = {
      {"HELV", 0, "Helv", 0x30},
      {"HELV", 1, "Arial", 0x30},
      {"times", 0, "Tms rmn", 0x10},
      {"Times", 1, "Times New Roman", 0x10},
      {"symbol", 1, "Symbol", 0x10},
      {"symbol", 0, "Symbol", 0x30},
      {"systemFont", 0, "System", 0x30},
      {"Garamond", 1, "Garamond", 0x30},
      {"Garamond", 0, "Garamond", 0x30},
      {"An Extraordinarily Long Face Name Of Forty", 1, "An Extraordinarily Long Face Na", 0x30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.trueType));
    char out[WMF_FACE_SIZE];
    // The buffer is filled with a visible letter so that a terminator MapFaceName failed to write
    // would not be hidden by a zero already there.
    memset(out, 'x', sizeof out);
    uint8_t pitch = 0;
    MapFaceName(c.face, &pitch, out, c.trueType);
    EXPECT_STREQ(out, c.written);
    EXPECT_EQ(pitch, c.pitch);
    EXPECT_EQ(out[WMF_FACE_SIZE - 1], '\0');
  }
}

// The low byte of the version is the major version, the next the minor:
// TrueType from Windows 3.1 on, Windows 95 and NT 4.0 included.
TEST_F(WmfLabelTest, TrueTypeFollowsTheVersionAndTheProfileSwitch) {
  struct Case {
    DWORD version;
    int16_t enabled;
  } const cases[] = {
      {0x00000003, 0},         // 3.0
      {0x00000002, 0},         // 2.0
      {0x00000A03, 1},         // 3.10
      {0x00003303, 1},         // NT 3.51
      {WINDOWS_95_VERSION, 1}, // 4.0
      {0x00000004, 1},         // NT 4.0
      {0x00000A04, 1},         // 4.10
      {0x00000005, 1},
  };
  // WIN.INI has no TTEnable entry here: Windows takes a missing switch as on.
  ASSERT_EQ(GetProfileIntA("TrueType", "TTEnable", 7), 7u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    StandInSetVersion(c.version);
    EXPECT_EQ(IsTrueTypeEnabled(), c.enabled);
  }
  // A switch of 0 turns TrueType off even on a version that has it.
  ASSERT_TRUE(WriteProfileStringA("TrueType", "TTEnable", "0"));
  StandInSetVersion(WINDOWS_95_VERSION);
  EXPECT_EQ(IsTrueTypeEnabled(), 0);
  StandInSetVersion(0x00000003);
  EXPECT_EQ(IsTrueTypeEnabled(), 0);
  ASSERT_TRUE(WriteProfileStringA("TrueType", "TTEnable", "1"));
  StandInSetVersion(0x00000004);
  EXPECT_EQ(IsTrueTypeEnabled(), 1);
}

TEST_F(WmfLabelTest, WithoutTrueTypeRasterFacesAndTheOemSetUnlessTheOptionAsks) {
  // Overrides the value SetUp took from the version and the profile.
  gWmfWriter.trueTypeOn = 0;
  Symbol* s = Label("x", 12, 0, 0);
  s->label.faceName = HeapText("helvetica");
  std::vector<uint8_t> bytes = WriteLabel(s);
  // Without TrueType the character set byte is 0xFF, the OEM set, and the output precision after
  // it is 0. With OPT_TRUETYPE these become 0 and 4, while the face stays "Helvetica", so the
  // option does not switch the face table.
  std::vector<uint8_t> font = FontRec(-12, 0, 0, 400, {0, 0, 0, 0xFF, 0, 0x10, 1, 0x30}, "Helvetica");
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), font.begin(), font.end()), bytes.end());
  FreeSymbolList(s);

  FilterOptions options{};
  options.flags = OPT_TRUETYPE;
  gOptions = &options;
  s = Label("x", 12, 0, 0);
  s->label.faceName = HeapText("helvetica");
  bytes = WriteLabel(s);
  font = FontRec(-12, 0, 0, 400, {0, 0, 0, 0, 4, 0x10, 1, 0x30}, "Helvetica");
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), font.begin(), font.end()), bytes.end());
  FreeSymbolList(s);

  // No face name: "system" without TrueType.
  s = Label("x", 12, 0, 0);
  bytes = WriteLabel(s);
  font = FontRec(-12, 0, 0, 400, {0, 0, 0, 0, 4, 0x10, 1, 0x30}, "system");
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), font.begin(), font.end()), bytes.end());
  FreeSymbolList(s);
}

// Symbol faces, and a label read in the symbol set, name the symbol set so
// that a renderer keeps a symbol font; other faces keep the TrueType set.
TEST_F(WmfLabelTest, SymbolFontsNameTheSymbolCharacterSet) {
  gWmfWriter.trueTypeOn = 1;
  struct Case {
    const char* face;
    uint8_t labelSet;
    const char* written;
    uint8_t pitch;
    uint8_t charSet;
  } const cases[] = {
      {"symbol", 0, "Symbol", 0x10, 2},
      {"Wingdings", 0, "Wingdings", 0x30, 2},
      {"wingdings 3", 0, "wingdings 3", 0x30, 2},
      {"ZapfDingbats", 0, "ZapfDingbats", 0x30, 2},
      {"OpenSymbol", 2, "OpenSymbol", 0x30, 2},
      {"Arial", 0, "Arial", 0x30, 0},
      {"Wingdingsx", 0, "Wingdingsx", 0x30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    Symbol* s = Label("\xB4", 12, 0, 0);
    s->label.faceName = HeapText(c.face);
    s->label.charSet = c.labelSet;
    std::vector<uint8_t> bytes = WriteLabel(s);
    std::vector<uint8_t> font = FontRec(-12, 0, 0, 400, {0, 0, 0, c.charSet, 4, 0x10, 1, c.pitch}, c.written);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), font.begin(), font.end()), bytes.end());
    FreeSymbolList(s);
  }
}

// Stands in for a host's text hook. It fills the whole face field and leaves no terminator, so the
// caller has to end the string itself. The address arrives as a 32-bit number, and the calling
// convention must match the one the writer uses for the hook.
int32_t __attribute__((stdcall)) FillingTextHook(uint32_t, uint32_t, uint32_t address) {
  memset(reinterpret_cast<char*>(static_cast<uintptr_t>(address)), 'X', WMF_FACE_SIZE);
  return 0;
}

TEST_F(WmfLabelTest, AFaceTheTextHookFillsIsCutToTheField) {
  FilterOptions options{};
  // The hook is kept as a 32-bit value, so the function's address must fit in 32 bits.
  options.textHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&FillingTextHook));
  gOptions = &options;
  Symbol* s = Label("x", 12, 0, 0);
  const std::vector<uint8_t> bytes = WriteLabel(s);
  const std::vector<uint8_t> font =
      FontRec(-12, 0, 0, 400, {0, 0, 0, 0, 4, 0x10, 1, 0x30}, std::string(31, 'X'));
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), font.begin(), font.end()), bytes.end());
  FreeSymbolList(s);
}

TEST_F(WmfLabelTest, EmptyOrOverlongTextsStayWithinTheirBytes) {
  Symbol* s = Label("", 12, 0, 0);
  // With no text nothing at all is written, not even the colour or font records, and the handler
  // still returns 0. A negative length below gives the same result.
  EXPECT_TRUE(WriteLabel(s).empty());
  FreeSymbolList(s);
  s = Label("Hi", 12, 0, 0);
  s->label.length = -3;
  EXPECT_TRUE(WriteLabel(s).empty());
  FreeSymbolList(s);
  // A length beyond the text's block is cut to the block.
  s = Label("Hi", 12, 0, 0);
  s->label.length = 400;
  const std::vector<uint8_t> bytes = WriteLabel(s);
  // Guards the read below, which steps back 16 bytes from the end.
  ASSERT_GE(bytes.size(), 16u);
  // The block holds "Hi" and its terminator, so 400 is cut to 3. A TextOut of 3 bytes takes 16,
  // and its length field lies 6 bytes in, after the size of 4 and the function of 2.
  EXPECT_EQ(GetLE16(bytes.data() + bytes.size() - 16 + 6), 3);
  FreeSymbolList(s);
}

}  // namespace
