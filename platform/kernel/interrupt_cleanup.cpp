#include "kernel/interrupt_cleanup.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <string>

namespace interrupt_cleanup {
namespace {

// A slot is free, being written (the handler skips it) or holds a path.
enum SlotState : int { kFree = 0, kWriting = 1, kReady = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  size_t length = 0;
  char path[PATH_MAX];
};

// Slots come in blocks: the first is static, more are chained on when a
// conversion holds many files at once (a picture spools every true-colour
// bitmap to a file of its own). Blocks are never freed, so the handler can
// walk the chain at any moment without a lock.
constexpr int kSlotsPerBlock = 64;
constexpr int kMostBlocks = 64;
struct Block {
  Slot slots[kSlotsPerBlock];
  std::atomic<Block*> next{nullptr};
};
Block g_first;
void (*g_last)(int) = nullptr;
std::atomic<pid_t> g_child{0};

template <typename Visit>
void ForEachSlot(Visit visit) {
  for (Block* block = &g_first; block != nullptr; block = block->next.load()) {
    for (Slot& slot : block->slots) {
      if (visit(slot)) return;
    }
  }
}

// A new block at the end of the chain; false when there may be no more.
// A block is only ever linked after the last one, so the position of the
// block it follows is the length of the chain.
bool AddBlock() {
  Block* tail = &g_first;
  int blocks = 1;
  for (Block* next = tail->next.load(); next != nullptr; next = next->next.load()) {
    tail = next;
    ++blocks;
  }
  if (blocks >= kMostBlocks) return false;
  Block* added = new (std::nothrow) Block;
  if (added == nullptr) return false;
  for (;;) {
    Block* expected = nullptr;
    if (tail->next.compare_exchange_strong(expected, added)) return true;
    // Another thread linked one first: go on from it.
    tail = expected;
    if (++blocks >= kMostBlocks) {
      delete added;
      return false;
    }
  }
}

bool TakeSlot(const std::string& absolute) {
  bool taken = false;
  ForEachSlot([&](Slot& slot) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kWriting)) return false;
    memcpy(slot.path, absolute.c_str(), absolute.size() + 1);
    slot.length = absolute.size();
    slot.state.store(kReady);
    taken = true;
    return true;
  });
  return taken;
}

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
  while (!TakeSlot(absolute)) {
    if (!AddBlock()) return false;
  }
  return true;
}

void Untrack(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  const std::string absolute = Absolute(path);
  ForEachSlot([&](Slot& slot) {
    if (slot.state.load() != kReady || slot.length != absolute.size() ||
        memcmp(slot.path, absolute.c_str(), absolute.size()) != 0)
      return false;
    slot.state.store(kFree);
    return true;
  });
}

void RemoveTracked() {
  ForEachSlot([](Slot& slot) {
    if (slot.state.load() == kReady) unlink(slot.path);
    return false;
  });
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
