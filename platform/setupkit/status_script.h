// The setup's responses for its status window: Cancel pressed (or the
// window closed) when a named file is shown, and answers armed for the
// message boxes the copy shows while the window is up.
#pragma once

#include <string>

#include "user/user.h"

namespace setupkit {

// The status window was made; answers for it may now be taken.
void BeginStatusScript(HWND dialog);
// The window shows the file it copies now.
void StatusFileShown(HWND dialog, const std::string& path);
// Something happened in the window (a text set, the focus given back): a
// message box answered since the last step takes the next armed answer.
void StatusStep();
// The window is gone: no answer stays armed.
void EndStatusScript();

// A message box answer word (YES, NO, OK, CANCEL, ABORT, RETRY, IGNORE,
// any case) as its button id; 0 for another word.
int MessageBoxAnswerId(const std::string& word);

}  // namespace setupkit
