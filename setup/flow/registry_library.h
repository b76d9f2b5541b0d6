// ADVAPI32.DLL, loaded at run time for the registry calls the setup makes.
#pragma once

#include "advapi/advapi.h"

namespace setup {

struct RegistryLibrary {
  HMODULE module = nullptr;
  decltype(&RegCloseKey) closeKey = nullptr;
  decltype(&RegCreateKeyA) createKey = nullptr;
  decltype(&RegDeleteKeyA) deleteKey = nullptr;
  decltype(&RegOpenKeyA) openKey = nullptr;
  decltype(&RegQueryValueA) queryValue = nullptr;
  decltype(&RegSetValueA) setValue = nullptr;
  decltype(&RegQueryValueExA) queryValueEx = nullptr;
  decltype(&RegFlushKey) flushKey = nullptr;
  // Why the registry file could not be read or written; optional (a
  // library without it gives no reason).
  decltype(&StandInRegistryProblem) problem = nullptr;
};

// The library while it is loaded (every call found), else all null.
const RegistryLibrary& Registry();
// 1 when the library and every call it needs were found, else 0.
int LoadRegistryLibrary();
// Safe to call again, or when nothing is loaded.
void FreeRegistryLibrary();

}  // namespace setup
