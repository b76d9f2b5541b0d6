// Values packed many to a node keep their order and their addresses.
#include <gtest/gtest.h>

#include <vector>

#include "documents/word6/writer/packed_list.h"

namespace {

TEST(PackedList, KeepsOrderAndAddressesAcrossNodes) {
  PackedList<int32_t, 4> list;
  std::vector<int32_t*> addresses;
  for (int32_t i = 0; i < 11; ++i) {
    int32_t* value = list.Append();
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(0, *value);
    *value = i * 3;
    addresses.push_back(value);
  }
  *addresses[2] = -1;  // written after later values were appended
  EXPECT_EQ(11, list.count());
  std::vector<int32_t> seen;
  for (auto walk = list.Walk(); const int32_t* value = walk.Next();) seen.push_back(*value);
  EXPECT_EQ((std::vector<int32_t>{0, 3, -1, 9, 12, 15, 18, 21, 24, 27, 30}), seen);

  list.Clear();
  EXPECT_EQ(0, list.count());
  auto walk = list.Walk();
  EXPECT_EQ(nullptr, walk.Next());
}

}  // namespace
