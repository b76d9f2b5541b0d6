// Files a process made and must not leave behind when a signal ends it: the
// temporary output beside a destination, spool files, a partial copy. The
// host programs and the modules they load share one list (this library is
// shared), so a module's own temporary file is removed too.
//
// The list holds one entry per file, however many, each the size of its
// name; it is changed with every signal held, so the signal handler only
// walks it and calls unlink. A file is tracked from its creation until it
// is renamed into place or deleted.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace interrupt_cleanup {

// Holds every signal back while it lives: a file created and tracked
// under it is never left behind by a signal that comes in between.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  const sigset_t& previous() const { return old_; }

 private:
  sigset_t old_;
};

// Starts tracking `path` (made absolute against the current directory now,
// so a later chdir does not redirect the removal). False when the path is
// too long or no memory is left for it: a file that cannot be tracked must
// not be kept.
bool Track(const char* path);
// Stops tracking `path` (the same spelling or absolute form Track was given);
// call it once the file is renamed away or deleted.
void Untrack(const char* path);
// Removes every tracked file. Async-signal-safe.
void RemoveTracked();

// The program this process is waiting for, which may be writing a tracked
// file: the handler of RemoveOnSignals passes its signal on to it and
// awaits its end before removing the files, so it cannot make one after
// the removal. 0: none.
void TrackChild(pid_t child);

// Restores `signal`'s default action and raises it again, so the caller
// sees the process ended by that signal. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal);

// A handler for `signals` that removes every tracked file, calls `last` (if
// given; it must be async-signal-safe), restores the signal's default action
// and raises it again, so the caller sees the process ended by that signal.
void RemoveOnSignals(const int* signals, int count, void (*last)(int signal) = nullptr);

}  // namespace interrupt_cleanup
