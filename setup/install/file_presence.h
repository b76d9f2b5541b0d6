// Whether a file is there (OpenFile's OF_EXIST), as every stage of the
// install asks it, and what a path is when it is not a plain file.
#pragma once

#include <string>

namespace setup {

bool FileExists(const std::string& path);
// What the path names when that is not a regular file ("a FIFO", "a
// character device", ...), found without opening it: opening a FIFO waits
// for a writer that may never come. Empty for a regular file (a link to
// one included) and for a path that is not there.
std::string SpecialFileKind(const std::string& path);

}  // namespace setup
