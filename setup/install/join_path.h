// Joining a directory and a name, the one rule every path of the setup is
// made with.
#pragma once

#include <string>

namespace setup {

// The name for an empty directory, the directory for an empty name, else
// the directory, one backslash unless it already ends in one, and the name.
std::string JoinPath(const std::string& directory, const std::string& name);
// The same into a caller's buffer of `size` bytes; false when it does not
// fit (the buffer then holds what fits).
bool JoinPath(const char* directory, const char* name, char* out, int size);

}  // namespace setup
