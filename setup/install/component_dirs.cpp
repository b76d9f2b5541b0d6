// The directories of each installed component, recorded with the engine so
// that they can be removed with it: the directory and its ancestors, but
// never a drive's or a share's root.
#include <string>

#include "install/install_phase.h"
#include "nx/nx.h"

namespace setup {
namespace {

// Where the root of a path ends: after "C:" or after "\\server\share";
// nothing below that is ever recorded.
size_t RootLength(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return 2;
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    size_t share = path.find('\\', 2);
    if (share == std::string::npos) return path.size();
    size_t end = path.find('\\', share + 1);
    return end == std::string::npos ? path.size() : end;
  }
  return 0;  // a path without a root: its first level is kept
}

}  // namespace

void RegisterComponentDirs(const char* directory, const char* component) {
  std::string path = directory != nullptr ? directory : "";
  if (path.empty() || path == "\\") return;
  size_t root = RootLength(path);
  // Scanned from the end: at each backslash the path is cut there and the
  // part before it recorded, until the cut reaches the root.
  for (size_t at = path.rfind('\\'); at != std::string::npos && at > root; at = path.rfind('\\', at - 1)) {
    std::string cut = path.substr(0, at);
    NXRecordDirectory(cut.c_str(), component);
    if (at == 0) break;
  }
}

}  // namespace setup
