#include "flow/interruption.h"

#include <signal.h>

#include "flow/process_end.h"
#include "flow/setup_state.h"
#include "kernel/interrupt_cleanup.h"
#include "nx/nx.h"

namespace setup {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t gSignal = 0;
volatile sig_atomic_t gDeferring = 0;

void Note(int signal) {
  if (gSignal == 0) gSignal = signal;
  if (gDeferring) return;
  interrupt_cleanup::RemoveTracked();
  interrupt_cleanup::EndBySignal(signal);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action = {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  // No SA_RESTART: a prompt waiting on the terminal returns unanswered, so
  // the install reaches its next check instead of waiting for a line.
  action.sa_flags = 0;
  for (int signal : kSignals) {
    // A signal the caller ignores (nohup, a shell's background job) stays
    // ignored.
    struct sigaction old;
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  signal(SIGXFSZ, SIG_IGN);
}

void DeferInterrupts(bool defer) {
  gDeferring = defer ? 1 : 0;
  if (!defer) StopIfInterrupted();
}

int PendingSignal() { return gSignal; }

void StopIfInterrupted() {
  const int signal = gSignal;
  if (signal == 0) return;
  gDeferring = 1;  // a second signal now waits for this end
  interrupt_cleanup::RemoveTracked();
  NXTerminate(State().instance);  // closes the engine's log with what it holds
  ReportProcessEnd(128 + signal);
  interrupt_cleanup::EndBySignal(signal);
}

}  // namespace setup
