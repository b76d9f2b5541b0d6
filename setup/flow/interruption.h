// INT, TERM and HUP while the setup installs: the handler only notes the
// signal, and the install stops at its next step (the next chunk of a copy,
// the next file, the next settings step), so the partial file it was
// writing is removed, the engine's log is closed with what it holds, and
// the summary says how far it got, before the process ends by that signal.
// Outside the install (at the dialogs) nothing is half done: the signal
// ends the process at once. SIGXFSZ is ignored, so a file-size limit fails
// the write that passes it and goes through the error paths.
#pragma once

namespace setup {

void InstallInterruptHandlers();
// Between these the handler defers to the install's own checks.
void DeferInterrupts(bool defer);
// The signal noted, or 0.
int PendingSignal();
// Ends the process by the pending signal, when there is one.
void StopIfInterrupted();

}  // namespace setup
