// The setup's responses for its status window: Cancel pressed (or the
// window closed) when a named file is shown. Message boxes shown while the
// window is up are answered by the toolkit's responder (box_answers.h).
#pragma once

#include <string>

#include "user/user.h"

namespace setupkit {

// The status dialog's items: its Cancel button and the line naming the file.
constexpr int kStatusCancelId = 3000;
constexpr int kStatusFileId = 3001;

// The status window was made.
void BeginStatusScript(HWND dialog);
// The window shows the file it copies now.
void StatusFileShown(HWND dialog, const std::string& path);
// The window is gone.
void EndStatusScript();
// Whether the status window is up.
bool StatusWindowUp();

}  // namespace setupkit
