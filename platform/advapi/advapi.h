// The Windows registry as the setup program uses it, through ADVAPI32.DLL
// loaded at run time. A stand-in of our own: the registry is one text file
// in REGEDIT4 form, REGISTRY.REG in the machine root (or in the Windows
// directory when no machine root is set), read once and written when a key
// is flushed (or the library unloaded).
#pragma once

#include "kernel/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ADVAPI __attribute__((stdcall))

typedef struct RegistryKey__* HKEY;
typedef HKEY* PHKEY;

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(uintptr_t)0x80000003u)

#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L
#define ERROR_BADKEY 1010L

LONG ADVAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG ADVAPI RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
/* The default value of `subKey` (made when missing); type REG_SZ only. */
LONG ADVAPI RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD size);
/* The default value of `subKey`; *size in: the buffer, out: the bytes
   with the NUL. */
LONG ADVAPI RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LONG* size);
LONG ADVAPI RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG ADVAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
/* A key with sub-keys is not deleted (ERROR_ACCESS_DENIED). */
LONG ADVAPI RegDeleteKeyA(HKEY key, LPCSTR subKey);
/* Writes every change made since the registry file was read. */
LONG ADVAPI RegFlushKey(HKEY key);
LONG ADVAPI RegCloseKey(HKEY key);

/* Why the registry file could not be read or written ("" while all is
   well): its path and the reason, for the setup's summary. */
const char* StandInRegistryProblem(void);

#ifdef __cplusplus
}
#endif
