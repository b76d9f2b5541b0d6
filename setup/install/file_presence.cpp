/*
 * Two checks of a path by different routes: FileExists asks through OpenFile, SpecialFileKind
 * turns the path into a host path and asks stat.
 */
#include "install/file_presence.h"

#include <sys/stat.h>

#include "kernel/kernel.h"
#include "kernel/machine_paths.h"

namespace setup {

bool FileExists(const std::string& path) {
  OFSTRUCT info;
  return OpenFile(path.c_str(), &info, OF_EXIST) != HFILE_ERROR;
}

std::string SpecialFileKind(const std::string& path) {
  std::string host = winkernel::HostPath(path.c_str());
  struct stat info;
  // A stat that fails for whatever reason gives the same empty answer as a regular file.
  if (host.empty() || stat(host.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISCHR(info.st_mode)) return "a character device";
  if (S_ISBLK(info.st_mode)) return "a block device";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISDIR(info.st_mode)) return "a directory";
  return "not a regular file";
}

}  // namespace setup
