// CreateProcessA as the setup starts the installed application with it.
// The application is a Windows program that this machine cannot run: the
// stand-in records the command line in the installer engine's log
// ("RUN <application>|<command line>") and starts nothing; the process and
// thread handles it hands back are closed with CloseHandle as usual.
#pragma once

#include "kernel/kernel.h"
#include "machine/machine.h"

#ifdef __cplusplus
extern "C" {
#endif

#define STARTF_USESHOWWINDOW 0x00000001u

typedef struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOA;

typedef struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION;

/* TRUE once recorded, when the program named (the application name, else
   the command line's first word, quoted or not) exists; FALSE otherwise. */
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, SECURITY_ATTRIBUTES* processAttributes,
                    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    void* environment, LPCSTR currentDirectory, STARTUPINFOA* startup,
                    PROCESS_INFORMATION* information);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(STARTUPINFOA) == 68, "STARTUPINFO is 68 bytes on 32-bit Windows");
static_assert(sizeof(PROCESS_INFORMATION) == 16, "PROCESS_INFORMATION is 16 bytes");
