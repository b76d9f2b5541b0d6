// The Windows loader calls a library's entry when it maps the library; the
// dynamic loader here does not, so the module calls its own entry at load
// time with the handle the resource calls know it by.
#include <dlfcn.h>

#include "module/module.h"
#include "tabtext/module/entry_points.h"

namespace {

constexpr DWORD kProcessAttach = 1;

__attribute__((constructor)) void CallEntryAtLoad() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&CallEntryAtLoad), &info) == 0 || info.dli_fname == nullptr) return;
  DllMain(GetModuleHandleA(info.dli_fname), kProcessAttach, nullptr);
}

}  // namespace
