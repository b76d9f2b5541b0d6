// The support helpers: the edge cases their callers rely on.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "hostif/document_codes.h"
#include "testsupport/temp_dir.h"
#include "documents/support/support.h"

namespace {

// The parser adds digits from the last one with a growing place value: "-12" gives 2, then 12, and
// the '-' negates the sum and ends the scan. 65537 is 0x10001, whose low 16 bits are 1.
TEST(ParseDecimal, ReadsSignedDigitRuns) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {{"-12", -12}, {"12", 12}, {"", 0}, {"0", 0}, {"007", 7}, {"32767", 32767},
               // Only what follows the '-' counts: the scan stops there.
               {"5-3", -3}, {"-", 0},
               // Past 16 bits the value wraps as the helper's i16 result does.
               {"65537", 1}};
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

// The count is cut to its low 16 bits before it is tested: 65538 becomes 2 and moves two bytes,
// while 40000 becomes -25536 and moves none.
TEST(CopyBytes, TakesTheCountAsSigned16Bit) {
  char source[8] = "abcdefg";
  struct Case {
    int32_t count;
    int moved;
  } cases[] = {{3, 3}, {0, 0}, {-1, 0}, {40000, 0}, {65536 + 2, 2}};
  for (const Case& c : cases) {
    char destination[8] = {};
    EXPECT_EQ(CopyBytes(destination, source, c.count), c.moved) << c.count;
    // The destination starts zeroed, so whatever was copied is NUL-terminated and compares as a
    // string.
    EXPECT_EQ(std::string(destination), std::string(source, c.moved)) << c.count;
    char cleared[8] = "xxxxxxx";
    EXPECT_EQ(ClearBytes(cleared, c.count), c.moved) << c.count;
    // The text starts as seven x's, so its length drops to 0 once the first byte is cleared and
    // stays 7 when nothing is.
    EXPECT_EQ(std::strlen(cleared) == 0, c.moved > 0) << c.count;
  }
}

TEST(StringHelpers, WrapTheWindowsCalls) {
  char buffer[32];
  EXPECT_EQ(StrCopy(buffer, "Times"), buffer);
  EXPECT_EQ(StrAppend(buffer, " New"), buffer);
  EXPECT_EQ(StrLength(buffer), 9);
  EXPECT_EQ(StrCompare(buffer, "Times New"), 0);
  EXPECT_NE(StrCompare(buffer, "Times"), 0);
  EXPECT_EQ(CopyString(buffer, "Arial"), buffer);
  EXPECT_STREQ(buffer, "Arial");
  EXPECT_EQ(NoMemoryError(), DOC_ERR_NO_MEMORY);
}

// A twip is a twentieth of a point, so the result is points * 20 / 65536, to the nearest: 0xC0000
// is 12 points and gives 240. The row -4643226 needs the rounding: its product lies just below
// -1417, and a plain shift would give -1418.
TEST(FixedToTwips, ConvertsEveryPageSizeWithoutOverflow) {
  struct Case {
    int32_t points;
    int32_t twips;
  } cases[] = {{0xC0000, 240},
               {0, 0},
               {0x8000, 10},  // half a point
               {1638 << 16, 32760},
               // A2's long side: a 32-bit product would wrap here.
               {1684 << 16, 33680},
               {-(72 << 16), -1440},
               // 70.85 points as 16.16 lies just below 1417 twips.
               {4643226, 1417},
               {-4643226, -1417},
               {INT32_MAX, 655360}};
  for (const Case& c : cases) EXPECT_EQ(FixedToTwips(c.points), c.twips) << c.points;
}

TEST(LockedMemory, IsZeroedAndGrowsZeroed) {
  auto* bytes = static_cast<uint8_t*>(AllocLocked(16));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0);
  std::memset(bytes, 0xAB, 16);
  // The block may move when it grows, so the returned address replaces the old one. The first 16
  // bytes keep their 0xAB and the growth beyond them must read as zero.
  bytes = static_cast<uint8_t*>(ReallocLocked(bytes, 4096));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[15], 0xAB);
  for (int i = 16; i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << i;
  FreeLocked(&bytes);
  EXPECT_EQ(bytes, nullptr);
  FreeLocked(&bytes);  // a null variable: nothing happens
  EXPECT_EQ(bytes, nullptr);
}

TEST(LockedMemory, FailedGrowthKeepsTheOldBlockLockedAndValid) {
  auto* bytes = static_cast<uint8_t*>(AllocLocked(64));
  ASSERT_NE(bytes, nullptr);
  std::memset(bytes, 0x5A, 64);
  // Leaves 128 bytes beyond what is in use, far too few for the 1048576 asked for next. The result
  // goes to no variable, because bytes must keep the old address.
  StandInSetMemoryLimit(StandInMemoryInUse() + 128);
  EXPECT_EQ(ReallocLocked(bytes, 1 << 20), nullptr);
  StandInSetMemoryLimit(SIZE_MAX);
  // Still there and still found for the release.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0x5A);
  // FreeLocked finds the handle the same way; with null here it would clear the pointer without
  // freeing the block.
  EXPECT_NE(GlobalHandle(bytes), nullptr);
  // FreeLocked returns nothing, so the drop in memory use is the proof that the block was freed.
  size_t before = StandInMemoryInUse();
  FreeLocked(&bytes);
  EXPECT_LT(StandInMemoryInUse(), before);
}

TEST(LockedMemory, FailedAllocationGivesNull) {
  // With the limit at the present use, a further 100 bytes cannot be had, moveable or fixed.
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(AllocLocked(100), nullptr);
  EXPECT_EQ(MemAlloc(100), nullptr);
  StandInSetMemoryLimit(SIZE_MAX);
}

TEST(FixedMemory, LocksAroundUse) {
  HGLOBAL handle = MemAlloc(32);
  ASSERT_NE(handle, nullptr);
  void* data = MemLock(handle);
  ASSERT_NE(data, nullptr);
  std::memset(data, 1, 32);
  MemUnlock(handle);
  MemFree(handle);
}

// Gives each test its own file of the bytes 0 to 9, open for reading and writing. A byte's value
// equals its offset, so the data read shows where the read began.
class FileHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("ten.bin");
    ASSERT_TRUE(testsupport::WriteFileBytes(path_, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    file_ = _lopen(path_.c_str(), OF_READWRITE);
    ASSERT_NE(file_, HFILE_ERROR);
  }
  // Closes the file before dir_ is destroyed along with the fixture.
  void TearDown() override { _lclose(file_); }

  testsupport::TempDir dir_;
  std::string path_;
  HFILE file_ = HFILE_ERROR;
};

TEST_F(FileHelpers, ShortReadAtTheEndSucceedsWithItsCount) {
  ASSERT_EQ(FileSeekSet(file_, 6), 0);
  uint8_t buffer[10] = {};
  int32_t count = 10;
  EXPECT_EQ(FileRead(file_, &count, buffer), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(buffer[0], 6);
  EXPECT_EQ(buffer[3], 9);
  // The count is both request and result: it holds 4 after the short read and must be set again.
  count = 10;
  EXPECT_EQ(FileRead(file_, &count, buffer), 0);  // at the end: nothing, no error
  EXPECT_EQ(count, 0);
  count = -1;
  EXPECT_EQ(FileRead(file_, &count, buffer), 1);
}

TEST_F(FileHelpers, SizeKeepsThePosition) {
  ASSERT_EQ(FileSeekSet(file_, 3), 0);
  int32_t size = 0;
  EXPECT_EQ(FileSize(file_, &size), 0);
  EXPECT_EQ(size, 10);
  // FileSize seeks to the end to learn the length, so 3 here shows that it went back.
  EXPECT_EQ(FilePosition(file_), 3);
  EXPECT_EQ(FileSeekEnd(file_), 0);
  EXPECT_EQ(FilePosition(file_), 10);
}

TEST_F(FileHelpers, WriteAppendsAndReportsItsCount) {
  ASSERT_EQ(FileSeekEnd(file_), 0);
  int32_t count = 3;
  EXPECT_EQ(FileWrite(file_, &count, "abc"), 0);
  EXPECT_EQ(count, 3);
  int32_t size = 0;
  EXPECT_EQ(FileSize(file_, &size), 0);  // the size query sees every byte written
  EXPECT_EQ(size, 13);
}

TEST(FileHelpersOnABadHandle, Fail) {
  const uint32_t bad = 0x7FF0;
  uint8_t buffer[4];
  int32_t count = 4;
  int32_t size = 0;
  EXPECT_EQ(FileRead(bad, &count, buffer), 1);
  EXPECT_EQ(count, 0);
  // The failed read left 0 in count; the write needs a real request again.
  count = 4;
  EXPECT_EQ(FileWrite(bad, &count, buffer), 1);
  EXPECT_EQ(FileSeekSet(bad, 0), 1);
  EXPECT_EQ(FileSeekEnd(bad), 1);
  EXPECT_EQ(FileSize(bad, &size), 1);
  EXPECT_EQ(FilePosition(bad), -1);
}

}  // namespace
