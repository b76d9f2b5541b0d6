/*
 * Joins paths by one rule: the buffer version takes null as empty and leaves the joining to the
 * string version.
 */
#include "install/join_path.h"

#include <string.h>

namespace setup {

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (name.empty()) return directory;
  return directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

bool JoinPath(const char* directory, const char* name, char* out, int size) {
  if (out == nullptr || size <= 0) return false;
  std::string joined = JoinPath(std::string(directory != nullptr ? directory : ""), std::string(name != nullptr ? name : ""));
  // One byte is kept for the terminator: with size 8, "C:\A.TXT" is cut to "C:\A.TX" and the
  // result is false.
  size_t n = joined.size() < static_cast<size_t>(size) ? joined.size() : static_cast<size_t>(size) - 1;
  memcpy(out, joined.data(), n);
  out[n] = '\0';
  return n == joined.size();
}

}  // namespace setup
