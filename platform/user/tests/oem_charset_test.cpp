// OEM to ANSI: every character both code pages share, checked against
// iconv's own tables; the look-alikes Windows gives for the others; and the
// buffer and string forms.
#include <gtest/gtest.h>
#include <iconv.h>
#include <string.h>

#include <string>

#include "user/user.h"

namespace {

// The Windows-1252 byte of one CP437 byte when 1252 has the same character;
// -1 when it has not (or iconv cannot say).
int SharedCharacter(uint8_t oem) {
  iconv_t toUtf8 = iconv_open("UTF-8", "CP437");
  iconv_t toAnsi = iconv_open("WINDOWS-1252", "UTF-8");
  if (toUtf8 == reinterpret_cast<iconv_t>(-1) || toAnsi == reinterpret_cast<iconv_t>(-1)) return -2;
  char in[1] = {static_cast<char>(oem)};
  char mid[8] = {};
  char out[8] = {};
  char* inPtr = in;
  size_t inLeft = 1;
  char* midPtr = mid;
  size_t midLeft = sizeof(mid);
  int result = -1;
  if (iconv(toUtf8, &inPtr, &inLeft, &midPtr, &midLeft) != static_cast<size_t>(-1)) {
    char* midIn = mid;
    size_t midCount = sizeof(mid) - midLeft;
    char* outPtr = out;
    size_t outLeft = sizeof(out);
    if (iconv(toAnsi, &midIn, &midCount, &outPtr, &outLeft) != static_cast<size_t>(-1) && outLeft == sizeof(out) - 1) {
      result = static_cast<uint8_t>(out[0]);
    }
  }
  iconv_close(toUtf8);
  iconv_close(toAnsi);
  return result;
}

char Convert(uint8_t oem) {
  char in = static_cast<char>(oem), out = 0;
  EXPECT_TRUE(OemToCharBuffA(&in, &out, 1));
  return out;
}

TEST(OemToChar, KeepsEveryCharacterBothSetsShare) {
  int shared = 0;
  for (int c = 0x80; c < 0x100; ++c) {
    int expected = SharedCharacter(static_cast<uint8_t>(c));
    if (expected == -2) GTEST_SKIP() << "iconv lacks CP437 or WINDOWS-1252";
    if (expected < 0) continue;
    ++shared;
    EXPECT_EQ(static_cast<uint8_t>(Convert(static_cast<uint8_t>(c))), expected) << std::hex << c;
  }
  EXPECT_GE(shared, 50);  // accented letters, currency, fractions, symbols
}

TEST(OemToChar, GivesLookAlikesAndKeepsAscii) {
  struct Case {
    uint8_t oem;
    uint8_t ansi;
  };
  const Case cases[] = {
      {0x41, 'A'},  {0x7E, '~'},  {0x0A, 0x0A}, {0x7F, 0x7F},  // unchanged
      {0x82, 0xE9}, {0x9A, 0xDC}, {0xE1, 0xDF}, {0xFF, 0xA0},  // e acute, U umlaut, sharp s, no-break space
      {0xC4, '-'},  {0xB3, 0xA6}, {0xDA, '+'},  {0xC5, '+'},   // box drawing
      {0xE3, 'p'},  {0xEC, '8'},  {0xF7, '~'},  {0xFB, 'v'},   // pi, infinity, almost equal, root
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<uint8_t>(Convert(c.oem)), c.ansi) << std::hex << int(c.oem);
}

TEST(OemToChar, ConvertsBuffersAndStringsInPlace) {
  char text[] = "Gr\x81\xE1" "e \xC4 ok";
  char copy[sizeof(text)];
  ASSERT_TRUE(OemToCharA(text, copy));
  EXPECT_STREQ(copy, "Gr\xFC\xDF" "e - ok");
  ASSERT_TRUE(OemToCharA(text, text));
  EXPECT_STREQ(text, copy);

  char buffer[4] = {'\x84', 0, '\x94', 'x'};  // a NUL inside is converted too
  ASSERT_TRUE(OemToCharBuffA(buffer, buffer, 3));
  EXPECT_EQ(std::string(buffer, 4), std::string("\xE4\0\xF6x", 4));

  EXPECT_FALSE(OemToCharBuffA(nullptr, buffer, 1));
  EXPECT_FALSE(OemToCharA(text, nullptr));
}

}  // namespace
