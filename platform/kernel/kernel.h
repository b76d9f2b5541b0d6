// Windows kernel services as the modules of this system use them: file
// handles, global memory, temporary files, profile strings and the version.
// A stand-in of our own for Linux; the names and results are those the
// modules expect of the Windows calls they were written against.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* HANDLE;
typedef void* HGLOBAL;
typedef void* HINSTANCE;
typedef HINSTANCE HMODULE;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

/* ---- file handles ------------------------------------------------------ */
typedef int32_t HFILE;
#define HFILE_ERROR ((HFILE)-1)

/* _lopen access values; only access & 3 chooses the open mode. */
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_DELETE 0x0200
#define OF_CREATE 0x1000
#define OF_EXIST 0x4000

/* Handles come from a table: never 0, never 4096, -1 on failure. */
HFILE _lopen(LPCSTR path, int access);     /* never creates or truncates */
HFILE _lcreat(LPCSTR path, int attribute); /* creates or truncates */
UINT _lread(HFILE file, void* buffer, UINT count);         /* count or (UINT)-1 */
UINT _lwrite(HFILE file, const char* buffer, UINT count);  /* count or (UINT)-1 */
LONG _hwrite(HFILE file, const char* buffer, LONG count);  /* count or -1 */
LONG _llseek(HFILE file, LONG offset, int origin);         /* position or -1 */
HFILE _lclose(HFILE file);                                 /* 0 or HFILE_ERROR */

typedef struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  char szPathName[128];
} OFSTRUCT;

/* OF_EXIST and OF_DELETE return 1 on success and leave nothing open. */
HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh); /* HANDLE carries an HFILE */
BOOL DeleteFileA(LPCSTR path);

/* ---- global memory ----------------------------------------------------- */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL mem);        /* 0 for 0 or a freed handle */
BOOL GlobalUnlock(HGLOBAL mem);       /* TRUE while still locked */
HGLOBAL GlobalFree(HGLOBAL mem);      /* 0 on success, the handle on failure */
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
DWORD GlobalSize(HGLOBAL mem);
HGLOBAL GlobalHandle(const void* data);
DWORD GlobalCompact(DWORD minFree);

/* The run-time heap of the modules (their C library's malloc family). It
   shares the memory budget below with global memory. */
void* RtMalloc(size_t bytes);
void* RtCalloc(size_t count, size_t bytes);
void* RtRealloc(void* block, size_t bytes);
void RtFree(void* block);
/* The size a block was allocated with (the C library's _msize); 0 for a
   null pointer or a block that is not the run-time heap's. */
size_t RtSize(const void* block);

/* Test control: allocations fail once the bytes in use would pass the
   limit, so every out-of-memory path can be driven. SIZE_MAX = no limit. */
void StandInSetMemoryLimit(size_t bytes);
size_t StandInMemoryInUse(void);

/* ---- temporary files, profiles, version, strings ----------------------- */
DWORD GetTempPathA(DWORD size, LPSTR buffer); /* from TMPDIR, else /tmp; ends in '/' */
/* Creates the file exclusively (mode 0600); returns the number used, 0 on failure. */
UINT GetTempFileNameA(LPCSTR dir, LPCSTR prefix, UINT unique, LPSTR name);

/* The Windows directory holds WIN.INI; the setting WINDIR chooses it. */
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                               LPSTR buffer, DWORD size, LPCSTR file);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, int defaultValue);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

#define WINDOWS_95_VERSION 0xC3B60004u
DWORD GetVersion(void);
void StandInSetVersion(DWORD version);

/* For the running program (module NULL) the path it was started from,
   unless a Windows path is set for it: the setting WINPROGRAM_PATH, or
   StandInSetProgramPath (null returns to the setting). setupmain is
   placed in its distribution's directory that way. */
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
void StandInSetProgramPath(LPCSTR path);

int lstrlenA(LPCSTR s);
LPSTR lstrcpyA(LPSTR dst, LPCSTR src);
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int size);
LPSTR lstrcatA(LPSTR dst, LPCSTR src);
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);

/* ---- programs ------------------------------------------------------------ */
#define SW_SHOW 5
/* Starts the program at arguments[0] (a path, not searched for) with the
   null-terminated argument list `arguments`, with no shell between, so no
   character of an argument has a meaning of its own, and returns once the
   program has exited: 33 when it exited with status 0, 1 when it ran and
   failed (a non-zero status or a signal), 2 when it could not be started. */
UINT WinExec(const char* const* arguments, UINT show);

#ifdef __cplusplus
}
#endif
