// Record arrays: slots, growth, the cursor, and the order the heap sort
// leaves records with equal keys in.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_array.h"

namespace setup {
namespace {

// A record with a 16-bit key at offset 0 and a tag that tells equal keys apart.
struct Keyed {
  uint16_t key;
  char tag;
  // Starts at offset 3 and brings the record to 8 bytes. It holds four letters and the terminating
  // zero that the string comparison needs.
  char name[5];
};

// Builds arrays from short texts and reads them back as text, so that an expected order can be
// written as one string. Handles made through Make are freed after each test, which matters
// because the slot table outlives the fixture and has only 60 places.
class RecordArrays : public ::testing::Test {
 protected:
  int Make(uint32_t size = sizeof(Keyed), int step = 10) {
    int handle = AllocRecordArray();
    EXPECT_NE(handle, 0);
    EXPECT_EQ(InitRecordArray(handle, size, step), 1);
    made_.push_back(handle);
    return handle;
  }
  ~RecordArrays() override {
    for (int handle : made_) FreeRecordArray(handle);
  }
  // "1a 1b 2c" style: key digit and tag letter per record.
  int Fill(const std::string& spec) {
    int handle = Make();
    // Each record takes two characters and a space, so the step is 3: "1a 1b" is read at positions
    // 0 and 3. The condition amounts to i < spec.size().
    for (size_t i = 0; i + 1 < spec.size() + 1; i += 3) {
      Keyed record{static_cast<uint16_t>(spec[i] - '0'), spec[i + 1], "x"};
      EXPECT_EQ(AppendRecord(handle, &record), 1);
    }
    return handle;
  }
  std::string Contents(int handle) {
    std::string out;
    for (int i = 0; i < GetRecordCount(handle); ++i) {
      Keyed record;
      EXPECT_EQ(GetRecordAt(handle, &record, i), 1);
      if (!out.empty()) out += ' ';
      out += static_cast<char>('0' + record.key);
      out += record.tag;
    }
    return out;
  }
  std::vector<int> made_;
};

// Pins the heap sort's exact order for equal keys. For "1a 1b" the build phase does nothing, the
// sift-down finds the keys equal and leaves them, and the closing swap of first and last gives "1b
// 1a".
TEST_F(RecordArrays, HeapSortLeavesEqualKeysWhereTheSequenceTakesThem) {
  struct Case {
    const char* input;
    const char* sorted;
  } cases[] = {
      {"3a 1b 2c", "1b 2c 3a"},
      {"1a 1b", "1b 1a"},
      {"1a 1b 1c", "1b 1c 1a"},
      {"2a 1b 2c 1d 2e", "1b 1d 2c 2e 2a"},
      {"5a", "5a"},
  };
  for (const Case& c : cases) {
    int handle = Fill(c.input);
    EXPECT_EQ(SortRecordsByU16(handle), 0);  // no key yet: nothing done
    // The 16-bit comparison never reads the compare mode, so the last argument has no effect on
    // the result.
    SetRecordSortKey(handle, 0, 2, 0, KEY_TYPE_U16, 50);
    EXPECT_EQ(SortRecordsByU16(handle), 1);
    EXPECT_EQ(Contents(handle), c.sorted) << c.input;
  }
}

TEST_F(RecordArrays, StableSortKeepsTheOrderOfEqualKeys) {
  int handle = Fill("2a 1b 2c 1d 2e 0f");
  SetRecordSortKey(handle, 0, 2, 0, KEY_TYPE_U16, 50);
  EXPECT_EQ(SortRecordsByU16Stable(handle), 1);
  EXPECT_EQ(Contents(handle), "0f 1b 1d 2a 2c 2e");
  // Keys compare as unsigned 16 bits.
  int wide = Make();
  // Read as signed numbers, 0xFFFF and 0x8000 would be negative and sort before 1; the checks on
  // the first and last record would then fail.
  for (uint16_t key : {0xFFFFu, 0x0001u, 0x8000u}) {
    Keyed record{key, 'k', ""};
    AppendRecord(wide, &record);
  }
  SetRecordSortKey(wide, 0, 2, 0, KEY_TYPE_U16, 50);
  SortRecordsByU16Stable(wide);
  Keyed first, last;
  GetRecordAt(wide, &first, 0);
  GetRecordAt(wide, &last, 2);
  EXPECT_EQ(first.key, 1);
  EXPECT_EQ(last.key, 0xFFFF);
}

TEST_F(RecordArrays, StringKeysAndAutoSort) {
  int handle = Make();
  // Auto-sort is switched on while the array is still empty, so every append below runs a sort,
  // and the loop never calls one itself.
  SetRecordSortKey(handle, offsetof(Keyed, name), 5, 1, KEY_TYPE_STRING, COMPARE_EXACT);
  for (const char* name : {"beta", "Alfa", "alfa", "Beta"}) {
    Keyed record{0, name[0], ""};
    strcpy(record.name, name);
    AppendRecord(handle, &record);  // sorted after every change
  }
  std::string order;
  for (int i = 0; i < 4; ++i) {
    Keyed record;
    GetRecordAt(handle, &record, i);
    order += std::string(record.name) + " ";
  }
  EXPECT_EQ(order, "Alfa Beta alfa beta ");  // case counts: capitals first
  // Mode 0 is not COMPARE_EXACT, so case is now ignored. Setting the key does not reorder
  // anything, hence the explicit sort after it.
  SetRecordSortKey(handle, offsetof(Keyed, name), 5, 0, KEY_TYPE_STRING, 0);
  SortRecordsByString(handle);
  Keyed first;
  GetRecordAt(handle, &first, 0);
  // "Alfa" and "alfa" are equal keys in this mode and either may come first, so the check ignores
  // case as well.
  EXPECT_EQ(lstrcmpiA(first.name, "alfa"), 0);
}

TEST_F(RecordArrays, GrowthCursorAndBounds) {
  int handle = Make(sizeof(Keyed), 10);
  Keyed record{7, 'g', ""};
  // The first append grows the empty array from 0 to 10, and the tenth fills it exactly.
  for (int i = 0; i < 10; ++i) AppendRecord(handle, &record);
  EXPECT_EQ(RecordArraySlotFor(handle)->capacity, 10);
  AppendRecord(handle, &record);  // the 11th record grows the array by its step
  EXPECT_EQ(RecordArraySlotFor(handle)->capacity, 20);
  EXPECT_EQ(GetRecordCount(handle), 11);

  Keyed out;
  EXPECT_EQ(GetRecordAt(handle, &out, 11), 0);
  EXPECT_EQ(GetRecordAt(handle, &out, -1), 0);
  EXPECT_EQ(SetRecordCursor(handle, 11), 0);
  ASSERT_EQ(SetRecordCursor(handle, 10), 1);
  Keyed replacement{9, 'r', ""};
  EXPECT_EQ(ReplaceRecord(handle, &replacement), 1);
  EXPECT_EQ(RecordArraySlotFor(handle)->cursor, 0);  // after the last, back to the first
  // No sort key was set, so the replacement stays at index 10, where the cursor stood.
  GetRecordAt(handle, &out, 10);
  EXPECT_EQ(out.tag, 'r');

  // An empty array has no valid position, so replacing, reading and placing the cursor at 0 all
  // fail.
  int empty = Make();
  EXPECT_EQ(ReplaceRecord(empty, &record), 0);
  EXPECT_EQ(GetRecordAt(empty, &out, 0), 0);
  EXPECT_EQ(SetRecordCursor(empty, 0), 0);
}

TEST_F(RecordArrays, BadHandlesAndSizesAreRefused) {
  Keyed record{1, 'a', ""};
  Keyed out;
  // 0 and 61 lie just outside the valid handles 1 to 60.
  for (int bad : {0, -1, 61}) {
    EXPECT_EQ(AppendRecord(bad, &record), 0);
    EXPECT_EQ(GetRecordAt(bad, &out, 0), 0);
    EXPECT_EQ(GetRecordCount(bad), 0);
    EXPECT_EQ(SortRecordsByU16(bad), 0);
    EXPECT_EQ(SetRecordSortKey(bad, 0, 2, 0, KEY_TYPE_U16, 0), 0);
  }
  // Allocated directly, because Make would already initialise it with a valid size and step. It is
  // still added to made_ so that the fixture frees it.
  int handle = AllocRecordArray();
  made_.push_back(handle);
  EXPECT_EQ(InitRecordArray(handle, 65536, 10), 0);  // low 16 bits are 0
  EXPECT_EQ(InitRecordArray(handle, 8, 0), 0);
  EXPECT_EQ(InitRecordArray(handle, 8, -3), 0);
  EXPECT_EQ(InitRecordArray(handle, 65537, 1), 1);  // taken as 1 byte
  EXPECT_EQ(RecordArraySlotFor(handle)->elementSize, 1);
}

// Needs all 60 slots free at the start, so it relies on earlier tests having returned their
// handles.
TEST_F(RecordArrays, SlotsRunOutAtSixtyAndComeBackWhenFreed) {
  std::vector<int> handles;
  for (int i = 0; i < 60; ++i) {
    int handle = AllocRecordArray();
    if (handle != 0) handles.push_back(handle);
  }
  EXPECT_EQ(handles.size(), 60u);
  EXPECT_EQ(AllocRecordArray(), 0);  // the 61st
  EXPECT_EQ(FreeRecordArray(handles[5]), 1);
  EXPECT_EQ(FreeRecordArray(handles[5]), 0);  // already free
  // The freed slot is the only one available, so the same number must come back. It is therefore
  // still in the list and is released by the loop below.
  EXPECT_EQ(AllocRecordArray(), handles[5]);
  for (int handle : handles) FreeRecordArray(handle);
}

TEST_F(RecordArrays, AFailedGrowthLeavesTheArrayUsable) {
  int handle = Make(sizeof(Keyed), 10);
  Keyed record{3, 'k', ""};
  for (int i = 0; i < 10; ++i) ASSERT_EQ(AppendRecord(handle, &record), 1);
  // The array is full at 10 records, so the next append must enlarge the block to 20, which the
  // limit now forbids.
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(AppendRecord(handle, &record), 0);
  // Lifted before the remaining checks, so that the final append can grow the array and later
  // tests can allocate.
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(GetRecordCount(handle), 10);
  Keyed out;
  EXPECT_EQ(GetRecordAt(handle, &out, 9), 1);
  EXPECT_EQ(out.tag, 'k');
  // Shows that the failed attempt left the block locked and the capacity at 10: the same append
  // now grows the array and succeeds.
  EXPECT_EQ(AppendRecord(handle, &record), 1);
  EXPECT_EQ(GetRecordCount(handle), 11);
}

}  // namespace
}  // namespace setup
