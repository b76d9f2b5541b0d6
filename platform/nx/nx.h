// The maker's installer engine NX, as the setup program calls it: the
// configuration, the installation-type and custom dialogs, components and
// their files, status displays, personalisation, program groups and the
// record of what was installed. A stand-in of our own.
//
// SETUP.CFG (our format) is an INI file with one section per name, in the
// order NXGetConfigNames gives them. LOGNAME, VARNOKDIR and APPDIR each
// hold a Value: the engine's log file, the maker's shared directory and
// the application's directory. Every other section is a component:
//
//   [APPLICATION]
//   Title=VarnokDorvel program files
//   Directory=%APPDIR%
//   Types=2,3
//   File1=DORVELD.EXE
//   File2=README.TXT
//
// Directory may use %APPDIR%, %VARNOKDIR% and %WINDIR%; Types lists the
// installation types that select the component; File1 to Filen are its
// entries (at most 9999; a gap is an entry the engine does not give).
// Lines starting with ';' are comments.
//
// Dialog answers come from the setup's responses (setupkit/response_file.h)
// under the ids TYPE (answer 2, 3, 4 or 6; APPDIR=<dir> changes the
// application's directory) and CUSTOM (answer 0, 1 or 6; <component>=1 or
// 0 selects or drops one). Everything the engine records is a line of its
// log file.
#pragma once

#include "kernel/kernel.h"
#include "user/user.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NXAPI __attribute__((stdcall))

#define NX_SELECTED 7
#define NX_NOT_SELECTED 0
/* NXReadConfig: the setup stops quietly on these. */
#define NX_CONFIG_REFUSED 6     /* the configuration names nothing to install */
#define NX_CONFIG_UNREADABLE 8  /* SETUP.CFG is missing or cannot be read */
#define NX_MODULE_RESOURCES 6   /* NXGetModule: installres */

int NXAPI NXInitialize(HINSTANCE instance, LPCSTR commandLine);
void NXAPI NXTerminate(HINSTANCE instance);
HMODULE NXAPI NXGetModule(int which);
void NXAPI NXShowStatus(HWND frame, LPCSTR statusKey, int flags);
void NXAPI NXHideStatus(void);
int NXAPI NXReadConfig(LPCSTR infPath, LPCSTR cfgPath, int flags);
void NXAPI NXReadConfigDone(void);
int NXAPI NXInstallTypeDialog(HWND frame, int comingBack);
int NXAPI NXCustomDialog(HWND frame);
int NXAPI NXIsSelected(LPCSTR component);
int NXAPI NXGetDestDir(LPCSTR component, LPSTR buffer, int size);
int NXAPI NXGetFileCount(LPCSTR component);
int NXAPI NXGetFileName(LPCSTR component, LPSTR buffer, int size, int index);
/* The names of SETUP.CFG, each ending in NUL, an empty one last; the
   length of the list. */
int NXAPI NXGetConfigNames(LPCSTR reserved, LPSTR buffer, int size, LPCSTR cfgPath);
/* The lines of an INF section (comments and blank lines left out), each
   ending in NUL, an empty one last; the length of the list. */
int NXAPI NXGetSectionLines(LPCSTR section, LPCSTR reserved1, LPCSTR reserved2, LPSTR buffer,
                            int size, LPCSTR infPath);
/* Field `number` (from 1) of a comma-separated line, quotes kept, blanks
   around it removed; "" past the last field. Returns its length. */
int NXAPI NXGetField(LPCSTR line, int number, LPSTR buffer, int size);
/* The shared directory into a buffer of `size` bytes; 0 when the directory
   does not exist yet, 1 when it does. */
int NXAPI NXGetSharedDir(LPSTR buffer, int size);
void NXAPI NXPersonalize(LPCSTR applicationPath, LPCSTR userName, LPCSTR organisation);
void NXAPI NXRecordIniEntry(LPCSTR component, LPCSTR section, LPCSTR key, LPCSTR iniFile);
void NXAPI NXRecordDirectory(LPCSTR directory, LPCSTR component);
void NXAPI NXCreateGroup(LPCSTR title, LPCSTR groupFile);
void NXAPI NXAssignGroup(LPCSTR title, LPCSTR component);
void NXAPI NXPrepareItem(LPCSTR title);
void NXAPI NXCreateItem(LPCSTR command, LPCSTR title, LPCSTR iconPath, int flag);
void NXAPI NXInstallDone(void);
void NXAPI NXInstallEnd(void);

#ifdef __cplusplus
}
#endif
