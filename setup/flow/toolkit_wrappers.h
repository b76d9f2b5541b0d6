// The thin wrappers through which the setup calls the toolkit: each calls
// one toolkit function and ends the setup through ErrorExit (ERR_TOOLKIT)
// when it reports failure. Also the toolkit's start and end, the setup's
// texts, the Windows directory and the version tests.
#pragma once

#include "kernel/kernel.h"

namespace setup {

void SetFrameBitmap(const char* library, int bitmapId);
void OpenSetupInf(const char* path);
// Shows a dialog, empties the message queue and reads "DLGEVENT".
void RunDialog(const char* library, int dialogId, const char* procedure, int helpId,
               const char* helpProcedure, char* eventBuffer, int size);
void PopDialogs(int n);
void PopAllDialogs();
// A value that does not fit `size` bytes shows "Buffer Overflow" first.
void GetSymbol(const char* symbol, char* buffer, int size);
void SetSymbol(const char* symbol, const char* value);
void WriteIniValue(const char* file, const char* section, const char* key, const char* value, int mode);
void AddDirToPath(const char* sourceFile, const char* destFile, const char* directory, int mode);
// Removes and dispatches every queued message; WM_QUIT ends the setup
// through ErrorExit (ERR_QUIT_MESSAGE).
void PumpMessages();
// The Windows directory with a drive and a trailing backslash.
void GetWindowsDirSlash(char* buffer, int size);

// 1 for Win32s (bit 31 of GetVersion set, bit 30 clear).
int IsWin32s();
// 1 when the major version (low byte of GetVersion) is 4.
int IsWindowsVersion4();

// The frame and the install layer; above 0 when ready.
int InitToolkit();
void TerminateToolkit();

// A text of installres into a buffer of kTextSize bytes (through the
// engine's module handle); its length, 0 when there is none.
int LoadSetupString(unsigned id, char* buffer);

}  // namespace setup
