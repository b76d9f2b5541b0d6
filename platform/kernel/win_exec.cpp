// Starting a program: from an argument list, never through a shell, and
// waiting for it, since callers read what it leaves behind right after.
#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"

extern char** environ;

UINT WinExec(const char* const* arguments, UINT) {
  if (arguments == nullptr || arguments[0] == nullptr) return 2;
  winkernel::FlushAllFiles();  // the program may read what this one wrote
  pid_t child = 0;
  if (posix_spawn(&child, arguments[0], nullptr, nullptr, const_cast<char* const*>(arguments), environ) != 0) {
    return 2;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 33 : 1;
}
