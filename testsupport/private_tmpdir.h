// Points TMPDIR at a private directory for as long as the object lives, so
// a test sees every temporary file the converter makes and can check that
// none is left behind.
#pragma once

#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace testsupport {

class PrivateTmpdir {
 public:
  PrivateTmpdir();   // empty path() when the directory cannot be made
  ~PrivateTmpdir();  // TMPDIR as it was
  PrivateTmpdir(const PrivateTmpdir&) = delete;
  PrivateTmpdir& operator=(const PrivateTmpdir&) = delete;

  const std::string& path() const { return dir_.path(); }
  // Names of the entries in the directory, sorted.
  std::vector<std::string> Entries() const;
  // Points TMPDIR somewhere else while the object lives.
  static void Point(const std::string& dir);

 private:
  TempDir dir_;
  bool hadTmpdir_ = false;
  std::string oldTmpdir_;
};

}  // namespace testsupport
