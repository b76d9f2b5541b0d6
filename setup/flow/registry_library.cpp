// Loading ADVAPI32.DLL: the six calls of the toolkit's list, and the two
// the setup also uses (RegQueryValueExA for the owner's name, RegFlushKey
// after each document-type key).
#include "flow/registry_library.h"

#include "module/module.h"

namespace setup {
namespace {

RegistryLibrary gRegistry;

template <typename F>
bool Find(HMODULE module, const char* name, F& out) {
  out = reinterpret_cast<F>(GetProcAddress(module, name));
  return out != nullptr;
}

}  // namespace

const RegistryLibrary& Registry() { return gRegistry; }

int LoadRegistryLibrary() {
  if (gRegistry.module != nullptr) return 1;
  RegistryLibrary loaded;
  loaded.module = LoadLibraryA("ADVAPI32.DLL");
  if (loaded.module == nullptr) return 0;
  bool all = Find(loaded.module, "RegCloseKey", loaded.closeKey) &&
             Find(loaded.module, "RegCreateKeyA", loaded.createKey) &&
             Find(loaded.module, "RegDeleteKeyA", loaded.deleteKey) &&
             Find(loaded.module, "RegOpenKeyA", loaded.openKey) &&
             Find(loaded.module, "RegQueryValueA", loaded.queryValue) &&
             Find(loaded.module, "RegSetValueA", loaded.setValue) &&
             Find(loaded.module, "RegQueryValueExA", loaded.queryValueEx) &&
             Find(loaded.module, "RegFlushKey", loaded.flushKey);
  if (!all) {
    FreeLibrary(loaded.module);
    return 0;
  }
  Find(loaded.module, "StandInRegistryProblem", loaded.problem);
  gRegistry = loaded;
  return 1;
}

void FreeRegistryLibrary() {
  // The end of the setup frees it and then shuts the toolkit down, which
  // frees it again: the second time finds nothing to free.
  if (gRegistry.module != nullptr) FreeLibrary(gRegistry.module);
  gRegistry = RegistryLibrary{};
}

}  // namespace setup
