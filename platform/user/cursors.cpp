// The system cursors, the current cursor and the display count.
#include <atomic>

#include "user/user.h"

namespace {

struct CursorState {
  std::atomic<uintptr_t> current{0};
  std::atomic<int> count{0};
};

CursorState& State() {
  static CursorState state;
  return state;
}

}  // namespace

extern "C" {

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Only the system's cursors exist here; each is its own id as a handle.
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (instance != nullptr || id < 32512 || id > 32651) return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  return reinterpret_cast<HCURSOR>(State().current.exchange(reinterpret_cast<uintptr_t>(cursor)));
}

int ShowCursor(BOOL show) { return show ? ++State().count : --State().count; }

HCURSOR StandInCurrentCursor(void) { return reinterpret_cast<HCURSOR>(State().current.load()); }
int StandInCursorCount(void) { return State().count.load(); }

}  // extern "C"
