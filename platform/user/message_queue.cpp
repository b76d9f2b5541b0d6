// The thread's message queue: posted messages wait here in order until
// PeekMessageA or GetMessageA takes them. Nothing arrives from outside, so
// GetMessageA on an empty queue reports an error instead of waiting for
// ever.
#include <deque>
#include <mutex>

#include "user/user.h"

namespace {

struct Queue {
  std::mutex lock;
  std::deque<MSG> messages;
};

// Held by the library: unloading it frees what is still queued.
Queue& TheQueue() {
  static Queue queue;
  return queue;
}

bool Matches(const MSG& message, HWND window, UINT first, UINT last) {
  if (window != nullptr && message.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return message.message >= first && message.message <= last;
}

// Takes (or only looks at) the first message that matches; false if none.
bool Take(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
    // WM_QUIT is taken whatever the filter asks, as Windows does.
    if (!Matches(*it, window, first, last) && it->message != WM_QUIT) continue;
    if (out != nullptr) *out = *it;
    if (remove) queue.messages.erase(it);
    return true;
  }
  return false;
}

void Append(const MSG& message) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.messages.push_back(message);
}

}  // namespace

extern "C" {

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT removal) {
  return Take(message, window, first, last, (removal & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return -1;
  if (!Take(message, window, first, last, true)) return -1;  // would wait for ever
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && window != HWND_BROADCAST && !IsWindow(window)) return FALSE;
  MSG posted{};
  posted.hwnd = window;
  posted.message = message;
  posted.wParam = wParam;
  posted.lParam = lParam;
  Append(posted);
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  MSG quit{};
  quit.message = WM_QUIT;
  quit.wParam = static_cast<WPARAM>(exitCode);
  Append(quit);
}

BOOL WINAPI TranslateMessage(const MSG*) {
  return FALSE;  // no keyboard, so no character messages to make
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
  if (message == nullptr || message->hwnd == nullptr || message->hwnd == HWND_BROADCAST) return 0;
  return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) return 0;  // no other program is listening
  WNDPROC procedure = StandInWindowProcedure(window);
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

int StandInQueuedMessages(void) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  return static_cast<int>(queue.messages.size());
}

void StandInClearMessageQueue(void) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.messages.clear();
}

}  // extern "C"
