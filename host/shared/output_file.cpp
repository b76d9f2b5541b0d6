#include "host/shared/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "host/shared/host_commands.h"
#include "kernel/interrupt_cleanup.h"

namespace {

const char* KindName(mode_t mode) {
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a directory";
  return "neither a regular file, a character device nor a FIFO";
}

bool IsSymbolicLink(const char* path) {
  struct stat info {};
  return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

std::string RefusedOutputReason(const char* path) {
  struct stat info {};
  if (stat(path, &info) != 0) {
    if (!IsSymbolicLink(path)) return "";
    // Writing through a dangling link would make its target somewhere the
    // person may not expect; renaming over it would replace the link.
    return std::string("it is a symbolic link to a file that cannot be reached (") + strerror(errno) + ")";
  }
  if (S_ISREG(info.st_mode) || S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) return "";
  return std::string("it is ") + KindName(info.st_mode) +
         "; an output is a regular file, a character device or a FIFO";
}

bool WrittenInPlace(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
}

// When the output is this process's standard output (/dev/stdout, or the
// terminal, pipe or file it names), the result goes there alone: the report
// lines printed meanwhile go to standard error. A device or a pipe written
// in place is reached through the /proc name of a descriptor kept for it.
void ReplacingOutput::KeepStandardOutputForTheResult() {
  struct stat output {}, standard {};
  if (stat(destination_.c_str(), &output) != 0 || fstat(STDOUT_FILENO, &standard) != 0) return;
  if (output.st_dev != standard.st_dev || output.st_ino != standard.st_ino) return;
  if (!inPlace_) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return;
  }
  const int kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (kept < 0) return;
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    close(kept);
    return;
  }
  kept_ = kept;
  destination_ = "/proc/self/fd/" + std::to_string(kept);
}

ReplacingOutput::~ReplacingOutput() {
  const int saved = errno;
  if (held_ >= 0) close(held_);
  if (kept_ >= 0) close(kept_);
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    interrupt_cleanup::Untrack(temporary_.c_str());
  }
  if (inPlace_ && !committed_) {
    fflush(stdout);
    fprintf(stderr, "%s: %s is not a regular file and was written in place: it may hold part of the result\n",
            kHostProgramName, named_.c_str());
  }
  errno = saved;
}

bool ReplacingOutput::Create(const std::string& destination) {
  destination_ = destination;
  named_ = destination;
  if (WrittenInPlace(destination.c_str())) {
    inPlace_ = true;
    KeepStandardOutputForTheResult();
    // A FIFO is held open for writing from here to the end: that waits for
    // its reader, and keeps what a translator writes and closes (a writer
    // that opens for reading too never waits) in the pipe until it is read.
    struct stat info {};
    if (stat(destination_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
      do {
        held_ = open(destination_.c_str(), O_WRONLY | O_CLOEXEC);
      } while (held_ < 0 && errno == EINTR);
      if (held_ < 0) {
        inPlace_ = false;  // nothing was written
        return false;
      }
    }
    return true;
  }
  if (!RefusedOutputReason(destination.c_str()).empty()) {
    errno = EINVAL;
    return false;
  }
  if (IsSymbolicLink(destination.c_str())) {
    char target[PATH_MAX];
    if (realpath(destination.c_str(), target) == nullptr) return false;
    destination_ = target;
  }
  KeepStandardOutputForTheResult();
  const size_t slash = destination_.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : destination_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? destination_ : destination_.substr(slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return false;
  }
  // A hidden name, so a listing of the directory meanwhile does not show a
  // half-written file as the output.
  std::string pattern = directory + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd;
  {
    // Made and tracked at once: an interruption from here on removes it.
    interrupt_cleanup::SignalsHeld held;
    fd = mkstemp(buffer.data());
    if (fd >= 0) interrupt_cleanup::Track(buffer.data());
  }
  if (fd < 0) return false;
  temporary_ = buffer.data();
  // mkstemp makes the file private; the output gets the mode a new file gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return true;
}

bool ReplacingOutput::Commit() {
  if (inPlace_) {
    committed_ = true;
    return true;
  }
  if (temporary_.empty()) {
    errno = ENOENT;
    return false;
  }
  if (rename(temporary_.c_str(), destination_.c_str()) != 0) return false;
  interrupt_cleanup::Untrack(temporary_.c_str());
  temporary_.clear();
  committed_ = true;
  return true;
}
