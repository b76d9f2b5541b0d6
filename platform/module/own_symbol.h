// Symbol lookup limited to one module, as Windows export tables are: dlsym on
// a handle also searches the module's dependencies, which a Windows module
// never exposes as its own.
#pragma once

#include "module/module.h"

// The address of `name` when `module` itself defines it, else 0.
void* FindOwnSymbol(HMODULE module, const char* name);
