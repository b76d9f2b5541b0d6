#include "host/shared/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "host/shared/host_commands.h"
#include "kernel/file_mode.h"
#include "kernel/interrupt_cleanup.h"
#include "kernel/kernel.h"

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

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether `directory` (resolved) lists this process's descriptors:
// /proc/PID/fd, or /proc/PID/task/TID/fd for one of its threads.
bool IsOwnDescriptorDirectory(const std::string& directory) {
  const std::string own = "/proc/" + std::to_string(getpid());
  if (directory == own + "/fd") return true;
  const std::string task = own + "/task/";
  if (directory.compare(0, task.size(), task) != 0 || directory.size() < task.size() + 4) return false;
  const std::string rest = directory.substr(task.size());
  return rest.compare(rest.size() - 3, 3, "/fd") == 0 && AllDigits(rest.substr(0, rest.size() - 3));
}

// The descriptor `path` names when it is one of this process's own
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N, or a chain of
// links ending in one), else -1. Such a name is a link the system makes
// to whatever the descriptor is open on; followed, it would lead to the
// file and lose the descriptor's position, so the chain is walked a link
// at a time and stops at the descriptor.
int OwnDescriptorNamed(const char* path) {
  std::string current = path;
  for (int links = 0; links < 40; ++links) {
    const size_t slash = current.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
    const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
    char resolved[PATH_MAX];
    if (realpath(directory.c_str(), resolved) == nullptr) return -1;
    if (IsOwnDescriptorDirectory(resolved) && AllDigits(name)) return atoi(name.c_str());
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
    char target[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return -1;
    const std::string next(target, static_cast<size_t>(length));
    current = next[0] == '/' ? next : std::string(resolved) + "/" + next;
  }
  return -1;
}

bool IsStandardOutput(const std::string& path) {
  struct stat output {}, standard {};
  return stat(path.c_str(), &output) == 0 && fstat(STDOUT_FILENO, &standard) == 0 &&
         output.st_dev == standard.st_dev && output.st_ino == standard.st_ino;
}

bool SameFile(int one, int other) {
  struct stat a {}, b {};
  return fstat(one, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The report lines printed meanwhile go to whichever of standard output
// and standard error the result does not (the result's descriptor may be
// another name of either, as /dev/fd/3 is after 3>&1).
void MoveReportOffDescriptor(int descriptor) {
  if (SameFile(descriptor, STDOUT_FILENO))
    dup2(STDERR_FILENO, STDOUT_FILENO);
  else if (SameFile(descriptor, STDERR_FILENO))
    dup2(STDOUT_FILENO, STDERR_FILENO);
}

std::string StagingDirectory() {
  char directory[PATH_MAX + 1] = "";
  const DWORD length = GetTempPathA(sizeof directory, directory);
  return length > 0 && length < sizeof directory ? directory : "/tmp/";
}

}  // namespace

std::string RefusedOutputReason(const char* path) {
  const int descriptor = OwnDescriptorNamed(path);
  if (descriptor >= 0) {
    // Written through as it is open, whatever it is open on.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0) return "descriptor " + std::to_string(descriptor) + " is not open";
    if ((flags & O_ACCMODE) == O_RDONLY) return "descriptor " + std::to_string(descriptor) + " is open only for reading";
    return "";
  }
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

ReplacingOutput::~ReplacingOutput() {
  const int saved = errno;
  if (target_ >= 0) close(target_);
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    interrupt_cleanup::Untrack(temporary_.c_str());
  }
  if (!committed_ && (inPlace_ || copying_)) {
    fflush(stdout);
    if (inPlace_)
      fprintf(stderr, "%s: %s is not a regular file and was written in place: it may hold part of the result\n",
              kHostProgramName, named_.c_str());
    else
      fprintf(stderr, "%s: the result was not copied whole to %s: it may hold part of the result\n",
              kHostProgramName, named_.c_str());
  }
  errno = saved;
}

bool ReplacingOutput::Create(const std::string& destination, OutputWriting writing) {
  destination_ = destination;
  named_ = destination;
  if (!RefusedOutputReason(destination.c_str()).empty()) {
    errno = EINVAL;
    return false;
  }
  const int descriptor = OwnDescriptorNamed(destination.c_str());
  struct stat info {};
  if (descriptor >= 0) {
    target_ = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (target_ < 0 || fstat(target_, &info) != 0) return false;
    MoveReportOffDescriptor(descriptor);
    // A pipe or a device has no position to keep: it is written through a
    // name of the descriptor held for it. A file open at a position (after
    // `>>`, or part way through a `{ ...; } > file` group) is copied to.
    if (writing == OutputWriting::kFrontToBack && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) {
      inPlace_ = true;
      destination_ = "/proc/self/fd/" + std::to_string(target_);
      return true;
    }
    return CreateStagingCopy();
  }
  if (stat(destination.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) {
    if (IsStandardOutput(destination_)) MoveReportOffDescriptor(STDOUT_FILENO);
    // A FIFO is opened for writing now and held to the end: that waits for
    // its reader, and keeps what a translator writes and closes in the pipe
    // until it is read. A device written in place is left to the writer.
    if (S_ISFIFO(info.st_mode) || writing == OutputWriting::kGoesBackOver) {
      do {
        target_ = open(destination_.c_str(), O_WRONLY | O_CLOEXEC);
      } while (target_ < 0 && errno == EINTR);
      if (target_ < 0) return false;
    }
    if (writing == OutputWriting::kFrontToBack) {
      inPlace_ = true;
      return true;
    }
    return CreateStagingCopy();
  }
  if (IsSymbolicLink(destination.c_str())) {
    char target[PATH_MAX];
    if (realpath(destination.c_str(), target) == nullptr) return false;
    destination_ = target;
  }
  if (IsStandardOutput(destination_)) MoveReportOffDescriptor(STDOUT_FILENO);
  const size_t slash = destination_.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : destination_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? destination_ : destination_.substr(slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return false;
  }
  // A hidden name, so a listing of the directory meanwhile does not show a
  // half-written file as the output.
  return CreateTemporary(directory + "." + name + ".XXXXXX", true);
}

bool ReplacingOutput::CreateStagingCopy() {
  const std::string directory = StagingDirectory();
  if (CreateTemporary(directory + "filterhost-XXXXXX", false)) return true;
  // Said here, since the output's own name does not show where it failed.
  const int failure = errno;
  const std::string shown = directory.size() > 1 ? directory.substr(0, directory.size() - 1) : directory;
  fprintf(stderr, "%s: the result for %s is made in the temporary directory %s first, and no file can be made there: %s\n",
          kHostProgramName, named_.c_str(), shown.c_str(), strerror(failure));
  errno = failure;
  return false;
}

bool ReplacingOutput::CreateTemporary(const std::string& pattern, bool beside) {
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd;
  {
    // Made and tracked at once: an interruption from here on removes it. A
    // file that could not be tracked is not kept.
    interrupt_cleanup::SignalsHeld held;
    fd = mkstemp(buffer.data());
    if (fd >= 0 && !interrupt_cleanup::Track(buffer.data())) {
      unlink(buffer.data());
      close(fd);
      errno = ENOMEM;
      return false;
    }
  }
  if (fd < 0) return false;
  temporary_ = buffer.data();
  // mkstemp makes the file private, which suits a copy's stage; a file
  // beside the output gets the mode a new file gets until it replaces one.
  if (beside) winkernel::TakeOverFileMode(fd, nullptr);
  close(fd);
  return true;
}

bool ReplacingOutput::CopyToTarget() {
  const int in = open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  copying_ = true;
  long long total = 0;
  int failure = 0;
  char buffer[65536];
  while (failure == 0) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) failure = errno;
      break;
    }
    for (ssize_t done = 0; done < got && failure == 0;) {
      const ssize_t wrote = write(target_, buffer + done, static_cast<size_t>(got - done));
      if (wrote > 0) {
        done += wrote;
      } else if (wrote < 0 && errno == EAGAIN) {
        // A descriptor left non-blocking by whoever opened it.
        pollfd ready = {target_, POLLOUT, 0};
        poll(&ready, 1, -1);
      } else if (wrote == 0 || errno != EINTR) {
        failure = wrote < 0 ? errno : EIO;
      }
    }
    total += got;
  }
  close(in);
  if (failure != 0) {
    errno = failure;
    return false;
  }
  resultLength_ = total;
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
  if (target_ >= 0) {
    if (!CopyToTarget()) return false;
  } else {
    // The new file takes over the mode, owner and group of the one it
    // replaces (a hard link to that one keeps the old bytes).
    const int fd = open(temporary_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat made {}, replaced {};
    bool kept = fstat(fd, &made) == 0;
    if (kept && stat(destination_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
      kept = winkernel::TakeOverFileMode(fd, &replaced);
    const int failure = errno;
    close(fd);
    if (!kept) {
      errno = failure;
      return false;
    }
    if (rename(temporary_.c_str(), destination_.c_str()) != 0) return false;
    resultLength_ = made.st_size;
  }
  if (target_ >= 0) unlink(temporary_.c_str());
  interrupt_cleanup::Untrack(temporary_.c_str());
  temporary_.clear();
  committed_ = true;
  return true;
}
