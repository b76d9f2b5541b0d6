#include "install/file_presence.h"

#include "kernel/kernel.h"

namespace setup {

bool FileExists(const std::string& path) {
  OFSTRUCT info;
  return OpenFile(path.c_str(), &info, OF_EXIST) != HFILE_ERROR;
}

}  // namespace setup
