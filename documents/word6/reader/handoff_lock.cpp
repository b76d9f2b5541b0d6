#include "documents/word6/reader/handoff_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace {

// How often a waiting import looks whether the lock is free again.
constexpr int kPollMilliseconds = 20;

}  // namespace

bool HandoffLock::Acquire(int waitMilliseconds) {
  Release();
  // The directory itself is locked: no file of our own is made beside the
  // hand-off file. The helper started later does not inherit the handle.
  const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  for (int waited = 0;; waited += kPollMilliseconds) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMilliseconds) break;
    const timespec pause{0, kPollMilliseconds * 1000000L};
    nanosleep(&pause, nullptr);
  }
  const int failure = errno;
  close(fd);
  errno = failure;
  return false;
}

void HandoffLock::Release() {
  if (fd_ < 0) return;
  // Closing the directory's handle ends the lock.
  close(fd_);
  fd_ = -1;
}
