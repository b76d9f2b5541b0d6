// The setup's own modeless status window during the copy: the disk's label
// as its title, the file being copied, a progress bar of the program's
// class "ProgressBar" and a Cancel button that the copy polls.
#pragma once

#include <stdint.h>

#include "setupkit/dialog_calls.h"
#include "user/user.h"

namespace setup {

constexpr int IDC_STATUS_CANCEL = 3000;
constexpr int IDC_STATUS_FILE = 3001;
constexpr int IDC_STATUS_PROGRESS = 3003;

// a x b / c in unsigned 32-bit results: 0 when a x b is 0 or c is 0, and
// the product held wide so that it never wraps.
uint32_t ScaleValue(uint32_t a, uint32_t b, uint32_t c);
// Moves a rectangle inside a screen of the given size, keeping its size
// where it fits: right edge, then left, bottom, then top.
void ClampToScreen(RECT& rect, int screenWidth, int screenHeight);
// Centres a window on its owner (the desktop without one), inside the
// screen, without activating, reordering or resizing it.
void CenterOnOwner(HWND window);

int RegisterProgressBar();
void UnregisterProgressBar();
LRESULT CALLBACK ProgressBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK StatusDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void SetProgressRange(uint32_t position, uint32_t range);
void SetProgressPos(uint32_t position);
// 0 when the window could not be made.
HWND CreateStatusWindow(HWND owner);
void DestroyStatusWindow();
HWND StatusWindow();
// Handles at most one waiting message; 1 unless Cancel was pressed. A
// WM_QUIT is put back on the queue for the setup's own message loop.
int PumpStatusMessages();
void ClearStatusCancel();
// The status window on top, its Cancel button focused and updated.
void RefocusStatusWindow();

}  // namespace setup
