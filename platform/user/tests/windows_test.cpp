// Window classes and windows, window and screen device contexts, cursors
// and message boxes.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "user/user.h"

namespace {

// Grows with every message RecordingProc gets, in whichever test, so a test that compares the
// whole list must clear it first.
std::vector<UINT> gMessages;
// RecordingProc's answer to WM_CREATE: 0 lets the window live, -1 makes CreateWindowExA destroy it
// and return null.
LRESULT gCreateAnswer = 0;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gMessages.push_back(message);
  if (message == WM_CREATE) return gCreateAnswer;
  return DefWindowProcA(window, message, wParam, lParam);
}

// The instance stays null, and classes are keyed by instance and name, so the tests must pass a
// null instance to UnregisterClassA as well.
WNDCLASSA ClassNamed(LPCSTR name) {
  WNDCLASSA c{};
  c.lpfnWndProc = RecordingProc;
  c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  c.lpszClassName = name;
  return c;
}

TEST(UserWindows, CreateAndDestroySendTheirMessagesAndDcsAreReleasedOnce) {
  WNDCLASSA c = ClassNamed("HiddenMeasure");
  ASSERT_NE(RegisterClassA(&c), 0);
  EXPECT_EQ(RegisterClassA(&c), 0);  // taken
  gMessages.clear();
  // The lower-case name finds the class because names are folded before they are compared.
  HWND window = CreateWindowExA(0, "hiddenmeasure", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  // A null window matches only a screen context; the refused call leaves the context alive, so the
  // next release can succeed.
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0);  // not the screen's
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(ReleaseDC(window, dc), 0);
  EXPECT_FALSE(UnregisterClassA("HiddenMeasure", nullptr));  // a window is open
  EXPECT_TRUE(DestroyWindow(window));
  // The handle is already forgotten, so no second WM_DESTROY is sent and the list below holds just
  // one.
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_EQ(gMessages, (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
  EXPECT_TRUE(UnregisterClassA("HiddenMeasure", nullptr));
  EXPECT_EQ(CreateWindowExA(0, "HiddenMeasure", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(UserWindows, AWindowRefusingCreationIsNotLeft) {
  WNDCLASSA c = ClassNamed("Refuses");
  ASSERT_NE(RegisterClassA(&c), 0);
  gCreateAnswer = -1;
  // Compared with the count beforehand, not with zero, so windows left open elsewhere do not
  // matter.
  const int live = StandInLiveWindows();
  EXPECT_EQ(CreateWindowExA(0, "Refuses", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // Put back at once, or every later window using RecordingProc would be refused too.
  gCreateAnswer = 0;
  EXPECT_EQ(StandInLiveWindows(), live);
  UnregisterClassA("Refuses", nullptr);
}

TEST(UserScreen, TheScreenDcIsReleasedAgainst) {
  const int contexts = StandInLiveDeviceContexts();
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(StandInLiveDeviceContexts(), contexts);
}

TEST(UserCursors, SystemCursorsSetAndCounted) {
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE_ID(5)), nullptr);
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(StandInCurrentCursor(), wait);
  SetCursor(before);
  // The display count is shared state, so the test checks steps from its present value and ends
  // where it began.
  const int count = StandInCursorCount();
  EXPECT_EQ(ShowCursor(TRUE), count + 1);
  EXPECT_EQ(ShowCursor(FALSE), count);
}

TEST(UserMessageBoxes, RecordedAndAnsweredWithoutWaiting) {
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  EXPECT_EQ(MessageBoxA(nullptr, "Disk full", "Setup", MB_RETRYCANCEL), IDRETRY);
  StandInSetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "again", nullptr, MB_OKCANCEL | MB_ICONSTOP), IDCANCEL);
  StandInSetMessageBoxAnswer(0);
  ASSERT_EQ(StandInMessageBoxCount(), 2);
  StandInMessageBox box;
  // Indexes start at 0, oldest first: 1 is the second box, and 2 is past the end. Its null caption
  // was recorded as "Error".
  ASSERT_TRUE(StandInGetMessageBox(1, &box));
  EXPECT_STREQ(box.text, "again");
  EXPECT_STREQ(box.caption, "Error");
  EXPECT_EQ(box.type, MB_OKCANCEL | MB_ICONSTOP);
  EXPECT_FALSE(StandInGetMessageBox(2, &box));
  StandInClearMessageBoxes();
  EXPECT_EQ(StandInMessageBoxCount(), 0);
}

// The context is the caller's call counter. With the matching text, call 1 returns IDRETRY and
// call 2 returns 0, which leaves the answer to the setting.
int AnswerRetryOnceThenLeaveIt(const StandInMessageBox* box, void* context) {
  int* calls = static_cast<int*>(context);
  ++*calls;
  return strcmp(box->text, "Insert disk 2") == 0 && *calls == 1 ? IDRETRY : 0;
}

TEST(UserMessageBoxes, AResponderAnswersBeforeTheSetting) {
  StandInEchoMessageBoxes(FALSE);
  int calls = 0;
  StandInSetMessageBoxResponder(AnswerRetryOnceThenLeaveIt, &calls);
  StandInSetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Insert disk 2", "Setup", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(MessageBoxA(nullptr, "Insert disk 2", "Setup", MB_RETRYCANCEL), IDCANCEL);  // left to the setting
  EXPECT_EQ(calls, 2);
  // The responder was given the address of the local counter, so it must be removed before this
  // test returns. The count staying at 2 below shows that it is no longer called.
  StandInSetMessageBoxResponder(nullptr, nullptr);
  StandInSetMessageBoxAnswer(0);
  EXPECT_EQ(MessageBoxA(nullptr, "Insert disk 2", "Setup", MB_RETRYCANCEL), IDRETRY);  // the first button
  EXPECT_EQ(calls, 2);
  StandInClearMessageBoxes();
}

}  // namespace
