// The status window and its progress bar.
#include "progress/progress_window.h"

#include <stdio.h>

#include "flow/setup_state.h"

namespace setup {
namespace {

const char kProgressBarClass[] = "ProgressBar";

// State shared by the setters, the paint code and the dialog procedure. `position` out of `range`
// gives the filled share; `lastWidth` is the blue width in pixels from the latest paint, which
// SetProgressPos uses to skip needless repaints.
struct StatusModule {
  HWND window = nullptr;
  int cancelled = 0;
  uint32_t range = 100;
  uint32_t position = 0;
  int lastWidth = 0;
};

StatusModule& Status() {
  static StatusModule status;
  return status;
}

HWND ProgressBar() { return Status().window != nullptr ? GetDlgItem(Status().window, IDC_STATUS_PROGRESS) : nullptr; }

// GetClientRect puts the origin at 0, so `client.right` is the bar's full width. A missing bar
// counts as 0 pixels.
int FilledWidth(HWND bar) {
  RECT client;
  if (bar == nullptr || !GetClientRect(bar, &client)) return 0;
  return static_cast<int>(ScaleValue(static_cast<uint32_t>(client.right), Status().position, Status().range));
}

// Covers the client area with two touching rectangles split at `filled`. With a 200 pixel bar at
// 50 of 100, blue takes 0 to 100 and white 100 to 200.
void PaintProgressBar(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  StatusModule& status = Status();
  int filled = static_cast<int>(ScaleValue(static_cast<uint32_t>(client.right), status.position, status.range));
  // Pure blue for the done part, white for the rest.
  HBRUSH blue = CreateSolidBrush(0x00FF0000);
  RECT done = client;
  done.right = filled;
  FillRect(dc, &done, blue);
  RECT rest = client;
  rest.left = filled;
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &rest, white);
  // The percentage sits on a white box at the centre, readable over blue.
  int centreX = (client.left + client.right) / 2, centreY = (client.top + client.bottom) / 2;
  RECT box = {centreX - 25, centreY - 10, centreX + 25, centreY + 10};
  FillRect(dc, &box, white);
  // The largest 32-bit value, ten digits plus the percent sign and terminator, needs 12 bytes.
  char text[16];
  snprintf(text, sizeof text, "%u%%", ScaleValue(100, status.position, status.range));
  SetTextColor(dc, 0x00FF0000);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // Only the created brush is deleted; the white one is a stock object owned by the system.
  DeleteObject(blue);
  EndPaint(window, &paint);
  status.lastWidth = filled;
}

}  // namespace

// Computes a * b / c, rounded down. The 64-bit product can't overflow, a zero `c` gives 0 instead
// of a division fault, and a result too big for 32 bits is capped. ScaleValue(200, 504, 1000) is
// 100.
uint32_t ScaleValue(uint32_t a, uint32_t b, uint32_t c) {
  uint64_t product = static_cast<uint64_t>(a) * b;
  if (product == 0 || c == 0) return 0;
  uint64_t result = product / c;
  return result > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(result);
}

// Shifts the rectangle without resizing it. Right and bottom are handled before left and top, so a
// window larger than the screen keeps its top left corner visible: 1200 wide on a 1024 screen
// first gets left -176, then 0 to 1200.
void ClampToScreen(RECT& rect, int screenWidth, int screenHeight) {
  LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (rect.right > screenWidth) {
    rect.right = screenWidth;
    rect.left = rect.right - width;
  }
  if (rect.left < 0) {
    rect.left = 0;
    rect.right = width;
  }
  if (rect.bottom > screenHeight) {
    rect.bottom = screenHeight;
    rect.top = rect.bottom - height;
  }
  if (rect.top < 0) {
    rect.top = 0;
    rect.bottom = height;
  }
}

void CenterOnOwner(HWND window) {
  RECT own, owner;
  if (!GetWindowRect(window, &own)) return;
  GetWindowRect(GetParent(window), &owner);
  LONG width = own.right - own.left, height = own.bottom - own.top;
  RECT placed;
  // An owner spanning 100 to 900 and a 300 wide window give 100 + (800 - 300) / 2 = 350.
  placed.left = owner.left + ((owner.right - owner.left) - width) / 2;
  placed.top = owner.top + ((owner.bottom - owner.top) - height) / 2;
  placed.right = placed.left + width;
  placed.bottom = placed.top + height;
  ClampToScreen(placed, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  SetWindowPos(window, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int RegisterProgressBar() {
  WNDCLASSA barClass{};
  barClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  barClass.lpfnWndProc = ProgressBarWndProc;
  barClass.cbWndExtra = 20;
  barClass.hInstance = State().instance;
  barClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  barClass.lpszClassName = kProgressBarClass;
  return RegisterClassA(&barClass) != 0 ? 1 : 0;
}

void UnregisterProgressBar() { UnregisterClassA(kProgressBarClass, State().instance); }

LRESULT CALLBACK ProgressBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      EnableWindow(window, FALSE);  // it takes no input
      // Each new bar starts at 0 of 100, so values set before its creation are lost.
      Status().range = 100;
      Status().position = 0;
      return 0;
    case WM_PAINT:
      PaintProgressBar(window);
      return 0;
    // Claims the erase is done, since painting fills the background itself; erasing first would
    // flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

BOOL CALLBACK StatusDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CenterOnOwner(dialog);
      SetFocus(GetDlgItem(dialog, IDC_STATUS_CANCEL));
      ShowWindow(dialog, SW_SHOWNORMAL);
      return TRUE;
    case WM_COMMAND:
      // The low word holds the control id. The flag set here is reported by the next
      // PumpStatusMessages.
      if ((wParam & 0xFFFF) == IDC_STATUS_CANCEL) {
        Status().cancelled = 1;
        return TRUE;
      }
      return FALSE;
    case WM_SYSCOMMAND:
      // Closing from the system menu asks what Cancel asks; the window stays.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        PostMessageA(dialog, WM_COMMAND, IDC_STATUS_CANCEL, 0);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      ShowWindow(dialog, SW_HIDE);
      UpdateWindow(GetParent(dialog));
      return TRUE;
    default:
      return FALSE;
  }
}

// Stores both values even without a bar, then repaints just a 30 pixel strip around the centre,
// where the percentage is.
void SetProgressRange(uint32_t position, uint32_t range) {
  StatusModule& status = Status();
  status.position = position;
  status.range = range;
  HWND bar = ProgressBar();
  if (bar == nullptr) return;
  RECT client;
  GetClientRect(bar, &client);
  LONG centre = client.right / 2;
  RECT strip = {centre - 15, 0, centre + 15, client.bottom};
  InvalidateRect(bar, &strip, TRUE);
  UpdateWindow(bar);
}

void SetProgressPos(uint32_t position) {
  StatusModule& status = Status();
  status.position = position;
  HWND bar = ProgressBar();
  // Small steps often leave the width unchanged: on a 200 pixel bar with range 1000, positions 500
  // to 504 all fill 100 pixels.
  if (bar == nullptr || FilledWidth(bar) == status.lastWidth) return;
  InvalidateRect(bar, nullptr, FALSE);
  // Paints at once, so the bar advances even while the caller isn't pumping messages.
  UpdateWindow(bar);
}

HWND CreateStatusWindow(HWND owner) {
  StatusModule& status = Status();
  status.cancelled = 0;
  status.lastWidth = 0;
  // The class must exist before the dialog is created, or a template control using it can't be
  // made.
  RegisterProgressBar();
  status.window = CreateDialogParamA(State().instance, "DISPLAYSTATUS", owner, StatusDlgProc, 0);
  return status.window;
}

void DestroyStatusWindow() {
  StatusModule& status = Status();
  // Windows go first, because a class can't be unregistered while a window of it exists.
  if (status.window != nullptr) DestroyWindow(status.window);
  status.window = nullptr;
  UnregisterProgressBar();
}

HWND StatusWindow() { return Status().window; }

// Handles at most one message per call, so long work must call it repeatedly. Returns 0 once
// cancelled, and keeps doing so until ClearStatusCancel or a new CreateStatusWindow resets the
// flag.
int PumpStatusMessages() {
  MSG message;
  // Peeking first keeps GetMessageA from blocking on an empty queue.
  if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == FALSE) {
      // WM_QUIT belongs to the setup's own loop: put it back for it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return 1;
    }
    // IsDialogMessageA handles dialog keys such as Tab and dispatches what it accepts, so only
    // refused messages are dispatched here.
    if (got != -1 && !IsDialogMessageA(Status().window, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return Status().cancelled ? 0 : 1;
}

void ClearStatusCancel() { Status().cancelled = 0; }

void RefocusStatusWindow() {
  HWND window = Status().window;
  if (window == nullptr) return;
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  HWND cancel = GetDlgItem(window, IDC_STATUS_CANCEL);
  SetFocus(cancel);
  UpdateWindow(cancel);
}

}  // namespace setup
