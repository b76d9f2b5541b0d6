// Whether a file is there (OpenFile's OF_EXIST), as every stage of the
// install asks it.
#pragma once

#include <string>

namespace setup {

bool FileExists(const std::string& path);

}  // namespace setup
