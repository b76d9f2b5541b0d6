// The lstr* calls, including their null handling.
#include <string.h>

#include <gtest/gtest.h>

#include "kernel/kernel.h"

namespace {

TEST(Strings, LengthCopyAndAppend) {
  EXPECT_EQ(lstrlenA("abc"), 3);
  EXPECT_EQ(lstrlenA(""), 0);
  EXPECT_EQ(lstrlenA(nullptr), 0);

  char buffer[16];
  EXPECT_EQ(lstrcpyA(buffer, "copy"), buffer);
  EXPECT_STREQ(buffer, "copy");
  EXPECT_EQ(lstrcatA(buffer, "+more"), buffer);
  EXPECT_STREQ(buffer, "copy+more");
  // A null on either side makes the call return null and leaves the destination as it was.
  EXPECT_EQ(lstrcpyA(nullptr, "x"), nullptr);
  EXPECT_EQ(lstrcpyA(buffer, nullptr), nullptr);
  EXPECT_EQ(lstrcatA(buffer, nullptr), nullptr);
  EXPECT_STREQ(buffer, "copy+more");
}

TEST(Strings, CopyNIsBoundedAndTerminated) {
  struct Case {
    const char* source;
    int size;
    const char* expected;
  };
  // The size counts the NUL, so 4 keeps abc of abcdef and 1 leaves only the NUL. Sizes here must
  // stay below 12, since buffer[c.size] is read below.
  for (const Case& c : {Case{"abcdef", 4, "abc"}, Case{"abc", 4, "abc"}, Case{"abc", 1, ""},
                        Case{"ab", 10, "ab"}, Case{nullptr, 4, ""}}) {
    char buffer[12];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(lstrcpynA(buffer, c.source, c.size), buffer);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[c.size], '#');  // nothing written past size
  }
  char untouched[4] = "xyz";
  EXPECT_EQ(lstrcpynA(untouched, "abc", 0), untouched);
  EXPECT_STREQ(untouched, "xyz");
  EXPECT_EQ(lstrcpynA(nullptr, "abc", 4), nullptr);
}

TEST(Strings, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int exact;
    int ignoringCase;
  };
  // Results are exactly -1, 0 or 1. Bytes compare as unsigned: a signed 0xFF would be -1 and sort
  // below the NUL that ends "a", giving -1 instead of 1. A null string sorts before an empty one,
  // and two nulls are equal.
  for (const Case& c : {Case{"abc", "abc", 0, 0}, Case{"abc", "ABC", 1, 0}, Case{"abc", "abd", -1, -1},
                        Case{"ab", "abc", -1, -1}, Case{"older", "OLDER", 1, 0},
                        Case{"\xE9t\xE9", "\xC9T\xC9", 1, 0}, Case{"a\xFF", "a", 1, 1},
                        Case{nullptr, "", -1, -1}, Case{"", nullptr, 1, 1}, Case{nullptr, nullptr, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)"));
    EXPECT_EQ(lstrcmpA(c.a, c.b), c.exact);
    EXPECT_EQ(lstrcmpiA(c.a, c.b), c.ignoringCase);
    // Swapping the arguments must flip the sign.
    EXPECT_EQ(lstrcmpA(c.b, c.a), -c.exact);
    EXPECT_EQ(lstrcmpiA(c.b, c.a), -c.ignoringCase);
  }
}

}  // namespace
