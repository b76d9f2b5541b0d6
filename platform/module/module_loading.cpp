// LoadLibraryA and friends over the dynamic loader. An HMODULE is the
// loader's handle; the program's own handle is the loader's handle for it.
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <string>

#include "module/module.h"
#include "module/own_symbol.h"

namespace {
// Per thread, as GetLastError is.
thread_local std::string tLastLoadError;

void* OpenModule(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    tLastLoadError = reason != nullptr ? reason : "unknown loader error";
  }
  return handle;
}

// Windows libraries the modules load by their Windows names, and the
// stand-ins (beside this library) that answer for them.
const char* StandInFor(const char* name) {
  static const struct {
    const char* windowsName;
    const char* standIn;
  } kStandIns[] = {
      {"ADVAPI32.DLL", "libwinadvapi.so"},
      {"INSTALLRES.DLL", "installres.so"},
  };
  for (const auto& entry : kStandIns)
    if (strcasecmp(name, entry.windowsName) == 0) return entry.standIn;
  return nullptr;
}

// The stand-ins are built beside this library; name them by full path, as
// the loader's own search may start from another object (a sanitizer's
// dlopen, for one).
std::string BesideThisLibrary(const char* file) {
  Dl_info self;
  if (dladdr(reinterpret_cast<void*>(&StandInFor), &self) == 0 || self.dli_fname == nullptr) return file;
  std::string path = self.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(file) : path.substr(0, slash + 1) + file;
}

bool HasDirectory(const char* path) {
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/') return true;
  return false;
}
}  // namespace

extern "C" {

HMODULE LoadLibraryA(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    tLastLoadError = "no library name given";
    return nullptr;
  }
  tLastLoadError.clear();
  std::string standIn;
  if (const char* file = StandInFor(path)) {
    standIn = BesideThisLibrary(file);
    path = standIn.c_str();
  }
  void* handle = OpenModule(path);
  // Windows also looks in the current directory for a bare name; the loader
  // does not, so try it there after the usual search.
  if (handle == nullptr && !HasDirectory(path) && access(path, F_OK) == 0) {
    std::string local = std::string("./") + path;
    handle = OpenModule(local.c_str());
  }
  if (handle != nullptr) tLastLoadError.clear();
  return handle;
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) return FALSE;
  return dlclose(module) == 0 ? TRUE : FALSE;
}

void* GetProcAddress(HMODULE module, LPCSTR name) {
  // Exports are found by name only; ordinals have no meaning here.
  if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  return FindOwnSymbol(module, name);
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (name == nullptr) return dlopen(nullptr, RTLD_NOW);
  // Only a module that is already loaded, and without taking a reference.
  void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle;
}

LPCSTR StandInLastLoadError(void) { return tLastLoadError.c_str(); }

}  // extern "C"
