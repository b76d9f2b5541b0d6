/*
 * Checks the Windows-1252 conversions in both directions with glibc's iconv as the reference. One
 * helper asks iconv for the UTF-8 of a byte, the other for the byte of a character, and the two
 * exhaustive tests compare those answers with the code under test. Both first probe with 'A' and
 * skip when iconv lacks the code page. Fixed strings cover whole texts and the escaping.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "host/shared/text_encoding.h"

namespace {

// glibc's own Windows-1252 table as the oracle; empty for bytes it refuses.
std::string IconvWindows1252(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
  // Differs from the "A" that the probe expects, so a missing converter skips the test instead of
  // failing it.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return "";
  return std::string(out, sizeof out - outLeft);
}

TEST(Windows1252ToUtf8, AgreesWithIconvOnEveryByte) {
  if (IconvWindows1252('A') != "A") GTEST_SKIP() << "iconv has no WINDOWS-1252";
  for (int byte = 1; byte < 256; ++byte) {
    std::string expected = IconvWindows1252(static_cast<unsigned char>(byte));
    if (expected.empty()) expected = "\xEF\xBF\xBD";  // undefined in the code page: U+FFFD
    EXPECT_EQ(Windows1252ToUtf8(std::string(1, static_cast<char>(byte))), expected) << "byte " << byte;
  }
}

TEST(Windows1252ToUtf8, ConvertsTheTranslatorsTexts) {
  EXPECT_EQ(Windows1252ToUtf8("WMF-Filter f\xFCr Win32"), "WMF-Filter f\xC3\xBCr Win32");
  EXPECT_EQ(Windows1252ToUtf8("ZSoft\xAE PCX"), "ZSoft\xC2\xAE PCX");
  EXPECT_EQ(Windows1252ToUtf8(""), "");
}

TEST(Windows1252ForDisplay, EscapesControlCharactersOnly) {
  EXPECT_EQ(Windows1252ForDisplay(std::string("a\x1B[2Jb\x7F\x01", 8)), "a\\x1B[2Jb\\x7F\\x01");
  EXPECT_EQ(Windows1252ForDisplay("f\xFCr \x80"), "f\xC3\xBCr \xE2\x82\xAC");
}

// glibc's table the other way: the byte of a character, or none.
int IconvByteOf(uint32_t code) {
  iconv_t cd = iconv_open("WINDOWS-1252", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
  // The shifts lay the bytes out low first whatever the host's own order; the top byte is 0 for
  // the codes below 0x3000 tried here.
  char in[4] = {static_cast<char>(code), static_cast<char>(code >> 8), static_cast<char>(code >> 16), 0};
  char out[4] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 4, outLeft = sizeof out;
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // outLeft is 3 only when exactly one of the 4 bytes was written; -1 means the character has no
  // byte, -2 above that there is no converter.
  return done == static_cast<size_t>(-1) || outLeft != 3 ? -1 : static_cast<unsigned char>(out[0]);
}

TEST(Windows1252ByteOf, AgreesWithIconvOnEveryCharacterUpToU3000) {
  if (IconvByteOf('A') != 'A') GTEST_SKIP() << "iconv has no WINDOWS-1252";
  for (uint32_t code = 1; code < 0x3000; ++code) {
    uint8_t byte = 0;
    const bool has = Windows1252ByteOf(code, &byte);
    const int expected = IconvByteOf(code);
    EXPECT_EQ(has ? byte : -1, expected) << "U+" << std::hex << code;
  }
}

}  // namespace
