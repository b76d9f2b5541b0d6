// The thin wrappers through which the setup calls the toolkit: each calls
// one toolkit function and ends the setup through ErrorExit (ERR_TOOLKIT)
// when it reports failure.
#pragma once

#include "kernel/kernel.h"

namespace setup {

void SetFrameBitmap(const char* library, int bitmapId);
void OpenSetupInf(const char* path);
// Shows a dialog, empties the message queue and reads "DLGEVENT".
void RunDialog(const char* library, int dialogId, const char* procedure, int helpId,
               const char* helpProcedure, char* eventBuffer, int size);
// The same, but false instead of the error exit when the dialog cannot be
// shown (it has no answer): for the final dialog, after which there is
// nothing left that the error exit could say.
bool TryRunDialog(const char* library, int dialogId, const char* procedure, int helpId,
                  const char* helpProcedure, char* eventBuffer, int size);
void PopDialogs(int n);
void PopAllDialogs();
// The "Buffer Overflow" box, then the error exit.
[[noreturn]] void BufferOverflow();
// A value that does not fit `size` bytes shows "Buffer Overflow" first.
void GetSymbol(const char* symbol, char* buffer, int size);
void SetSymbol(const char* symbol, const char* value);
void WriteIniValue(const char* file, const char* section, const char* key, const char* value, int mode);
void AddDirToPath(const char* sourceFile, const char* destFile, const char* directory, int mode);
// Removes and dispatches every queued message; WM_QUIT ends the setup
// through ErrorExit (ERR_QUIT_MESSAGE).
void PumpMessages();
}  // namespace setup
