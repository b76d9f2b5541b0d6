// The Windows LZ expansion calls over the kernel's file handles: a file
// compressed in the "SZDD" format reads as its original bytes, any other
// file passes through unchanged. Errors are the negative LZERROR_ codes.
#pragma once

#include "kernel/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LZERROR_BADINHANDLE (-1)
#define LZERROR_BADOUTHANDLE (-2)
#define LZERROR_READ (-3)
#define LZERROR_WRITE (-4)
#define LZERROR_GLOBALLOC (-5)
#define LZERROR_GLOBLOCK (-6)
#define LZERROR_BADVALUE (-7)
#define LZERROR_UNKNOWNALG (-8)

/* OF_READ: opens the file for expansion (a handle >= 0, or an LZERROR_
   code); OF_CREATE and the other modes: OpenFile's handle, unexpanded. */
int LZOpenFileA(LPSTR path, OFSTRUCT* info, WORD style);
/* Bytes read (0 at the end), or an LZERROR_ code. */
int LZRead(int file, char* buffer, int count);
/* New position in the expanded bytes, or an LZERROR_ code. */
LONG LZSeek(int file, LONG offset, int origin);
/* Expands the rest of `source` into the plain handle `dest`: bytes
   written, or an LZERROR_ code. */
LONG LZCopy(int source, int dest);
void LZClose(int file);

#ifdef __cplusplus
}
#endif
