#include "host/shared/output_file.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

ReplacingOutput::~ReplacingOutput() {
  if (!temporary_.empty()) {
    const int saved = errno;
    unlink(temporary_.c_str());
    errno = saved;
  }
}

bool ReplacingOutput::Create(const std::string& destination) {
  destination_ = destination;
  const size_t slash = destination.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return false;
  }
  // A hidden name, so a listing of the directory meanwhile does not show a
  // half-written file as the output.
  std::string pattern = directory + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; the output gets the mode a new file gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  temporary_ = buffer.data();
  return true;
}

bool ReplacingOutput::Commit() {
  if (temporary_.empty()) {
    errno = ENOENT;
    return false;
  }
  if (rename(temporary_.c_str(), destination_.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}
