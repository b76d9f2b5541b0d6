// The message queue: order, filters, WM_QUIT and an empty queue that never
// makes GetMessageA wait.
#include <gtest/gtest.h>

#include "user/user.h"

namespace {

LRESULT CALLBACK Counting(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static int calls = 0;
  if (message == WM_USER + 1) return ++calls * 100 + static_cast<LRESULT>(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// The queue is a single one for the whole process, so each test empties it first and again at its
// end; MessagesForWindows, for one, finishes with a message still queued.
class MessageQueue : public ::testing::Test {
 protected:
  MessageQueue() { StandInClearMessageQueue(); }
  ~MessageQueue() override { StandInClearMessageQueue(); }
};

TEST_F(MessageQueue, PostedMessagesComeBackInOrderAndQuitEndsGetMessage) {
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), -1);  // nothing can arrive: no wait
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 1, 1, 10));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 2, 20));
  PostQuitMessage(3);
  EXPECT_EQ(StandInQueuedMessages(), 3);

  // Looking without PM_REMOVE copies the first message out and leaves all three queued.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(StandInQueuedMessages(), 3);
  // A range filter skips the first; WM_QUIT matches any filter.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(message.lParam, 20);
  // The filtered peek took the second message out of the middle, so the first one is still at the
  // front and comes out here with its wParam of 1.
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.wParam, 1u);
  EXPECT_FALSE(TranslateMessage(&message));
  // The range holds WM_USER alone, yet WM_QUIT is taken; the message is filled in even though the
  // result is FALSE, so the exit code 3 can be read from wParam.
  EXPECT_EQ(GetMessageA(&message, nullptr, WM_USER, WM_USER), FALSE);  // WM_QUIT
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_EQ(StandInQueuedMessages(), 0);
}

TEST_F(MessageQueue, MessagesForWindows) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = Counting;
  windowClass.lpszClassName = "QueueTest";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  // Counting hands WM_CREATE to DefWindowProcA, which answers 0; an answer of -1 would make
  // creation fail.
  HWND window = CreateWindowExA(0, "QueueTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 7, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 3, 0, 0));
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));  // only this window's
  EXPECT_EQ(message.hwnd, window);
  EXPECT_EQ(SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0), 0);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(PostMessageA(window, WM_USER + 1, 0, 0));  // gone
  // What is left is the message posted with no window: the window filter passed over it, and the
  // refused post added nothing.
  EXPECT_EQ(StandInQueuedMessages(), 1);
  UnregisterClassA("QueueTest", nullptr);
}

}  // namespace
