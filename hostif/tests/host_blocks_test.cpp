// The blocks' layouts are pinned where they are declared; including them
// here has them checked in every build. What remains to run is the progress
// hook stored as a 32-bit address and called back with stdcall.
#include <gtest/gtest.h>

#include <cstring>

#include "hostif/filter_options.h"
#include "hostif/graphics_blocks.h"

namespace {

uint32_t gLastProgress = 0;

int16_t __attribute__((stdcall)) AnswerSevenAtFifty(uint32_t progress) {
  gLastProgress = progress;
  return progress == 50 ? 7 : 0;
}

TEST(FilterOptionsProgressHook, IsCalledThroughItsStoredAddress) {
  FilterOptions options;
  std::memset(&options, 0, sizeof options);
  EXPECT_EQ(ProgressHookOf(nullptr), nullptr);
  EXPECT_EQ(ProgressHookOf(&options), nullptr);

  options.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&AnswerSevenAtFifty));
  ProgressHookFn hook = ProgressHookOf(&options);
  ASSERT_NE(hook, nullptr);
  // Repeated calls keep the stack balanced only if both sides agree on stdcall.
  for (uint32_t step = 0; step <= 100; ++step) EXPECT_EQ(hook(step), step == 50 ? 7 : 0);
  EXPECT_EQ(gLastProgress, 100u);
}

}  // namespace
