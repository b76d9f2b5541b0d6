// The Windows machine the setup program installs onto, kept in a folder:
// drive letters, directories, file attributes and times, free disk space
// and the current directory. Paths are resolved as the kernel stand-in
// resolves them (see kernel/machine_paths.h): under the machine root named
// by the setting WINMACHINE_ROOT, or by StandInSetMachineRoot in a test.
#pragma once

#include "kernel/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int64_t LONGLONG;

/* ---- the machine (defined in the kernel stand-in) ---------------------- */
/* Sets the folder that holds the drives ("c", "a", ...); null returns to
   the setting. The current directory goes back to C:\. */
void StandInSetMachineRoot(LPCSTR root);
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

/* ---- directories and names --------------------------------------------- */
typedef struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  void* lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES;

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES* security); /* FALSE when it exists */
BOOL MoveFileA(LPCSTR from, LPCSTR to);                            /* FALSE when `to` exists */
#define MOVEFILE_REPLACE_EXISTING 0x00000001
/* With MOVEFILE_REPLACE_EXISTING a file `to` is replaced in one step, so
   the old file or the new one has the name at every moment; a `to` that is
   not a regular file is never replaced. */
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
DWORD GetFileAttributesA(LPCSTR path);
/* Only FILE_ATTRIBUTE_READONLY is kept; a read-only file cannot be opened
   for writing or deleted until the attribute is cleared. */
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

/* Windows upper-casing of the ANSI code page, in place; returns the text. */
LPSTR CharUpperA(LPSTR text);

/* ---- disk space -------------------------------------------------------- */
/* root is "X:\"; Windows 95 reports at most 2 GB of it. */
BOOL GetDiskFreeSpaceA(LPCSTR root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* freeClusters, DWORD* totalClusters);
/* Test control: the free space a drive (letter) reports, in bytes, and its
   cluster size; clusterBytes 0 makes the call fail for that drive. A
   negative freeBytes returns the drive to its host file system's figure. */
void StandInSetDiskFreeSpace(char drive, LONGLONG freeBytes, DWORD clusterBytes);

/* ---- file handles with times ------------------------------------------- */
typedef struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME;

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

/* The HANDLE carries a kernel file handle (as GetFileSize expects). */
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);
/* Cuts the file (a file handle of OpenFile or CreateFileA) at its current
   position. */
BOOL SetEndOfFile(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access, FILETIME* write);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access,
                 const FILETIME* write);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b); /* -1, 0, 1 */
/* DOS dates as FAT stores them (no time zone is applied). */
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* out);
BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime);

#ifdef __cplusplus
}
#endif
