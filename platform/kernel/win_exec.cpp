// Starting a program: from an argument list, never through a shell, and
// waiting for it, since callers read what it leaves behind right after.
#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

#include "kernel/interrupt_cleanup.h"
#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"

extern char** environ;

UINT WinExec(const char* const* arguments, UINT) {
  if (arguments == nullptr || arguments[0] == nullptr) return 2;
  winkernel::FlushAllFiles();  // the program may read what this one wrote
  pid_t child = 0;
  int spawned = 0;
  {
    // Signals wait until the child is known: an interruption in between
    // would leave it writing after the cleanup. The child starts with the
    // signals as they were.
    const interrupt_cleanup::SignalsHeld held;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &held.previous());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    spawned = posix_spawn(&child, arguments[0], nullptr, &attributes, const_cast<char* const*>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned == 0) interrupt_cleanup::TrackChild(child);
  }
  if (spawned != 0) return 2;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      interrupt_cleanup::TrackChild(0);
      return 1;
    }
  }
  interrupt_cleanup::TrackChild(0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 33 : 1;
}
