// The status dialog's windows: the template, item texts, focus, places,
// show states, invalidation and painting. The windows themselves are the
// USER stand-in's; what Windows keeps beside a window is kept here.
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "setupkit/dialog_calls.h"
#include "setupkit/response_file.h"
#include "setupkit/status_script.h"

namespace {

// What the dialog manager keeps beside a window (its caption is the USER
// stand-in's).
struct WindowInfo {
  // The owner for the dialog itself, the dialog for its items.
  HWND parent = nullptr;
  int id = 0;
  RECT rect{};  // in screen pixels
  int showState = SW_HIDE;
  bool enabled = true;
  // Set by InvalidateRect and cleared by UpdateWindow or BeginPaint, so several invalidations lead
  // to one paint.
  bool invalid = false;
  bool isProgressBar = false;
  DLGPROC dialogProcedure = nullptr;
  std::vector<HWND> items;
  // What the last paint drew: the first fill's right edge and the text.
  int paintedWidth = -1;
  // Expected to start with the percentage, which ShowOnTerminal reads from it.
  std::string paintedText;
};

struct Dialogs {
  // Recursive, so that code holding it can call functions here that take it again.
  std::recursive_mutex lock;
  std::map<HWND, WindowInfo> windows;
  HWND focus = nullptr;
  // The window between BeginPaint and EndPaint. FillRect and DrawTextA make no use of their device
  // context and record what they draw for this window.
  HWND painting = nullptr;
  // Keeps ShowOnTerminal from printing the same percentage twice; -1 when nothing has been shown
  // for this dialog.
  int lastShownPercent = -1;
  // The bar's line on a terminal, and the count of message boxes when it
  // was drawn: a box since then has written below it.
  bool barDrawn = false;
  int boxesAtBar = 0;
};

Dialogs& TheDialogs() {
  static Dialogs* dialogs = new Dialogs;  // used until exit
  return *dialogs;
}

// Adds an empty record when the window has none, where Find gives null. Use Find where a window
// that is not known must stay so. References stay valid while other windows are added, as std::map
// does not move its elements.
WindowInfo& Info(HWND window) { return TheDialogs().windows[window]; }

WindowInfo* Find(HWND window) {
  auto& windows = TheDialogs().windows;
  auto found = windows.find(window);
  return found != windows.end() ? &found->second : nullptr;
}

// The screen the dialogs are placed on.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Dialog units of the "System" font, 8 by 16 pixels a character.
int DluX(int x) { return x * 8 / 4; }
// A vertical unit is an eighth of a character's height and a horizontal one a quarter of its
// width, so the dialog's 239 by 68 units are 478 by 136 pixels.
int DluY(int y) { return y * 16 / 8; }

struct TemplateItem {
  int id;
  const char* className;
  const char* text;
  int x, y, width, height;
};

// DISPLAYSTATUS, 239 x 68 dialog units at 97, 87.
const TemplateItem kStatusItems[] = {
    {setupkit::kStatusCancelId, "BUTTON", "&Abbrechen", 99, 47, 40, 14},
    {-1, "STATIC", "Datien:", 11, 6, 24, 10},
    {setupkit::kStatusFileId, "STATIC", "", 39, 6, 189, 9},
    {3003, "ProgressBar", "", 11, 21, 216, 18},
    {-1, "STATIC", "", 9, 19, 220, 22},
};

// The class name Windows itself gives to dialog boxes.
const char kDialogClass[] = "#32770";

LRESULT CALLBACK ItemProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The dialog's own window procedure: the program's dialog procedure first.
LRESULT CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC procedure = nullptr;
  {
    // The lock covers only the lookup. The program's procedure runs without it, as it may send
    // messages or destroy windows.
    std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
    if (WindowInfo* info = Find(window)) procedure = info->dialogProcedure;
  }
  // On WM_DESTROY too the program's procedure comes first, while the items and their records still
  // exist.
  BOOL handled = procedure != nullptr ? procedure(window, message, wParam, lParam) : FALSE;
  if (message == WM_DESTROY) {
    std::vector<HWND> items;
    {
      std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
      // A copy, because the record that owns the list is erased below while the list is still
      // needed.
      if (WindowInfo* info = Find(window)) items = info->items;
    }
    for (HWND item : items) DestroyWindow(item);
    std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
    Dialogs& dialogs = TheDialogs();
    for (HWND item : items) dialogs.windows.erase(item);
    dialogs.windows.erase(window);
    // A destroyed window must not remain the focus that GetFocus reports.
    if (dialogs.focus == window) dialogs.focus = nullptr;
    for (HWND item : items)
      if (dialogs.focus == item) dialogs.focus = nullptr;
    setupkit::EndStatusScript();
    // Without this the next dialog would not draw its bar if it began at the percentage this one
    // ended with.
    dialogs.lastShownPercent = -1;
    dialogs.barDrawn = false;
    return 0;
  }
  return handled ? TRUE : DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOnce(const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);  // already registered: fine
}

// A person at the terminal sees the bar, its percentage, the disk and the
// file; a run from a response file shows nothing unless standard error is
// a terminal.
void ShowOnTerminal(HWND bar) {
  // 2 is the descriptor of standard error, where the bar is written.
  if (!setupkit::AnswersFromTerminal() && !isatty(2)) return;
  Dialogs& dialogs = TheDialogs();
  WindowInfo* info = Find(bar);
  if (info == nullptr) return;
  WindowInfo* dialog = Find(info->parent);
  int width = info->rect.right - info->rect.left;
  // atoi stops at the first character that is not a digit, so "42%" gives 42; an empty text gives
  // 0.
  int percent = atoi(info->paintedText.c_str());
  if (percent == dialogs.lastShownPercent) return;
  constexpr int kCells = 30;
  // Scales the painted pixels to cells: 216 pixels filled of a bar 432 wide give 216 * 30 / 432 =
  // 15.
  int filled = width > 0 && info->paintedWidth > 0 ? info->paintedWidth * kCells / width : 0;
  // A fill beyond the bar's edge would make kCells - filled negative, and the cast to size_t would
  // turn that into a huge length.
  if (filled > kCells) filled = kCells;
  std::string cells(static_cast<size_t>(filled), '#');
  cells.append(static_cast<size_t>(kCells - filled), '.');
  char title[64] = "", file[MAX_PATH] = "";
  if (dialog != nullptr) {
    GetWindowTextA(info->parent, title, sizeof title);
    for (HWND item : dialog->items)
      if (WindowInfo* itemInfo = Find(item); itemInfo != nullptr && itemInfo->id == setupkit::kStatusFileId)
        GetWindowTextA(item, file, sizeof file);
  }
  if (file[0] == '\0') return;  // nothing copied yet
  // Noted only once a file name is there, so a percentage painted before the first file can still
  // be shown afterwards.
  dialogs.lastShownPercent = percent;
  // Every bar ends its line, so that what comes next (a message box's
  // text) starts a line of its own. On a terminal the bar is drawn again
  // over its last drawing, the line above, unless a box has written below
  // it since: then it starts again under the box.
  const int boxes = StandInMessageBoxCount();
  const bool redraw = isatty(2) && dialogs.barDrawn && boxes == dialogs.boxesAtBar;
  // The old line is cleared before it is written again, so a shorter file name leaves no rest of a
  // longer one behind.
  fprintf(stderr, "%s%s [%s] %4s %s\n", redraw ? "\033[A\r\033[K" : "", title, cells.c_str(),
          info->paintedText.c_str(), file);
  fflush(stderr);
  dialogs.barDrawn = true;
  dialogs.boxesAtBar = boxes;
}

}  // namespace

extern "C" {

// A template name may be an integer resource id in place of a pointer, with nothing above its low
// 16 bits. That is tested before strcasecmp, which would read from it as an address.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
  if (templateName == nullptr || (reinterpret_cast<uintptr_t>(templateName) >> 16) == 0 ||
      strcasecmp(templateName, "DISPLAYSTATUS") != 0 || procedure == nullptr)
    return nullptr;
  RegisterOnce(kDialogClass, DialogProcedure);
  RegisterOnce("BUTTON", ItemProcedure);
  RegisterOnce("STATIC", ItemProcedure);
  HWND dialog = CreateWindowExA(0, kDialogClass, "", WS_POPUP, 0, 0, DluX(239), DluY(68), owner, nullptr,
                                instance, nullptr);
  if (dialog == nullptr) return nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
    // The record comes after the window, so a message sent during CreateWindowExA finds no program
    // procedure and gets the default handling.
    WindowInfo& info = Info(dialog);
    info.parent = owner;
    info.dialogProcedure = procedure;
    // In pixels, from 194, 174 to 672, 310.
    info.rect = {DluX(97), DluY(87), DluX(97 + 239), DluY(87 + 68)};
  }
  for (const TemplateItem& item : kStatusItems) {
    RECT rect = {DluX(item.x), DluY(item.y), DluX(item.x + item.width), DluY(item.y + item.height)};
    HWND window = CreateWindowExA(0, item.className, item.text, WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, dialog, nullptr, instance,
                                  nullptr);
    // This also happens when the program has not registered "ProgressBar". Destroying the dialog
    // sends WM_DESTROY, and DialogProcedure then removes the items made so far.
    if (window == nullptr) {
      DestroyWindow(dialog);
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
    WindowInfo& info = Info(window);
    info.parent = dialog;
    info.id = item.id;
    info.rect = rect;
    info.showState = SW_SHOWNORMAL;
    info.isProgressBar = strcasecmp(item.className, "ProgressBar") == 0;
    Info(dialog).items.push_back(window);
  }
  // Begun before WM_INITDIALOG, because the program's procedure may already set the file name
  // there, which SetDlgItemTextA passes on to the script.
  setupkit::BeginStatusScript(dialog);
  // Sent once all items exist, so the procedure can reach them by GetDlgItem, and with the lock
  // released.
  SendMessageA(dialog, WM_INITDIALOG, 0, param);
  return dialog;
}

// Delivers the message itself, so after TRUE the caller's loop must not dispatch it again. A
// dialog already destroyed has no record and gives FALSE.
BOOL IsDialogMessageA(HWND dialog, MSG* message) {
  if (message == nullptr || dialog == nullptr) return FALSE;
  bool ours = message->hwnd == dialog;
  {
    std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
    WindowInfo* info = Find(dialog);
    if (info == nullptr) return FALSE;
    for (HWND item : info->items) ours = ours || item == message->hwnd;
  }
  if (!ours) return FALSE;
  SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo* info = Find(dialog);
  if (info == nullptr) return nullptr;
  // The first match in template order wins: of the two items with id -1 it is the "Datien:" label.
  for (HWND item : info->items)
    if (Info(item).id == id) return item;
  return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr || !SetWindowTextA(item, text)) return FALSE;
  // Told after the text is in place and with the lock free, as a STATUS response may press Cancel
  // on this very file.
  if (id == setupkit::kStatusFileId) setupkit::StatusFileShown(dialog, text != nullptr ? text : "");
  return TRUE;
}

HWND SetFocus(HWND window) {
  HWND previous;
  {
    std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
    previous = TheDialogs().focus;
    // A window that no longer exists leaves the focus as it was; null clears it.
    if (window == nullptr || IsWindow(window)) TheDialogs().focus = window;
  }
  return previous;
}

HWND GetFocus(void) {
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  return TheDialogs().focus;
}

HWND GetParent(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo* info = Find(window);
  return info != nullptr ? info->parent : nullptr;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  if (window == nullptr || !IsWindow(window)) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  RECT& rect = Info(window).rect;
  // The size is set first, so that the move below carries the new size along. With SWP_NOSIZE,
  // moving the dialog to 81, 172 gives 81, 172 to 559, 308.
  if (!(flags & SWP_NOSIZE)) {
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
  }
  if (!(flags & SWP_NOMOVE)) {
    LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
    rect = {x, y, x + w, y + h};
  }
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (rect == nullptr) return FALSE;
  if (window == nullptr) {
    *rect = {0, 0, kScreenWidth, kScreenHeight};  // the desktop
    return TRUE;
  }
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo* info = Find(window);
  // A window without a record is still accepted as long as it exists. A record may also lack a
  // place, when ShowWindow or InvalidateRect was what added it; its empty rect is then not used.
  if (info == nullptr && !IsWindow(window)) return FALSE;
  // A window the dialogs do not know (the frame) covers the screen.
  *rect = info != nullptr && info->rect.right > info->rect.left ? info->rect
                                                                : RECT{0, 0, kScreenWidth, kScreenHeight};
  return TRUE;
}

// No border or caption is taken off: the client area is as large as the window, moved to 0, 0.
BOOL GetClientRect(HWND window, RECT* rect) {
  RECT outer;
  if (rect == nullptr || !GetWindowRect(window, &outer)) return FALSE;
  *rect = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
  return TRUE;
}

int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return kScreenWidth;
  if (index == SM_CYSCREEN) return kScreenHeight;
  return 0;
}

BOOL ShowWindow(HWND window, int show) {
  if (window == nullptr || !IsWindow(window)) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo& info = Info(window);
  // The result tells of the state before the call. The dialog starts out hidden, so its first
  // ShowWindow gives FALSE, while its items start out shown.
  BOOL wasVisible = info.showState != SW_HIDE ? TRUE : FALSE;
  info.showState = show;
  return wasVisible;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo& info = Info(window);
  // True when the window was disabled before the call, not when the call succeeded.
  BOOL wasDisabled = info.enabled ? FALSE : TRUE;
  info.enabled = enable != FALSE;
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo* info = Find(window);
  // A window without a record counts as enabled.
  return info == nullptr || info->enabled ? TRUE : FALSE;
}

LONG SetWindowLongA(HWND, int, LONG) { return 0; }  // no style is kept

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  if (window == nullptr || !IsWindow(window)) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  Info(window).invalid = true;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  if (window == nullptr || !IsWindow(window)) return FALSE;
  bool invalid;
  {
    std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
    WindowInfo& info = Info(window);
    invalid = info.invalid;
    // Cleared here as well as in BeginPaint, so a procedure that never calls BeginPaint is not
    // sent WM_PAINT again at the next update.
    info.invalid = false;
  }
  // Sent without the lock, since the window's procedure paints through the calls below.
  if (invalid) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paint == nullptr || window == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  HDC dc = GetDC(window);
  paint->hdc = dc;
  GetClientRect(window, &paint->rcPaint);
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  Dialogs& dialogs = TheDialogs();
  dialogs.painting = window;
  WindowInfo& info = Info(window);
  info.invalid = false;
  // Forgets the last drawing, so that FillRect can tell the first fill of this paint.
  info.paintedWidth = -1;
  info.paintedText.clear();
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  ReleaseDC(window, paint->hdc);
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  TheDialogs().painting = nullptr;
  WindowInfo* info = Find(window);
  // Shown only now, when both the fill and the text of this paint are known.
  if (info != nullptr && info->isProgressBar) ShowOnTerminal(window);
  return TRUE;
}

int FillRect(HDC, const RECT* rect, HBRUSH) {
  if (rect == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo* info = Find(TheDialogs().painting);
  // Only the first fill of a paint counts; later ones leave the width alone. A negative edge
  // becomes 0, since a value below 0 would let the next fill pass for the first.
  if (info != nullptr && info->paintedWidth < 0) info->paintedWidth = rect->right > 0 ? rect->right : 0;
  return 1;
}

int DrawTextA(HDC, LPCSTR text, int count, RECT*, UINT) {
  if (text == nullptr) return 0;
  // A negative count means that the text ends at its NUL; otherwise exactly count characters are
  // taken.
  std::string drawn = count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  // Here the last text of a paint wins, unlike the first fill.
  if (WindowInfo* info = Find(TheDialogs().painting)) info->paintedText = drawn;
  // DrawText returns the height of the text: one line of the 16-pixel font.
  return 16;
}

int StandInShowState(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo* info = Find(window);
  return info != nullptr ? info->showState : -1;
}

int StandInPaintedWidth(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo* info = Find(window);
  return info != nullptr ? info->paintedWidth : -1;
}

// The pointer leads into the window's record: the next paint may change the text, and destroying
// the dialog ends it.
const char* StandInPaintedText(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(TheDialogs().lock);
  WindowInfo* info = Find(window);
  return info != nullptr ? info->paintedText.c_str() : "";
}

}  // extern "C"
