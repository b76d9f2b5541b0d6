// The Microsoft Setup Toolkit as the setup program calls it: the frame
// window (MSSHLSTF), dialogs (MSUILSTF with the dialog library
// "MSCUISTF.DLL"), symbols, message boxes and the INF file (MSCOMSTF), and
// the install layer with its INI and PATH writers (MSINSSTF). A stand-in
// of our own: dialogs are answered from the setup's responses (see
// response_file.h); nothing is drawn.
#pragma once

#include "kernel/kernel.h"
#include "user/user.h"

#ifdef __cplusplus
extern "C" {
#endif

#define STFAPI __attribute__((stdcall))

/* FCreateIniKeyValue modes. */
#define INI_KEEP_EXISTING 0
#define INI_OVERWRITE 1024

/* MSSHLSTF */
HWND STFAPI InitializeFrame(LPCSTR commandLine);
HWND STFAPI HwndFrame(void);
HINSTANCE STFAPI HinstFrame(void);
/* Loads `library` by file name and checks it holds bitmap `id`. */
BOOL STFAPI FSetBitmap(LPCSTR library, WORD id);
BOOL STFAPI FSetSymbolValue(LPCSTR symbol, LPCSTR value);
void STFAPI TerminateFrame(void);

/* MSUILSTF: shows dialog `id` of `library`; its event word goes into the
   symbol "DLGEVENT" (the personal-details dialog 1100 also sets NameOut and
   OrgOut, from the answer or from NameIn and OrgIn). 0 when the dialog is
   unknown or cannot be answered. */
BOOL STFAPI FDoDialogExt(HWND owner, LPCSTR library, WORD id, LPCSTR procedure, LPCSTR helpLibrary,
                         WORD helpId, LPCSTR helpProcedure);
/* Removes the `n` most recent dialogs (-1: all). */
BOOL STFAPI FKillNDialogs(int n);

/* MSCOMSTF */
/* The length of the value (0 for a missing symbol); copies what fits. */
int STFAPI CbGetSymbolValue(LPCSTR symbol, LPSTR buffer, int size);
int STFAPI DoMsgBox(LPCSTR text, LPCSTR title, UINT style);
BOOL STFAPI FOpenInf(LPCSTR path, BOOL check, BOOL reserved);

/* MSINSSTF */
BOOL STFAPI FInitializeInstall(HINSTANCE instance, HWND frame);
void STFAPI TerminateInstall(void);
void STFAPI SetSizeCheckMode(int mode);
void STFAPI ResetCopyList(void);
BOOL STFAPI FCreateIniKeyValue(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value, int mode);
/* Puts `directory` at the front of the PATH line of `source`, written to
   `dest`; a directory already on the line moves to the front, and a file
   without a PATH line gets one. */
BOOL STFAPI FPrependToPath(LPCSTR source, LPCSTR dest, LPCSTR directory, int mode);

/* Test views: the dialogs shown so far (ids, oldest first), the dialogs
   still open, the frame's bitmap, the INF opened; and a reset. */
int StandInDialogsShownCount(void);
int StandInDialogShown(int index);
int StandInOpenDialogCount(void);
WORD StandInFrameBitmap(void);
const char* StandInOpenedInf(void);
void StandInResetToolkit(void);

#ifdef __cplusplus
}
#endif
