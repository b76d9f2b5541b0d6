// The temporary directory and temporary file names. A name made with a zero
// unique number is claimed by creating the file exclusively, so another
// program (or a planted link) can never be handed the same file.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "kernel/interrupt_cleanup.h"
#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Where the search for a free number starts: differs between processes and
// calls, so that concurrent users rarely collide.
unsigned StartingNumber() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  unsigned seed = static_cast<unsigned>(now.tv_nsec) ^ (static_cast<unsigned>(getpid()) << 12) ^
                  static_cast<unsigned>(now.tv_sec);
  return seed % 0xFFFFu + 1;
}

}  // namespace

namespace winkernel {

std::string TempDirectory() {
  const char* tmpdir = getenv("TMPDIR");
  if (tmpdir == nullptr || *tmpdir == '\0') tmpdir = "/tmp";
  return WithoutTrailingSlashes(tmpdir);
}

DWORD CopyOutOrRequire(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace winkernel

extern "C" {

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  return winkernel::CopyOutOrRequire(winkernel::TempDirectory() + "/", buffer, size);
}

UINT GetTempFileNameA(LPCSTR dir, LPCSTR prefix, UINT unique, LPSTR name) {
  if (dir == nullptr || *dir == '\0' || name == nullptr) return 0;
  std::string stem = dir;
  if (stem.back() != '/') stem += '/';
  if (prefix != nullptr) stem.append(prefix, strnlen(prefix, 3));
  const size_t kNumberAndExtension = 4 + 4;  // "XXXX.tmp"
  if (stem.size() + kNumberAndExtension + 1 > MAX_PATH) return 0;

  auto nameFor = [&stem](unsigned number) {
    char tail[16];
    snprintf(tail, sizeof tail, "%04X.tmp", number & 0xFFFFu);
    return stem + tail;
  };

  if (unique != 0) {  // the caller's number: the name only, nothing created
    std::string path = nameFor(unique);
    memcpy(name, path.c_str(), path.size() + 1);
    return unique;
  }

  unsigned start = StartingNumber();
  for (unsigned i = 0; i < 0xFFFFu; ++i) {
    unsigned number = (start - 1 + i) % 0xFFFFu + 1;  // 1..0xFFFF; 0 means failure
    std::string path = nameFor(number);
    int fd;
    {
      // Made and tracked at once: removed if a signal ends the process
      // before its owner deletes it.
      interrupt_cleanup::SignalsHeld held;
      do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      } while (fd < 0 && errno == EINTR);
      // A file that cannot be tracked would be left by a signal: it is not
      // kept.
      if (fd >= 0 && !interrupt_cleanup::Track(path.c_str())) {
        close(fd);
        unlink(path.c_str());
        errno = ENOMEM;
        return 0;
      }
    }
    if (fd >= 0) {
      close(fd);
      memcpy(name, path.c_str(), path.size() + 1);
      return number;
    }
    if (errno != EEXIST) return 0;  // no directory, no permission, no space
  }
  return 0;
}

}  // extern "C"
