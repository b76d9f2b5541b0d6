// GetModuleFileNameA: the file of the running program or of a loaded module
// (an HMODULE is the dynamic loader's handle).
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "kernel/kernel.h"

namespace {

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return std::string(path, static_cast<size_t>(n));
}

// The program's Windows path when one is set (a test's, else the setting).
std::optional<std::string> gProgramPath;

std::string SetProgramPath() {
  if (gProgramPath) return *gProgramPath;
  const char* setting = getenv("WINPROGRAM_PATH");
  return setting != nullptr ? setting : "";
}

}  // namespace

extern "C" {

void StandInSetProgramPath(LPCSTR path) {
  if (path == nullptr) {
    gProgramPath.reset();
  } else {
    gProgramPath = path;
  }
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::string path;
  if (module == nullptr) {
    path = SetProgramPath();
    if (path.empty()) path = ProgramPath();
  } else {
    struct link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return 0;
    if (map->l_name == nullptr || map->l_name[0] == '\0') {
      path = ProgramPath();  // the program's own handle has no file name
    } else if (char* full = realpath(map->l_name, nullptr)) {
      path = full;
      free(full);
    } else {
      path = map->l_name;
    }
  }
  if (path.empty()) return 0;
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

}  // extern "C"
