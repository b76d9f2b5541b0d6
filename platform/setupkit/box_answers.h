// Message boxes answered as the setup's dialogs are: in turn from the
// response file's BOX lines, else by the person at the terminal.
#pragma once

#include <string>

#include "user/user.h"

namespace setupkit {

// A message box answer word (YES, NO, OK, CANCEL, ABORT, RETRY, IGNORE,
// any case) as its button id; 0 for another word.
int MessageBoxAnswerId(const std::string& word);

// The responder the toolkit sets while its frame is up. A box with only an
// OK button has nothing to choose and takes no answer. Otherwise the next
// line answers it when it is a BOX line naming one of the box's buttons;
// without one the box is cancelled while the status window is up (a disk
// prompt answered OK for ever would never end a batch run) and left to its
// default button elsewhere. At the terminal the person is asked until the
// word names a button; the end of the input answers as a missing line does.
int AnswerMessageBox(const StandInMessageBox* box, void* context);

}  // namespace setupkit
