// The status window: its scale arithmetic, its place on the screen, the
// progress bar's painting, Cancel and the system menu's Close, and the
// message pump.
#include <string>

#include <gtest/gtest.h>

#include "flow/setup_state.h"
#include "progress/progress_window.h"
#include "setupkit/setupkit.h"

namespace setup {
namespace {

TEST(ScaleValue, NeverDividesByZeroOrWraps) {
  struct Case {
    uint32_t a, b, c, expected;
  } cases[] = {
      {432, 50, 100, 216},
      {100, 0, 0, 0},           // range 0, position 0: 0 %
      {100, 5, 0, 0},           // range 0 with a position: no division
      {0, 7, 3, 0},
      {432, 300000000, 300000000, 432},  // a product past 32 bits
      {100, 0xFFFFFFFFu, 1, 0xFFFFFFFFu},  // a quotient past 32 bits is held at the top
      {100, 1, 3, 33},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleValue(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(ClampToScreen, MovesInsideKeepingTheSize) {
  struct Case {
    RECT in, out;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}},   // inside: unchanged
      {{600, 10, 800, 110}, {440, 10, 640, 110}},     // past the right edge
      {{-50, 10, 150, 110}, {0, 10, 200, 110}},       // past the left edge
      {{10, 450, 110, 550}, {10, 380, 110, 480}},     // past the bottom
      {{10, -30, 110, 70}, {10, 0, 110, 100}},        // past the top
      {{-100, -100, 800, 600}, {0, 0, 900, 700}},     // larger than the screen: top left wins
  };
  for (const Case& c : cases) {
    RECT rect = c.in;
    ClampToScreen(rect, 640, 480);
    EXPECT_EQ(rect.left, c.out.left);
    EXPECT_EQ(rect.top, c.out.top);
    EXPECT_EQ(rect.right, c.out.right);
    EXPECT_EQ(rect.bottom, c.out.bottom);
  }
}

class StatusWindowTest : public ::testing::Test {
 protected:
  StatusWindowTest() {
    StandInClearMessageQueue();
    owner_ = InitializeFrame("");
  }
  ~StatusWindowTest() override {
    DestroyStatusWindow();
    StandInResetToolkit();
    StandInClearMessageQueue();
  }
  HWND owner_;
};

TEST_F(StatusWindowTest, BarPaintsItsShareAndPercentage) {
  HWND window = CreateStatusWindow(owner_);
  ASSERT_NE(window, nullptr);
  HWND bar = GetDlgItem(window, IDC_STATUS_PROGRESS);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(IsWindowEnabled(bar));  // the bar takes no input
  RECT client;
  ASSERT_TRUE(GetClientRect(bar, &client));
  ASSERT_GT(client.right, 0);

  struct Step {
    uint32_t range, position;
    int width;
    const char* text;
  } steps[] = {
      {0, 0, 0, "0%"},
      {200, 50, client.right / 4, "25%"},
      {200, 200, client.right, "100%"},
  };
  for (const Step& step : steps) {
    SetProgressRange(step.position, step.range);
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    EXPECT_EQ(StandInPaintedWidth(bar), step.width);
    EXPECT_STREQ(StandInPaintedText(bar), step.text);
  }
  // A position in the same cell repaints nothing.
  SetProgressRange(0, 1000);
  SetProgressPos(0);
  InvalidateRect(bar, nullptr, FALSE);
  UpdateWindow(bar);
  SetProgressPos(1);  // 1/1000 of the width rounds to the same 0 pixels
  EXPECT_STREQ(StandInPaintedText(bar), "0%");
  SetProgressPos(500);
  EXPECT_STREQ(StandInPaintedText(bar), "50%");
}

TEST_F(StatusWindowTest, CancelAndCloseSetTheFlagTheWindowStays) {
  HWND window = CreateStatusWindow(owner_);
  ASSERT_NE(window, nullptr);
  // Centred on its owner, on the screen; the Cancel button focused.
  RECT rect;
  ASSERT_TRUE(GetWindowRect(window, &rect));
  EXPECT_EQ((rect.left + rect.right) / 2, 320);
  EXPECT_EQ(GetFocus(), GetDlgItem(window, IDC_STATUS_CANCEL));
  EXPECT_EQ(PumpStatusMessages(), 1);

  PostMessageA(window, WM_COMMAND, IDC_STATUS_CANCEL, 0);
  EXPECT_EQ(PumpStatusMessages(), 0);
  ClearStatusCancel();
  EXPECT_EQ(PumpStatusMessages(), 1);

  // Close from the system menu posts Cancel: one message at a time.
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(PumpStatusMessages(), 1);
  EXPECT_EQ(PumpStatusMessages(), 0);
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(StatusWindowTest, QuitMessageIsLeftForTheSetupsOwnLoop) {
  ASSERT_NE(CreateStatusWindow(owner_), nullptr);
  PostQuitMessage(3);
  EXPECT_EQ(PumpStatusMessages(), 1);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
}

TEST_F(StatusWindowTest, DestroyedWindowIsHiddenAndGone) {
  HWND window = CreateStatusWindow(owner_);
  ASSERT_NE(window, nullptr);
  int live = StandInLiveWindows();
  DestroyStatusWindow();
  EXPECT_EQ(StatusWindow(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(StandInLiveWindows(), live - 6);  // the dialog and its five items
  // The class goes with it, so the next window registers it again.
  EXPECT_NE(CreateStatusWindow(owner_), nullptr);
}

}  // namespace
}  // namespace setup
