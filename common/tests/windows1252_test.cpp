/*
 * Checks the shared Windows-1252 table against iconv's for all 256 byte values. A marker above the
 * last Unicode code point tells undefined bytes from real results: those must be the five known
 * ones, and the other bytes must match the oracle. Where iconv cannot convert even 'A', the test
 * is skipped.
 */
#include "common/windows1252.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's own table as the oracle: the code point of one byte, or -1 when
// glibc has no character for it.
long IconvCodePoint(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inAt = in;
  char* outAt = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t done = iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || outLeft != 0) return -1;
  // UTF-32LE stores the low byte first: 0x80 comes out as AC 20 00 00, which is put together as
  // 0x20AC.
  return static_cast<long>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<unsigned long>(out[3]) << 24));
}

TEST(Windows1252, AgreesWithIconvAndLeavesTheUndefinedBytesToTheCaller) {
  if (IconvCodePoint('A') != 'A') GTEST_SKIP() << "iconv has no WINDOWS-1252";
  constexpr uint32_t kMarker = 0x110000;  // no code point
  int undefined = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const uint32_t got = Windows1252ToUnicode(static_cast<uint8_t>(byte), kMarker);
    if (got == kMarker) {
      ++undefined;
      EXPECT_TRUE(byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) << "byte " << byte;
      EXPECT_EQ(Windows1252ToUnicode(static_cast<uint8_t>(byte), byte), static_cast<uint32_t>(byte));
      continue;
    }
    EXPECT_EQ(static_cast<long>(got), IconvCodePoint(static_cast<unsigned char>(byte))) << "byte " << byte;
  }
  EXPECT_EQ(undefined, 5);
}

}  // namespace
