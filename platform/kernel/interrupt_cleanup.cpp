#include "kernel/interrupt_cleanup.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace interrupt_cleanup {
namespace {

// One tracked file: its absolute path follows the entry in an allocation
// of its own length, so the list costs what its names cost however many
// there are.
struct Entry {
  Entry* next;
  size_t length;
  char* path() { return reinterpret_cast<char*>(this + 1); }  // `length` bytes and a zero
};

// The list is changed only with every signal held, and the programs that
// use it run one thread, so the handler never meets it half changed: it
// walks the list and unlinks, touching no heap.
std::atomic<Entry*> g_tracked{nullptr};
void (*g_last)(int) = nullptr;
std::atomic<pid_t> g_child{0};

std::string Absolute(const char* path) {
  if (path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  std::string absolute = cwd;
  if (absolute.back() != '/') absolute += '/';
  return absolute + path;
}

void Handle(int signal) {
  const pid_t child = g_child.load();
  if (child > 0 && kill(child, signal) == 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  RemoveTracked();
  if (g_last != nullptr) g_last(signal);
  EndBySignal(signal);
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

bool Track(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::string absolute = Absolute(path);
  if (absolute.size() >= PATH_MAX) return false;
  void* room = malloc(sizeof(Entry) + absolute.size() + 1);
  if (room == nullptr) return false;
  Entry* entry = static_cast<Entry*>(room);
  entry->length = absolute.size();
  memcpy(entry->path(), absolute.c_str(), absolute.size() + 1);
  SignalsHeld held;
  entry->next = g_tracked.load();
  g_tracked.store(entry);
  return true;
}

void Untrack(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  const std::string absolute = Absolute(path);
  Entry* found = nullptr;
  {
    SignalsHeld held;
    Entry* previous = nullptr;
    for (Entry* entry = g_tracked.load(); entry != nullptr; previous = entry, entry = entry->next) {
      if (entry->length != absolute.size() || memcmp(entry->path(), absolute.c_str(), absolute.size()) != 0) continue;
      if (previous == nullptr)
        g_tracked.store(entry->next);
      else
        previous->next = entry->next;
      found = entry;
      break;
    }
  }
  free(found);
}

void RemoveTracked() {
  for (Entry* entry = g_tracked.load(); entry != nullptr; entry = entry->next) unlink(entry->path());
}

void TrackChild(pid_t child) { g_child.store(child); }

void EndBySignal(int signal) {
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
  _exit(128 + signal);  // only if the signal is ignored after all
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
