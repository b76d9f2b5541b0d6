#include "kernel/interrupt_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace interrupt_cleanup {
namespace {

// A slot is free, being written (the handler skips it) or holds a path.
enum SlotState : int { kFree = 0, kWriting = 1, kReady = 2 };

constexpr int kSlots = 64;
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
Slot g_slots[kSlots];
void (*g_last)(int) = nullptr;

std::string Absolute(const char* path) {
  if (path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  std::string absolute = cwd;
  if (absolute.back() != '/') absolute += '/';
  return absolute + path;
}

void Handle(int signal) {
  RemoveTracked();
  if (g_last != nullptr) g_last(signal);
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // The signal is blocked while its handler runs: unblock it so the raise
  // ends the process here rather than on return.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

}  // namespace

bool Track(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::string absolute = Absolute(path);
  if (absolute.size() >= PATH_MAX) return false;
  for (Slot& slot : g_slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kWriting)) continue;
    memcpy(slot.path, absolute.c_str(), absolute.size() + 1);
    slot.state.store(kReady);
    return true;
  }
  return false;
}

void Untrack(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  const std::string absolute = Absolute(path);
  for (Slot& slot : g_slots) {
    if (slot.state.load() == kReady && absolute == slot.path) {
      slot.state.store(kFree);
      return;
    }
  }
}

void RemoveTracked() {
  for (Slot& slot : g_slots) {
    if (slot.state.load() == kReady) unlink(slot.path);
  }
}

void RemoveOnSignals(const int* signals, int count, void (*last)(int signal)) {
  g_last = last;
  struct sigaction action = {};
  action.sa_handler = Handle;
  sigemptyset(&action.sa_mask);
  // While one signal's handler removes the files, the others wait.
  for (int i = 0; i < count; ++i) sigaddset(&action.sa_mask, signals[i]);
  for (int i = 0; i < count; ++i) sigaction(signals[i], &action, nullptr);
}

}  // namespace interrupt_cleanup
