// Program Manager's window is the only other program's window to find.
#include <gtest/gtest.h>

#include "user/user.h"

namespace {

TEST(FindWindow, ProgramManagerWhileItRuns) {
  EXPECT_EQ(FindWindowA("Progman", nullptr), nullptr);
  HWND window = StandInStartProgramManager(TRUE);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(StandInStartProgramManager(TRUE), window);  // one at a time
  EXPECT_EQ(FindWindowA("Progman", nullptr), window);
  EXPECT_EQ(FindWindowA("PROGMAN", "Program Manager"), window);
  EXPECT_EQ(FindWindowA(nullptr, "Program Manager"), window);
  EXPECT_EQ(FindWindowA("Progman", "Other"), nullptr);
  EXPECT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, nullptr), nullptr);
  StandInStartProgramManager(FALSE);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(FindWindowA("Progman", nullptr), nullptr);
}

}  // namespace
