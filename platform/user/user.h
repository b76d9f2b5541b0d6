// Windows USER as the modules of this system use it: window classes and
// windows, window device contexts, cursors and message boxes. A stand-in of
// our own for Linux; nothing is shown, and a message box never waits.
#pragma once

#include <stdint.h>

#include "gdi/gdi.h"
#include "kernel/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CALLBACK __attribute__((stdcall))
#define WINAPI __attribute__((stdcall))

typedef struct UserWindow__* HWND;
typedef struct UserCursor__* HCURSOR;
typedef HCURSOR HICON;
typedef void* HMENU;
typedef uint32_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;
typedef uint16_t ATOM;
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

#define MAKEINTRESOURCE_ID(i) ((LPCSTR)(uintptr_t)(WORD)(i))

/* ---- messages ---------------------------------------------------------- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_USER 0x0400

typedef struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG;

/* ---- window classes and windows ---------------------------------------- */
typedef struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA;

#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
#define CW_USEDEFAULT ((int)0x80000000)

/* 0 when the class name is taken (per instance) or the record is unusable. */
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
/* Sends WM_CREATE; a window procedure answering -1 destroys the window and
   the call returns 0. */
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
/* Sends WM_DESTROY, then forgets the window; FALSE for an unknown one. */
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
/* The caption: set, and copied out cut to the buffer (its length returned). */
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
/* The procedure of a live window, NULL otherwise: how the message calls
   deliver to a window. */
WNDPROC StandInWindowProcedure(HWND window);
LRESULT CALLBACK DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* The windows still live, for leak checks. */
int StandInLiveWindows(void);

/* A window's device context, or the screen's for NULL; release each once. */
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

/* ---- cursors ----------------------------------------------------------- */
#define IDC_ARROW MAKEINTRESOURCE_ID(32512)
#define IDC_IBEAM MAKEINTRESOURCE_ID(32513)
#define IDC_WAIT MAKEINTRESOURCE_ID(32514)

/* The system cursors (instance NULL); 0 for anything else. */
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
/* Returns the previous cursor. */
HCURSOR SetCursor(HCURSOR cursor);
/* Returns the new display count; the cursor shows while it is 0 or more. */
int ShowCursor(BOOL show);
/* Test view: the current cursor and display count. */
HCURSOR StandInCurrentCursor(void);
int StandInCursorCount(void);

/* ---- message boxes ----------------------------------------------------- */
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_TASKMODAL 0x00002000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* Records the box and answers at once: the answer set by
   StandInSetMessageBoxAnswer, else the box's first button (IDOK, IDABORT,
   IDYES or IDRETRY). The text is also written to standard error, so a
   person running a program sees it. */
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

/* Test control and view of the boxes shown (oldest first). */
typedef struct StandInMessageBox {
  char text[1024];
  char caption[256];
  UINT type;
} StandInMessageBox;
int StandInMessageBoxCount(void);
/* Copies box `index` out; FALSE when there is none. */
BOOL StandInGetMessageBox(int index, StandInMessageBox* box);
void StandInClearMessageBoxes(void);
/* 0 restores the default answer. */
void StandInSetMessageBoxAnswer(int answer);
/* A program that answers boxes itself (from a response file, or by asking a
   person at the terminal) sets a responder: it gets each box after it is
   recorded and returns the answer, or 0 to leave the answer to the setting
   above. NULL removes it. */
typedef int (*StandInMessageBoxResponder)(const StandInMessageBox* box, void* context);
void StandInSetMessageBoxResponder(StandInMessageBoxResponder responder, void* context);
/* Whether boxes are also written to standard error (default TRUE). */
void StandInEchoMessageBoxes(BOOL echo);

/* ---- the message queue (message_queue.cpp) ------------------------------ */
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define HWND_BROADCAST ((HWND)(uintptr_t)0xFFFF)
#define WM_FONTCHANGE 0x001D

/* A message that matches the window (NULL: any) and the range (0, 0: any);
   WM_QUIT always matches. */
BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT removal);
/* FALSE for WM_QUIT; -1 when the queue is empty (nothing else can arrive). */
BOOL WINAPI GetMessageA(MSG* message, HWND window, UINT first, UINT last);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessageA(const MSG* message);
/* Calls the window's procedure; a broadcast reaches no other program. */
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Test view and control. */
int StandInQueuedMessages(void);
void StandInClearMessageQueue(void);

/* ---- OEM characters (oem_charset.cpp) ----------------------------------- */
/* Code page 437 to Windows-1252, as Windows maps it: characters 1252 has are
   kept, the others get their nearest look-alike (box drawing to '+', '-' and
   the broken bar). Control codes pass unchanged. The buffer form converts
   `length` bytes; the string form converts up to the NUL. Source and
   destination may be the same buffer. FALSE for a null buffer. */
BOOL OemToCharBuffA(LPCSTR source, LPSTR destination, DWORD length);
BOOL OemToCharA(LPCSTR source, LPSTR destination);

/* ---- finding a top-level window (find_window.cpp) ------------------------ */
/* Program Manager's main window (class "Progman", title "Program
   Manager") while StandInStartProgramManager has it running; no other
   program's windows are there to be found, so anything else gives 0. */
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
/* Test control: makes (or, with FALSE, destroys) Program Manager's window. */
HWND StandInStartProgramManager(BOOL running);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(WNDCLASSA) == 40, "WNDCLASSA is 40 bytes on 32-bit Windows");
static_assert(sizeof(MSG) == 28, "MSG is 28 bytes on 32-bit Windows");
