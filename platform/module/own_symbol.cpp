/*
 * Looks a name up with dlsym, then compares the link map of the object holding the address with
 * the module's own; a symbol found in a dependency yields null.
 */
#include "module/own_symbol.h"

#include <dlfcn.h>
#include <link.h>

void* FindOwnSymbol(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  void* address = dlsym(module, name);
  if (address == nullptr) return nullptr;
  link_map* moduleMap = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &moduleMap) != 0 || moduleMap == nullptr) return nullptr;
  Dl_info info{};
  link_map* definingMap = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&definingMap), RTLD_DL_LINKMAP) == 0)
    return nullptr;
  return definingMap == moduleMap ? address : nullptr;
}
