// PICT picture comments: text rotation and centre, the drawing brackets and
// Comment symbols kept for the caller.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "common/byteorder.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/tests/support/pict_builder.h"

namespace {

using testsupport::PictBuilder;
using testsupport::ReadPictBytes;

// Clearing everything first leaves the hooks and the progress range at zero, so the two flags are
// all that a read with these options reacts to.
FilterOptions Keeping() {
  FilterOptions options;
  memset(&options, 0, sizeof options);
  options.flags = OPT_KEEP_COMMENTS | OPT_NO_PICT_PREAMBLE;
  return options;
}

// The state a picture of one long comment leaves.
void LongComment(int version, int kind, const std::vector<uint8_t>& data) {
  // The result is left in the global gPictReader, which callers check next. A failed ASSERT_EQ
  // returns only from this helper, so the caller's own checks still run.
  PictBuilder b(version);
  b.Op(0xA1).Word(kind).Word(static_cast<int>(data.size())).Bytes(data).Pad();
  ASSERT_EQ(ReadPictBytes(b.Build()).code, 0);
}

// The angle is the word in bytes 2 and 3, signed and clockwise, and is stored as 360 minus it,
// kept within 0 to 359: 0x005A is 90 and gives 270, 0xFFA6 is -90 and gives 90, and 0x0168 is a
// full turn and gives 0.
TEST(PictComments, RotationAngleIsTurnedCounterClockwise) {
  struct Case {
    std::vector<uint8_t> data;
    int16_t angle;
  } cases[] = {{{0, 0, 0x00, 0x5A}, 270},
               {{0, 0, 0xFF, 0xA6}, 90},
               {{0, 0, 0x01, 0x68}, 0},
               {{0, 0, 0x00, 0x2D}, 315},
               {{0, 0}, 0},  // too short: missing bytes read as 0
               {{}, 0}};
  for (const Case& c : cases) {
    LongComment(2, 150, c.data);
    EXPECT_EQ(gPictReader.textAngle, c.angle) << c.data.size();
  }
}

TEST(PictComments, RotationCentreWithItsFractions) {
  // The vertical part comes first, each part a whole word followed by a fraction word. Here 10
  // with fraction 0x8000 stays 10.
  LongComment(2, 154, {0x00, 0x0A, 0x80, 0x00, 0x00, 0x14, 0x00, 0x00});
  EXPECT_EQ(gPictReader.textCenter.h, 20);
  EXPECT_EQ(gPictReader.textCenter.v, 10);
  EXPECT_TRUE(gPictReader.textCenterFlag);
  // Fractions 0x0200 and 0x7F00 both lift their whole number by one, giving 11 and 21, so rounding
  // to the nearest would not pass here.
  LongComment(2, 154, {0x00, 0x0A, 0x02, 0x00, 0x00, 0x14, 0x7F, 0x00});
  EXPECT_EQ(gPictReader.textCenter.h, 21);
  EXPECT_EQ(gPictReader.textCenter.v, 11);
  // A centre cut short: the missing bytes are 0.
  LongComment(1, 154, {0x00, 0x0A, 0x05});
  EXPECT_EQ(gPictReader.textCenter.h, 0);
  EXPECT_EQ(gPictReader.textCenter.v, 11);
}

TEST(PictComments, CentreFlagFollowsTheAngle) {
  PictBuilder zero(2);
  // Comment 152 follows the angle in both pictures; only the non-zero angle leaves the flag set.
  zero.Op(0xA1).Word(150).Word(4).Bytes({0, 0, 0, 0}).Op(0xA0).Word(152);
  ASSERT_EQ(ReadPictBytes(zero.Build()).code, 0);
  EXPECT_FALSE(gPictReader.textCenterFlag);
  PictBuilder turned(2);
  turned.Op(0xA1).Word(150).Word(4).Bytes({0, 0, 0, 45}).Op(0xA0).Word(152);
  ASSERT_EQ(ReadPictBytes(turned.Build()).code, 0);
  EXPECT_TRUE(gPictReader.textCenterFlag);
  // The builder keeps what it holds, so each further Build() replays the whole picture with one
  // more comment at its end.
  turned.Op(0xA0).Word(153);
  ASSERT_EQ(ReadPictBytes(turned.Build()).code, 0);
  EXPECT_FALSE(gPictReader.textCenterFlag);
  turned.Op(0xA0).Word(151);
  ASSERT_EQ(ReadPictBytes(turned.Build()).code, 0);
  EXPECT_EQ(gPictReader.textAngle, 0);
}

TEST(PictComments, BracketsOpenAndClose) {
  struct Case {
    int open, close;
    // A member pointer lets one loop check three different flags.
    bool PictReaderState::*flag;
  } cases[] = {{200, 201, &PictReaderState::rotateBracket},
               {216, 217, &PictReaderState::skipBracket},
               {164, 163, &PictReaderState::lineBracket}};
  for (const Case& c : cases) {
    PictBuilder b(2);
    // Opened by a long comment without data and closed by a short one, so both forms must reach
    // the bracket handling.
    b.Op(0xA1).Word(c.open).Word(0);
    ASSERT_EQ(ReadPictBytes(b.Build()).code, 0);
    EXPECT_TRUE(gPictReader.*c.flag) << c.open;
    b.Op(0xA0).Word(c.close);
    ASSERT_EQ(ReadPictBytes(b.Build()).code, 0);
    EXPECT_FALSE(gPictReader.*c.flag) << c.close;
  }
}

TEST(PictComments, SkipBracketDropsShapesAndLinesButNotText) {
  PictBuilder b(2);
  b.Op(0xA1).Word(216).Word(0);
  b.Op(0x30).Rect(1, 2, 30, 40);
  b.Op(0x20).Word(0).Word(0).Word(10).Word(10);
  b.Op(0x0D).Word(12).Op(0x28).Word(50).Word(50).Byte(2).Bytes({'H', 'i'}).Pad();
  // The bracket closes only after the text, so the label was read while it was still open.
  b.Op(0xA0).Word(217);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  ASSERT_EQ(read.symbols.size(), 1u);
  EXPECT_EQ(read.symbols[0]->type, SYM_LABEL);
}

TEST(PictComments, KeptAsCommentSymbolsOnlyWhenAsked) {
  PictBuilder b(2);
  b.Op(0xA0).Word(160);
  b.Op(0xA1).Word(100).Word(3).Bytes({'a', 'b', 'c'}).Pad();
  b.Op(0xA1).Word(101).Word(0);
  b.Op(0x30).Rect(1, 2, 3, 4);  // the comments kept their data in step

  auto plain = ReadPictBytes(b.Build());
  ASSERT_EQ(plain.code, 0);
  EXPECT_EQ(plain.symbols.size(), 1u);

  FilterOptions options = Keeping();
  auto kept = ReadPictBytes(b.Build(), &options);
  ASSERT_EQ(kept.code, 0);
  ASSERT_EQ(kept.symbols.size(), 4u);
  EXPECT_EQ(kept.symbols[0]->type, SYM_COMMENT);
  // penColor carries the byte count of extraData. A short comment has no data, so its kind is kept
  // instead: two bytes, low byte first.
  EXPECT_EQ(kept.symbols[0]->penColor, 2u);
  EXPECT_EQ(GetLE16(kept.symbols[0]->extraData), 160);
  EXPECT_EQ(kept.symbols[1]->penColor, 3u);  // the pad byte is no part of the data
  EXPECT_EQ(memcmp(kept.symbols[1]->extraData, "abc", 3), 0);
  // A comment without data still yields a symbol.
  EXPECT_EQ(kept.symbols[2]->penColor, 0u);
  EXPECT_EQ(kept.symbols[3]->type, SYM_RECTANGLE);

  // A comment hook alone asks for them too.
  FilterOptions hooked;
  memset(&hooked, 0, sizeof hooked);
  hooked.flags = OPT_NO_PICT_PREAMBLE;
  // 1 is no callable address: the reader may only test this field for non-zero here.
  hooked.commentHook = 1;
  EXPECT_EQ(ReadPictBytes(b.Build(), &hooked).symbols.size(), 4u);
}

TEST(PictComments, OddSizesArePaddedInVersion2Only) {
  for (int version : {1, 2}) {
    PictBuilder b(version);
    // No Pad() here: the loop adds the byte itself for version 2. A reader that got the padding
    // wrong would miss the 0x30 opcode.
    b.Op(0xA1).Word(100).Word(3).Bytes({1, 2, 3});
    if (version == 2) b.Byte(0);
    b.Op(0x30).Rect(1, 2, 3, 4);
    auto read = ReadPictBytes(b.Build());
    EXPECT_EQ(read.code, 0) << version;
    EXPECT_EQ(read.symbols.size(), 1u) << version;
  }
}

TEST(PictComments, ShortCommentsAreReadErrors) {
  PictBuilder b(2);
  b.Op(0xA1).Word(100).Word(50).Bytes({1, 2, 3});
  // The end opcode is left out because its bytes could stand in for missing data: below, they
  // would complete the half-written kind.
  EXPECT_EQ(ReadPictBytes(b.Build(0, 0, false)).code, ERR_READ);
  PictBuilder kind(2);
  kind.Op(0xA0).Byte(1);
  EXPECT_EQ(ReadPictBytes(kind.Build(0, 0, false)).code, ERR_READ);
}

}  // namespace
