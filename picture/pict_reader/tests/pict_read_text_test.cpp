// The PICT text opcodes, the font-name record and TxFont: Labels with their
// place, pad bytes, characters, face and rotation.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/symbol.h"
#include "picture/tests/support/pict_builder.h"

namespace {

using testsupport::PictBuilder;
using testsupport::ReadPictBytes;
using Bytes = std::vector<uint8_t>;

// The pointers refer to symbols that belong to the read, so the read has to outlive the returned
// list.
std::vector<const Symbol*> Labels(const testsupport::PictRead& read) {
  std::vector<const Symbol*> out;
  for (const Symbol* s : read.symbols)
    if (s->type == SYM_LABEL) out.push_back(s);
  return out;
}

// A label without a face has a null name. It is turned into a visible word so that the expected
// lists can name that case.
std::string Face(const Symbol* s) { return s->label.faceName ? s->label.faceName : "(none)"; }

// h and v are swapped for the stream, which has v first. The count is one byte, so a text may be
// at most 255 characters long.
void LongText(PictBuilder& b, int h, int v, const std::string& text) {
  b.Op(0x28).Word(v).Word(h).Byte(static_cast<int>(text.size()));
  b.Bytes(Bytes(text.begin(), text.end())).Pad();
}
void DHText(PictBuilder& b, int dh, const std::string& text) {
  b.Op(0x29).Byte(dh).Byte(static_cast<int>(text.size())).Bytes(Bytes(text.begin(), text.end())).Pad();
}
void DVText(PictBuilder& b, int dv, const std::string& text) {
  b.Op(0x2A).Byte(dv).Byte(static_cast<int>(text.size())).Bytes(Bytes(text.begin(), text.end())).Pad();
}
// Both distances are single bytes that the reader takes as unsigned, so relative text can move
// right and down but not back.
void DHDVText(PictBuilder& b, int dh, int dv, const std::string& text) {
  b.Op(0x2B).Byte(dh).Byte(dv).Byte(static_cast<int>(text.size()));
  b.Bytes(Bytes(text.begin(), text.end())).Pad();
}
void FontName(PictBuilder& b, int number, const std::string& name) {
  // The record's length covers the number (2 bytes), the name's count (1) and the name, hence the
  // + 3: "Palatino" gives 11.
  b.Op(0x2C).Word(static_cast<int>(name.size()) + 3).Word(number).Byte(static_cast<int>(name.size()));
  b.Bytes(Bytes(name.begin(), name.end())).Pad();
}
void TxFont(PictBuilder& b, int number) { b.Op(0x03).Word(number); }
// The length word counts the data without the pad byte, so an odd length is followed by one byte
// that it does not mention.
void LongComment(PictBuilder& b, int kind, const Bytes& data) {
  b.Op(0xA1).Word(kind).Word(static_cast<int>(data.size())).Bytes(data).Pad();
}
void ShortComment(PictBuilder& b, int kind) { b.Op(0xA0).Word(kind); }

// ---- pads ---------------------------------------------------------------------------

// Every text opcode with counts 0 to 3 in both versions, its version 2 pad
// byte a carriage return: the text and its length come from the counted
// characters only, and the FrameRect after it is read in step.
TEST(PictTextPads, EachOpcodeConsumesItsPadByte) {
  struct Op {
    uint16_t op;
    int lead;  // data bytes before the count
  } ops[] = {{0x28, 4}, {0x29, 1}, {0x2A, 1}, {0x2B, 2}};
  for (const Op& o : ops)
    for (int count = 0; count <= 3; ++count)
      for (int version : {1, 2}) {
        PictBuilder b(version);
        b.Op(o.op);
        // The values of the place do not matter here; what matters is how many bytes stand before
        // the count, since that decides whether a pad is due.
        for (int i = 0; i < o.lead; ++i) b.Byte(1);
        b.Byte(count);
        const std::string text = std::string("WXYZ").substr(0, static_cast<size_t>(count));
        b.Bytes(Bytes(text.begin(), text.end()));
        // The operands are the lead, the count byte and the text, and an odd total needs a pad.
        // For 0x28 with no text that is 4 + 1 + 0 = 5, so a pad follows; with one character it is
        // 6 and none does.
        const bool padded = version == 2 && (o.lead + 1 + count) % 2 != 0;
        if (padded) b.Byte(0x0D);
        b.Op(0x30).Rect(1, 2, 3, 4);
        auto read = ReadPictBytes(b.Build());
        const std::string where = std::to_string(o.op) + " count " + std::to_string(count) +
                                  " v" + std::to_string(version);
        ASSERT_EQ(read.code, 0) << where;
        const auto labels = Labels(read);
        // A count of 0 still makes a label, with an empty text and length 0.
        ASSERT_EQ(labels.size(), 1u) << where;
        EXPECT_EQ(std::string(labels[0]->label.text), text) << where;
        EXPECT_EQ(labels[0]->label.length, count) << where;
        EXPECT_EQ(labels[0]->label.text[count], 0) << where << ": the text ends at its count";
        // If the pad were missed or read twice, 0x30 would be taken from the wrong byte and the
        // last symbol would not be this rectangle.
        ASSERT_EQ(read.symbols.back()->type, SYM_RECTANGLE) << where;
        EXPECT_EQ(read.symbols.back()->frame.left, 2) << where;
      }
}

TEST(PictTextPads, TrailingCarriageReturnsOfLongTextGo) {
  struct Case {
    int version;
    std::string text;
    std::string kept;
  } cases[] = {{1, "AB\r\r", "AB"}, {2, "AB\r\r", "AB"}, {2, "A\r", "A"},
               {2, "\r", ""},       {1, "A\rB", "A\rB"}, {2, "", ""}};
  for (const Case& c : cases) {
    PictBuilder b(c.version);
    b.Op(0x28).Word(10).Word(10).Byte(static_cast<int>(c.text.size()));
    b.Bytes(Bytes(c.text.begin(), c.text.end()));
    // Five bytes come before the text, so the total is odd when the text's length is even. The
    // stored length has to drop with the removed characters, which "\r" shows by leaving a label
    // of length 0.
    if (c.version == 2 && c.text.size() % 2 == 0) b.Byte(0x0D);  // the pad is no character
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0);
    const auto labels = Labels(read);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(std::string(labels[0]->label.text), c.kept);
    EXPECT_EQ(labels[0]->label.length, static_cast<int16_t>(c.kept.size()));
  }
}

TEST(PictTextPads, ShortTextIsAReadError) {
  PictBuilder b(2);
  // The count promises five characters and three follow. No label may be left over from the part
  // that was read.
  b.Op(0x28).Word(10).Word(10).Byte(5).Bytes({'A', 'B', 'C'});
  auto read = ReadPictBytes(b.Build(0, 0, false));
  EXPECT_EQ(read.code, ERR_READ);
  EXPECT_TRUE(Labels(read).empty());
  for (uint16_t op : {0x29, 0x2A, 0x2B}) {
    PictBuilder s(2);
    // One byte is not enough for any of these: 0x29 and 0x2A lack their count, and 0x2B lacks its
    // second distance as well.
    s.Op(op).Byte(1);
    EXPECT_EQ(ReadPictBytes(s.Build(0, 0, false)).code, ERR_READ) << op;
  }
}

// ---- placing ---------------------------------------------------------------------------

TEST(PictTextPlace, ReferencePointsAndFrames) {
  PictBuilder b(2);
  b.Op(0x0D).Word(12);  // TxSize
  LongText(b, 50, 100, "A");
  DHText(b, 10, "B");
  DVText(b, 20, "C");
  DHDVText(b, 5, 200, "D");  // unsigned: 200 down, not 56 up
  b.Op(0x0C).Word(3).Word(4);  // Origin
  DHText(b, 0, "E");
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  const auto labels = Labels(read);
  ASSERT_EQ(labels.size(), 5u);
  struct Expected {
    // The top is the reference v less the text size of 12, and LongText comes out one lower: A is
    // 100 - 12 + 1 = 89, B is 100 - 12 = 88. C adds 20 down, and D adds 5 across and 200 down: 320
    // - 12 = 308. E is moved by the origin: 65 - 3 = 62 and 320 - 4 - 12 = 304.
    int x, y;
  } expected[] = {{50, 89}, {60, 88}, {60, 108}, {65, 308}, {62, 304}};
  for (size_t i = 0; i < 5; ++i) {
    const Symbol* s = labels[i];
    EXPECT_EQ(s->originX, expected[i].x) << i;
    EXPECT_EQ(s->originY, expected[i].y) << i;
    EXPECT_EQ(s->frame.left, expected[i].x) << i;
    EXPECT_EQ(s->frame.top, expected[i].y) << i;
    EXPECT_EQ(s->frame.right, expected[i].x) << i;  // width 0
    EXPECT_EQ(s->frame.bottom, expected[i].y + 12) << i;
    EXPECT_EQ(s->label.height, 12);
    EXPECT_EQ(s->label.width, 0);
    EXPECT_EQ(s->rotation, 0);
  }
}

TEST(PictTextPlace, CharactersFaceAndColour) {
  PictBuilder b(2);
  b.Op(0x04).Bytes({0x07, 0x00});      // TxFace bold, italic, underline
  b.Op(0x1B).Word(0).Word(0xFFFF).Word(0);  // RGBBkColor green
  b.Op(0x05).Word(3);                  // TxMode srcBic: text in the background colour
  b.Op(0x28).Word(10).Word(10).Byte(3).Bytes({0x8A, 0xA5, 0x41});
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  const auto labels = Labels(read);
  ASSERT_EQ(labels.size(), 1u);
  const Symbol* s = labels[0];
  // The characters change from Mac Roman to Windows-1252: 0x8A becomes 0xE4 and the bullet 0xA5
  // becomes 0x95, while plain ASCII such as 0x41 stays.
  EXPECT_EQ(Bytes(s->label.text, s->label.text + 4), (Bytes{0xE4, 0x95, 0x41, 0}));
  // Bold and italic keep their bits 1 and 2, but underline moves from 4 to 8: 1 + 2 + 8 = 0x0B.
  EXPECT_EQ(s->penStyle, 0x0B);
  EXPECT_EQ(s->penColor, 0x00FF00u);
  EXPECT_EQ(s->label.faceName, nullptr);
  EXPECT_EQ(s->label.alignment, 0);
  EXPECT_EQ(s->label.spacingCount, 0);
}

// ---- rotation ---------------------------------------------------------------------------

// Rotation block: angle comment, centre comment, then the centre flag
// cleared so that the text is placed.
void Rotated(PictBuilder& b, Bytes angle) {
  // The angle is in the second word of the data and is turned the other way round: 0xFFA6 is -90
  // and gives 90 degrees.
  LongComment(b, 150, angle);
  LongComment(b, 154, {0x00, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00});  // y 20, x 10
  ShortComment(b, 153);
}

TEST(PictTextRotation, TurnsTheReferencePointAboutTheCentre) {
  struct Case {
    Bytes angle;
    // The centre is an offset from the text's point: (50, 100) + (10, 20) = (60, 120). Half a turn
    // about it takes the point to (70, 140) and a quarter turn to (40, 130); the expected values
    // lie within one unit of these.
    int degrees, x, y;
  } cases[] = {{{0, 0, 0x00, 0xB4}, 180, 69, 139}, {{0, 0, 0xFF, 0xA6}, 90, 41, 129}};
  for (const Case& c : cases) {
    PictBuilder b(2);
    Rotated(b, c.angle);
    LongText(b, 50, 100, "R");  // text size 0: the point is (50, 100)
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0);
    const auto labels = Labels(read);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->originX, c.x) << c.degrees;
    EXPECT_EQ(labels[0]->originY, c.y) << c.degrees;
    EXPECT_EQ(labels[0]->label.angle, c.degrees);
    // The symbol's rotation is in tenths of a degree, while the label's angle is in whole degrees.
    EXPECT_EQ(labels[0]->rotation, c.degrees * 10);
  }
}

TEST(PictTextRotation, CentredTextIsDroppedAndTheRestOfTheBlockPlacedUnrotated) {
  PictBuilder b(2);
  LongComment(b, 150, {0, 0, 0xFF, 0xD3});  // 45 degrees
  LongComment(b, 154, {0, 5, 0, 0, 0, 5, 0, 0});
  // Without the 153 comment the centre flag is still set, so this text makes no label, and it ends
  // the rotation for the next one. Its position does count: "kept" stands at 50 + 10 = 60.
  LongText(b, 50, 100, "gone");
  DHText(b, 10, "kept");
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  const auto labels = Labels(read);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(std::string(labels[0]->label.text), "kept");
  EXPECT_EQ(labels[0]->rotation, 0);
  EXPECT_EQ(labels[0]->originX, 60);
}

TEST(PictTextRotation, DHDVTextMovesTheCentreAfterTheFirstText) {
  PictBuilder b(2);
  Rotated(b, {0, 0, 0xFF, 0xA6});
  DHDVText(b, 200, 0, "first");  // the centre does not move yet
  DHDVText(b, 200, 3, "second");
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  EXPECT_EQ(Labels(read).size(), 2u);
  // Only the second text shifts the centre, by its own distances: 10 - 200 = -190 across and 20 -
  // 3 = 17 down. Had the first counted too, h would be -390.
  EXPECT_EQ(gPictReader.textCenter.h, 10 - 200);
  EXPECT_EQ(gPictReader.textCenter.v, 20 - 3);
  // The text position, unlike the centre, moves with both texts: 200 + 200 = 400.
  EXPECT_EQ(gPictReader.textLocation.h, 400);
}

TEST(PictTextRotation, EmptyClipDropsLongTextOnly) {
  PictBuilder b(2);
  // Top and bottom are both 10, so the clip has no height. DHText does not look at the clip and
  // still makes its label.
  b.Op(0x01).Word(10).Rect(10, 10, 10, 50);  // empty
  LongText(b, 50, 100, "gone");
  DHText(b, 0, "kept");
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  const auto labels = Labels(read);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(std::string(labels[0]->label.text), "kept");
}

// ---- faces ----------------------------------------------------------------------------------

TEST(PictTextFaces, TxFontNamesAndFontNameRecords) {
  PictBuilder b(2);
  TxFont(b, 0);
  LongText(b, 1, 1, "a");  // "systemFont": no font is current at the start
  TxFont(b, 21);
  LongText(b, 1, 1, "b");
  TxFont(b, 10);  // no name: the face stays
  LongText(b, 1, 1, "c");
  FontName(b, 300, "Palatino");
  TxFont(b, 300);
  LongText(b, 1, 1, "d");
  // A font-name record makes its name the current face even when the number is already listed, but
  // the first name stays in the list. That is why "e" shows Garamond and "g", after TxFont 300,
  // shows Palatino again.
  FontName(b, 300, "Garamond");  // sets the face, the list keeps Palatino
  LongText(b, 1, 1, "e");
  TxFont(b, 141);
  LongText(b, 1, 1, "f");
  TxFont(b, 300);
  LongText(b, 1, 1, "g");
  FontName(b, 301, "");  // an empty name leaves no face
  LongText(b, 1, 1, "h");
  TxFont(b, 301);  // and no row
  LongText(b, 1, 1, "i");
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  std::vector<std::string> faces;
  for (const Symbol* s : Labels(read)) faces.push_back(Face(s));
  EXPECT_EQ(faces, (std::vector<std::string>{"systemFont", "helvetica", "helvetica", "Palatino",
                                             "Garamond", "Courier New", "Palatino", "(none)",
                                             "(none)"}));
}

TEST(PictTextFaces, LongNamesAreCutTo63Characters) {
  const std::string name(200, 'N');
  for (int version : {1, 2}) {
    PictBuilder b(version);
    FontName(b, 400, name);
    LongText(b, 1, 1, "a");
    // Font 3 is chosen in between so that font 400 has to fetch its name from the list. Label "a"
    // takes the face straight from the record and "b" from the list, and both have to be cut.
    TxFont(b, 3);
    TxFont(b, 400);
    LongText(b, 1, 1, "b");
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0);
    for (const Symbol* s : Labels(read)) EXPECT_EQ(Face(s), name.substr(0, 63));
  }
}

TEST(PictTextFaces, RecordTooShortForItsFieldsIsRefused) {
  // The number and the count byte need 3 bytes, so any smaller length cannot hold them. Bytes do
  // follow in the stream, so it is the length that is refused and not a lack of data.
  for (int length : {0, 1, 2}) {
    PictBuilder b(2);
    b.Op(0x2C).Word(length).Bytes({0, 0, 0, 0});
    EXPECT_EQ(ReadPictBytes(b.Build()).code, ERR_BAD_FORMAT) << length;
  }
  PictBuilder cut(2);
  cut.Op(0x2C).Word(10).Word(300).Byte(7).Bytes({'P', 'a'});
  // The length 10 fits its fields, 2 + 1 + 7, but just two of the seven characters are there,
  // which makes it a read error and not a format error.
  EXPECT_EQ(ReadPictBytes(cut.Build(0, 0, false)).code, ERR_READ);
}

// Every allocation failing in turn: a clean code, and whatever was made is
// freed with the list.
TEST(PictTextFaces, OutOfMemoryEndsCleanly) {
  PictBuilder b(2);
  FontName(b, 300, "Palatino");
  TxFont(b, 21);
  LongText(b, 10, 10, "Hello");
  DHDVText(b, 1, 2, "World");
  const Bytes picture = b.Build();
  // Taken after the picture is built, so the limit counts from what the test itself already holds.
  const size_t base = StandInMemoryInUse();
  bool succeeded = false;
  // The limit rises by 16 bytes a time until a read succeeds, which moves the failing allocation
  // step by step through the whole read.
  for (size_t extra = 0; extra < 20000 && !succeeded; extra += 16) {
    StandInSetMemoryLimit(base + extra);
    auto read = ReadPictBytes(picture);
    // The limit is lifted before any check, since the test's own code may need memory too.
    StandInSetMemoryLimit(SIZE_MAX);
    if (read.code == 0) {
      succeeded = true;
      EXPECT_EQ(Labels(read).size(), 2u);
    } else if (read.code != -1) {
      EXPECT_EQ(read.code, ERR_NO_MEMORY) << extra;
    }
  }
  // Without this the test would also pass if each read failed and the loop simply ran out at 20000
  // bytes.
  EXPECT_TRUE(succeeded);
}

}  // namespace
