/*
 * Points TMPDIR at a directory of its own for the object's lifetime, then restores the earlier
 * value or unsets it.
 */
#include "private_tmpdir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

namespace testsupport {

PrivateTmpdir::PrivateTmpdir() {
  const char* old = getenv("TMPDIR");
  hadTmpdir_ = old != nullptr;
  // Copied because a later setenv may invalidate the pointer getenv returned.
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

std::vector<std::string> PrivateTmpdir::Entries() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path(), error))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
