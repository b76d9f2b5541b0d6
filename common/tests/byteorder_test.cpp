/*
 * Checks the byte-order helpers with the host flag both set and clear, at odd addresses, and with
 * values whose bytes differ so that a wrong order shows. Tests that depend on a particular flag
 * value set it through HostOrderFlag, whose destructor restores the old one, so they do not affect
 * each other. The first test is the exception: it reads the flag as the module loaded it.
 */
#include "common/byteorder.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

// Sets gHostBigEndian for one test and puts the previous value back.
class HostOrderFlag {
 public:
  // The old value is saved in the initialiser, before the body overwrites the flag.
  explicit HostOrderFlag(int32_t value) : saved_(gHostBigEndian) { gHostBigEndian = value; }
  ~HostOrderFlag() { gHostBigEndian = saved_; }

 private:
  int32_t saved_;
};

// Holds only if nothing earlier in the process has left the flag changed.
TEST(ByteOrder, FreshModuleDoesNotSwap) {
  // A freshly loaded module must not swap until a conversion clears the flag.
  EXPECT_EQ(gHostBigEndian, 1);
  EXPECT_EQ(HostOrder16(0x02FF), 0x02FF);
  EXPECT_EQ(HostOrder32(0x9AC6CDD7u), 0x9AC6CDD7u);
}

TEST(ByteOrder, HostOrderSwapsWhenFlagIsClear) {
  HostOrderFlag flag(0);
  struct Case16 {
    uint32_t in;
    uint16_t out;
  };
  const Case16 cases16[] = {
      {0x02FF, 0xFF02},
      {0x00FF, 0xFF00},
      {0x0000, 0x0000},
      {0x12345678, 0x7856},  // only the low 16 bits count
      {0xFFFF0001, 0x0100},
  };
  for (const Case16& c : cases16) {
    EXPECT_EQ(HostOrder16(c.in), c.out) << std::hex << c.in;
    // Swapping twice gives back the low half of the input, not the whole of it, hence the cast on
    // the expected side.
    EXPECT_EQ(HostOrder16(HostOrder16(c.in)), static_cast<uint16_t>(c.in)) << std::hex << c.in;
  }
  EXPECT_EQ(HostOrder32(0x9AC6CDD7u), 0xD7CDC69Au);
  EXPECT_EQ(HostOrder32(0x00000001u), 0x01000000u);
  EXPECT_EQ(HostOrder32(HostOrder32(0x01020304u)), 0x01020304u);
}

TEST(ByteOrder, HostOrderPassesThroughWhenFlagIsSet) {
  HostOrderFlag flag(1);
  EXPECT_EQ(HostOrder16(0x02FF), 0x02FF);
  EXPECT_EQ(HostOrder16(0x00FF), 0x00FF);
  EXPECT_EQ(HostOrder16(0x123402FF), 0x02FF);  // high bits still dropped
  EXPECT_EQ(HostOrder32(0x9AC6CDD7u), 0x9AC6CDD7u);
}

TEST(ByteOrder, LittleEndianAtAnyOffset) {
  // Odd offsets, as in metafile records and PICT opcodes.
  uint8_t buffer[9] = {0x00, 0xFF, 0x02, 0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00};
  EXPECT_EQ(GetLE16(buffer + 1), 0x02FF);
  EXPECT_EQ(GetLE32(buffer + 3), 0x9AC6CDD7u);
  // Bytes CD C6 form 0xC6CD, whose top bit is set; both sides are cast so that they compare as the
  // same negative number.
  EXPECT_EQ(static_cast<int16_t>(GetLE16(buffer + 4)), static_cast<int16_t>(0xC6CD));

  uint8_t out[8];
  // The 0xEE filling makes a store that strays outside its own bytes visible in the comparison.
  memset(out, 0xEE, sizeof out);
  EXPECT_EQ(PutLE32(out + 1, 0x9AC6CDD7u), 0x9AC6CDD7u);
  const uint8_t expected32[8] = {0xEE, 0xD7, 0xCD, 0xC6, 0x9A, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(memcmp(out, expected32, sizeof out), 0);

  // Offset 5 lies directly behind the 32-bit value at offsets 1 to 4, so the second comparison
  // also shows that those bytes were left alone.
  EXPECT_EQ(PutLE16(out + 5, 0xABCD1234u), 0x1234);  // the low 16 bits, stored and returned
  const uint8_t expected16[8] = {0xEE, 0xD7, 0xCD, 0xC6, 0x9A, 0x34, 0x12, 0xEE};
  EXPECT_EQ(memcmp(out, expected16, sizeof out), 0);
}

TEST(ByteOrder, PictValuesFollowTheFlag) {
  uint8_t out[7];
  memset(out, 0, sizeof out);
  {
    // The inner scope ends this flag setting before the next block makes its own.
    HostOrderFlag flag(0);
    EXPECT_EQ(PutBE16(out + 1, 0x1102), 0x1102);
    EXPECT_EQ(PutBE32(out + 3, 0x00A10064u), 0x00A10064u);
    const uint8_t expected[7] = {0x00, 0x11, 0x02, 0x00, 0xA1, 0x00, 0x64};
    EXPECT_EQ(memcmp(out, expected, sizeof out), 0);
    EXPECT_EQ(GetBE16(out + 1), 0x1102);
    EXPECT_EQ(GetBE32(out + 3), 0x00A10064u);
  }
  {
    HostOrderFlag flag(1);  // before a conversion: plain host order
    // The bytes 11 02 written above are now loaded unswapped, which gives 0x0211 on a
    // little-endian host; the expectation relies on such a host.
    EXPECT_EQ(GetBE16(out + 1), 0x0211);
    PutBE16(out, 0x1102);
    // The unswapped store put the low byte first, so the little-endian load returns the same
    // number.
    EXPECT_EQ(GetLE16(out), 0x1102);
  }
}

TEST(ByteOrder, ReportErrorAndTraceChangeNothing) {
  EXPECT_EQ(ReportError(64), 64);
  EXPECT_EQ(ReportError(0), 0);
  EXPECT_EQ(ReportError(-1), -1);
  DebugTrace("%s %d", "ignored", 1);
}

}  // namespace
