// Global memory, the run-time heap and the memory budget they share.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/kernel.h"

namespace {

// Every test leaves the budget unlimited and all its memory freed.
class Memory : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = StandInMemoryInUse(); }
  void TearDown() override {
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(StandInMemoryInUse(), baseline_);
  }
  // Leaves exactly `bytes` available from now on.
  void Allow(size_t bytes) { StandInSetMemoryLimit(StandInMemoryInUse() + bytes); }

  size_t baseline_ = 0;
};

bool AllBytesAre(const void* data, size_t size, unsigned char value) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i)
    if (p[i] != value) return false;
  return true;
}

TEST_F(Memory, MoveableBlockLifecycle) {
  HGLOBAL mem = GlobalAlloc(GHND, 100);
  ASSERT_NE(mem, nullptr);
  EXPECT_LE(reinterpret_cast<uintptr_t>(mem), UINT32_MAX);
  EXPECT_EQ(GlobalSize(mem), 100u);
  EXPECT_EQ(StandInMemoryInUse(), baseline_ + 100);

  char* data = static_cast<char*>(GlobalLock(mem));
  ASSERT_NE(data, nullptr);
  EXPECT_NE(static_cast<void*>(data), mem);  // a handle, not the address
  EXPECT_TRUE(AllBytesAre(data, 100, 0));
  EXPECT_EQ(GlobalLock(mem), data);
  EXPECT_EQ(GlobalHandle(data), mem);
  EXPECT_TRUE(GlobalUnlock(mem));   // still locked once
  EXPECT_FALSE(GlobalUnlock(mem));  // now unlocked
  EXPECT_FALSE(GlobalUnlock(mem));  // was not locked

  EXPECT_EQ(GlobalFree(mem), nullptr);
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_EQ(GlobalSize(mem), 0u);
  EXPECT_EQ(GlobalHandle(data), nullptr);
  EXPECT_EQ(GlobalFree(mem), mem);  // a second free fails
}

TEST_F(Memory, FreedMoveableHandlesAreNotReusedSoon) {
  std::set<HGLOBAL> seen;
  HGLOBAL first = nullptr;
  for (int i = 0; i < 5000; ++i) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(mem, nullptr);
    if (i == 0) first = mem;
    EXPECT_TRUE(seen.insert(mem).second);
    ASSERT_EQ(GlobalFree(mem), nullptr);
    EXPECT_EQ(GlobalLock(first), nullptr);  // the stale handle stays dead
  }
}

TEST_F(Memory, OnlyAMoveableBlocksOwnHandleNamesIt) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(mem, nullptr);
  const uintptr_t handle = reinterpret_cast<uintptr_t>(mem);
  // Inside the handle's slot, and the next slots, not yet handed out.
  for (uintptr_t other : {handle + 1, handle + 4, handle + 8, handle + 8 * 1000}) {
    HGLOBAL near = reinterpret_cast<HGLOBAL>(other);
    EXPECT_EQ(GlobalLock(near), nullptr) << other - handle;
    EXPECT_EQ(GlobalSize(near), 0u) << other - handle;
    EXPECT_EQ(GlobalFree(near), near) << other - handle;
  }
  EXPECT_EQ(GlobalSize(mem), 16u);
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST_F(Memory, FixedBlockIsItsOwnAddress) {
  HGLOBAL mem = GlobalAlloc(GPTR, 64);
  ASSERT_NE(mem, nullptr);
  EXPECT_TRUE(AllBytesAre(mem, 64, 0));
  EXPECT_EQ(GlobalLock(mem), mem);
  EXPECT_EQ(GlobalHandle(mem), mem);
  EXPECT_EQ(GlobalSize(mem), 64u);
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GlobalFree(mem), nullptr);
  EXPECT_EQ(GlobalSize(mem), 0u);
}

TEST_F(Memory, BadHandlesAreRefused) {
  int onStack = 0;
  void* foreign = RtMalloc(8);
  for (HGLOBAL bad : {static_cast<HGLOBAL>(&onStack), foreign,
                      reinterpret_cast<HGLOBAL>(uintptr_t{4096})}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalHandle(bad), nullptr);
    EXPECT_EQ(GlobalReAlloc(bad, 10, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalFree(bad), bad);
  }
  RtFree(foreign);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
}

TEST_F(Memory, ReAllocKeepsContentsAndZeroesGrowth) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 10);
  ASSERT_NE(mem, nullptr);
  memset(GlobalLock(mem), 0xAB, 10);
  GlobalUnlock(mem);

  EXPECT_EQ(GlobalReAlloc(mem, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  EXPECT_EQ(GlobalSize(mem), 100000u);
  EXPECT_EQ(StandInMemoryInUse(), baseline_ + 100000);
  unsigned char* data = static_cast<unsigned char*>(GlobalLock(mem));
  EXPECT_TRUE(AllBytesAre(data, 10, 0xAB));
  EXPECT_TRUE(AllBytesAre(data + 10, 100000 - 10, 0));
  EXPECT_EQ(GlobalHandle(data), mem);

  // Shrinking keeps the front; growing again within the old room zeroes too.
  EXPECT_EQ(GlobalReAlloc(mem, 5, 0), mem);
  EXPECT_EQ(GlobalLock(mem), data);  // a shrink does not move a locked block
  memset(data + 5, 0xCD, 50);
  EXPECT_EQ(GlobalReAlloc(mem, 40, GMEM_ZEROINIT), mem);
  EXPECT_TRUE(AllBytesAre(data, 5, 0xAB));
  EXPECT_TRUE(AllBytesAre(data + 5, 35, 0));

  // Locked, and the caller did not allow a move: growth fails, block intact.
  EXPECT_EQ(GlobalReAlloc(mem, 200000, GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GlobalSize(mem), 40u);
  EXPECT_TRUE(AllBytesAre(data, 5, 0xAB));
  while (GlobalUnlock(mem)) {
  }
  EXPECT_EQ(GlobalReAlloc(mem, 200000, 0), mem);  // unlocked, it may move
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST_F(Memory, FixedReAllocMovesOnlyWhenAllowed) {
  char* data = static_cast<char*>(GlobalAlloc(GMEM_FIXED, 8));
  ASSERT_NE(data, nullptr);
  memcpy(data, "fixed!!", 8);
  EXPECT_EQ(GlobalReAlloc(data, 100000, 0), nullptr);
  EXPECT_EQ(GlobalSize(data), 8u);

  char* moved = static_cast<char*>(GlobalReAlloc(data, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT));
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(moved, "fixed!!");
  EXPECT_TRUE(AllBytesAre(moved + 8, 100000 - 8, 0));
  EXPECT_EQ(GlobalSize(moved), 100000u);
  EXPECT_EQ(GlobalHandle(moved), moved);
  if (moved != data) {
    EXPECT_EQ(GlobalSize(data), 0u);
  }
  EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST_F(Memory, BudgetFailsEveryAllocatorAndRecovers) {
  Allow(1000);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 1001), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 1001), nullptr);
  EXPECT_EQ(RtMalloc(1001), nullptr);
  EXPECT_EQ(RtCalloc(1001, 1), nullptr);
  EXPECT_EQ(GlobalCompact(100), 1000u);

  HGLOBAL mem = GlobalAlloc(GHND, 600);
  ASSERT_NE(mem, nullptr);
  char* block = static_cast<char*>(RtMalloc(400));
  ASSERT_NE(block, nullptr);
  memset(block, 'r', 400);
  EXPECT_EQ(GlobalCompact(0), 0u);
  EXPECT_EQ(RtMalloc(1), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 1), nullptr);
  // Failed resizes leave the old blocks as they were.
  EXPECT_EQ(RtRealloc(block, 401), nullptr);
  EXPECT_TRUE(AllBytesAre(block, 400, 'r'));
  EXPECT_EQ(GlobalReAlloc(mem, 601, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalSize(mem), 600u);
  // Shrinking needs no budget and gives some back.
  block = static_cast<char*>(RtRealloc(block, 300));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllBytesAre(block, 300, 'r'));
  EXPECT_EQ(GlobalCompact(0), 100u);

  EXPECT_EQ(GlobalFree(mem), nullptr);
  block = static_cast<char*>(RtRealloc(block, 700));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllBytesAre(block, 300, 'r'));
  RtFree(block);
  void* again = RtMalloc(1000);
  EXPECT_NE(again, nullptr);
  RtFree(again);
}

TEST_F(Memory, LargestBufferSearchSeesTheExactBudget) {
  // A caller stepping down from 32767 by 4096 with 20000 bytes left.
  Allow(20000);
  std::vector<DWORD> failed;
  HGLOBAL got = nullptr;
  DWORD size = 32767;
  for (; size >= 4096; size -= 4096) {
    got = GlobalAlloc(GMEM_MOVEABLE, size);
    if (got != nullptr) break;
    failed.push_back(size);
  }
  EXPECT_EQ(failed, (std::vector<DWORD>{32767, 28671, 24575, 20479}));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(size, 16383u);
  GlobalFree(got);

  Allow(20000);
  void* block = nullptr;
  size_t bytes = 32767;
  while (block == nullptr && bytes >= 4096) {
    block = RtMalloc(bytes);
    if (block == nullptr) bytes -= 4096;
  }
  EXPECT_EQ(bytes, 16383u);
  RtFree(block);
}

TEST_F(Memory, RuntimeHeapSemantics) {
  EXPECT_EQ(RtCalloc(SIZE_MAX / 2, 3), nullptr);  // count x size overflows
  EXPECT_EQ(StandInMemoryInUse(), baseline_);
  unsigned char* zeroed = static_cast<unsigned char*>(RtCalloc(10, 30));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_TRUE(AllBytesAre(zeroed, 300, 0));
  EXPECT_EQ(StandInMemoryInUse(), baseline_ + 300);

  EXPECT_EQ(RtSize(zeroed), 300u);
  EXPECT_EQ(RtSize(nullptr), 0u);

  void* fresh = RtRealloc(nullptr, 50);  // a null block is a new allocation
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(StandInMemoryInUse(), baseline_ + 350);
  fresh = RtRealloc(fresh, 70);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(RtSize(fresh), 70u);
  EXPECT_EQ(StandInMemoryInUse(), baseline_ + 370);
  EXPECT_EQ(RtRealloc(fresh, 0), nullptr);  // size 0 releases it
  EXPECT_EQ(StandInMemoryInUse(), baseline_ + 300);

  void* empty = RtMalloc(0);
  EXPECT_NE(empty, nullptr);
  RtFree(empty);
  RtFree(nullptr);
  RtFree(zeroed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

// The handle comes back complemented, so that nothing in this test holds a
// value the leak checker could take for the block's address.
__attribute__((noinline)) uintptr_t AllocateAndLose(UINT flags) {
  HGLOBAL mem = GlobalAlloc(flags, 3000);
  return ~reinterpret_cast<uintptr_t>(mem);
}

// The stand-in's own tables must not keep a lost block reachable, or the
// leak checker would never report a global block that a module forgot.
// (The check prints its leak report; the test expects that report.)
TEST_F(Memory, LeakCheckerSeesLostGlobalBlocks) {
  const char* options = getenv("ASAN_OPTIONS");
  if (options != nullptr && strstr(options, "detect_leaks=0") != nullptr)
    GTEST_SKIP() << "leak detection is off";
  for (UINT flags : {GMEM_MOVEABLE, GMEM_FIXED}) {
    uintptr_t hidden = AllocateAndLose(flags);
    ASSERT_NE(hidden, ~uintptr_t{0});
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "flags " << flags;
    EXPECT_EQ(GlobalFree(reinterpret_cast<HGLOBAL>(~hidden)), nullptr);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "flags " << flags;
  }
}

}  // namespace
#endif
