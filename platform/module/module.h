// Modules and their resources. A module built for this system carries its
// resources as one exported, declarative table (ModuleResources); the
// resource calls read that table from the module the handle names.
#pragma once

#include "kernel/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct ResourceEntry* HRSRC;

#define MAKEINTRESOURCEA(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_RCDATA MAKEINTRESOURCEA(10)

/* One resource: type and name are each an integer id or a string. */
typedef struct ResourceEntry {
  LPCSTR type;
  LPCSTR name;
  WORD language;
  const void* data;
  DWORD size;
} ResourceEntry;

typedef struct ResourceTable {
  const ResourceEntry* entries;
  UINT count;
} ResourceTable;

/* The symbol every module exports. */
#define MODULE_RESOURCES_SYMBOL "ModuleResources"

HMODULE LoadLibraryA(LPCSTR path);
BOOL FreeLibrary(HMODULE module);
void* GetProcAddress(HMODULE module, LPCSTR name);
HMODULE GetModuleHandleA(LPCSTR name);

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
/* Each string is one RT_STRING entry named by its id, holding NUL-terminated text. */
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);

/* Stand-in addition, in place of GetLastError: the loader's reason for the
   last failed LoadLibraryA of the calling thread, "" after a success. */
LPCSTR StandInLastLoadError(void);

#ifdef __cplusplus
}
#endif
