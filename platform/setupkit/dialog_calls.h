// The USER dialog and painting calls of the setup's own modeless status
// window: a dialog made from the program's DISPLAYSTATUS template, its
// items, texts, focus, placement and the painting of its progress bar. A
// stand-in of our own: the dialog's windows and their captions are the
// USER stand-in's, their items and places are kept here, and painting the progress bar shows it
// on the terminal as a bar with its percentage. The Cancel button is
// pressed by the setup's responses (see response_file.h):
//
//   STATUS CANCEL at=<file name>   Cancel, when that file is shown
//   STATUS CLOSE at=<file name>    the system menu's Close, likewise
//
// Message boxes shown meanwhile take the BOX lines (see box_answers.h).
#pragma once

#include "user/user.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define WM_PAINT 0x000F
#define WM_ERASEBKGND 0x0014
#define WM_GETDLGCODE 0x0087
#define WM_INITDIALOG 0x0110
#define WM_SYSCOMMAND 0x0112
#define SC_CLOSE 0xF060
#define DLGC_STATIC 0x0100

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MINIMIZE 6
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define HWND_TOP ((HWND)0)

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define DT_CENTER 0x0001
#define DT_VCENTER 0x0004
#define DT_SINGLELINE 0x0020
#define TRANSPARENT 1

#define GWL_STYLE (-16)
#define WS_CLIPCHILDREN 0x02000000u
#define WS_BORDER 0x00800000u

typedef struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT;

/* Only the template "DISPLAYSTATUS" is known; its items are made as child
   windows (the progress bar of the class "ProgressBar", which the program
   registers) and the procedure gets WM_INITDIALOG. 0 for another name or
   when a window cannot be made. */
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param);
/* Sends a message meant for the dialog or one of its items there; FALSE
   for any other message. */
BOOL IsDialogMessageA(HWND dialog, MSG* message);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
HWND SetFocus(HWND window);
HWND GetFocus(void);
HWND GetParent(HWND window);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
int GetSystemMetrics(int index);
BOOL ShowWindow(HWND window, int show);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
LONG SetWindowLongA(HWND window, int index, LONG value);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
/* Sends WM_PAINT when part of the window was invalidated. */
BOOL UpdateWindow(HWND window);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);

/* Test views: a window's show state (the last ShowWindow command), the
   progress bar's last painted filled width and text. */
int StandInShowState(HWND window);
int StandInPaintedWidth(HWND window);
const char* StandInPaintedText(HWND window);

#ifdef __cplusplus
}
#endif
