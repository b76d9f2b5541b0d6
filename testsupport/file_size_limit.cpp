/*
 * Lowers the process's file size limit and restores it on destruction.
 */
#include "testsupport/file_size_limit.h"

namespace testsupport {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  if (getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
  oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_;
  // Only the soft limit changes, so restoring it needs no privilege.
  limit.rlim_cur = bytes;
  ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  signal(SIGXFSZ, oldHandler_);
}

}  // namespace testsupport
