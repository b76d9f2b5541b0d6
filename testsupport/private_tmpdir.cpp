/*
 * Swaps TMPDIR for a private directory and puts back the old value, or its absence, at
 * destruction.
 */
#include "private_tmpdir.h"

#include <stdlib.h>

namespace testsupport {

PrivateTmpdir::PrivateTmpdir() {
  const char* old = getenv("TMPDIR");
  hadTmpdir_ = old != nullptr;
  // Copied, because the later setenv may invalidate the string getenv returned.
  if (hadTmpdir_) oldTmpdir_ = old;
  if (!dir_.path().empty()) Point(dir_.path());
}

PrivateTmpdir::~PrivateTmpdir() {
  if (hadTmpdir_)
    setenv("TMPDIR", oldTmpdir_.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

void PrivateTmpdir::Point(const std::string& dir) { setenv("TMPDIR", dir.c_str(), 1); }

std::vector<std::string> PrivateTmpdir::Entries() const { return DirectoryEntries(dir_.path()); }

}  // namespace testsupport
