#include "flow/machine_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

namespace setup {

bool LockMachine(const std::string& machineFolder, std::string& why) {
  std::string path = machineFolder + "/" + kMachineLockName;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    why = "its lock file " + path + " does not open: " + strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    char pid[32] = {};
    ssize_t got = pread(fd, pid, sizeof pid - 1, 0);
    close(fd);
    if (error != EWOULDBLOCK) {
      why = "its lock file " + path + " cannot be locked: " + strerror(error);
      return false;
    }
    std::string other = got > 0 ? std::string(pid, static_cast<size_t>(got)) : std::string();
    other = other.substr(0, other.find_first_not_of("0123456789"));
    why = "another setup is installing onto it" + (other.empty() ? std::string() : " (process " + other + ")");
    return false;
  }
  char pid[32];
  int length = snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(getpid()));
  // The pid goes in first and the file is cut to its length after: a run
  // that reads the note meanwhile finds this pid, perhaps followed by the
  // tail of a longer old one, but never an empty file.
  if (pwrite(fd, pid, static_cast<size_t>(length), 0) != length || ftruncate(fd, length) != 0) {
    // The lock holds without the note: a second run then names no process.
  }
  // The descriptor stays open until the process ends: that is the lock.
  return true;
}

}  // namespace setup
