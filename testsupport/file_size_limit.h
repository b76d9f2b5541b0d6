// A limit on the size of the files this process (and every program it
// starts) writes, for as long as the object lives: writes past it come back
// short, then fail, as on a disk that is full. SIGXFSZ is ignored meanwhile
// so that such a write fails instead of ending the process.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();  // the limit and the signal's handling as they were
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // false when the limit could not be set.
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
  bool ok_ = false;
};

}  // namespace testsupport
