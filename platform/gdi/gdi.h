// Windows GDI as the modules of this system use it: device contexts for the
// screen, windows, information contexts and memory metafiles, GDI objects
// (fonts), text measuring, and the metafile recording calls. A stand-in of
// our own for Linux; names and results are those the modules expect.
#pragma once

#include <stdint.h>

#include "common/bmp_info_header.h"
#include "kernel/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GdiHandle__* HGDIOBJ;
typedef struct GdiDc__* HDC;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HBITMAP;
typedef struct GdiMetafile__* HMETAFILE;
typedef DWORD COLORREF;

typedef struct POINT {
  LONG x;
  LONG y;
} POINT;

typedef struct SIZE {
  LONG cx;
  LONG cy;
} SIZE;

typedef struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT;

/* ---- device contexts --------------------------------------------------- */
/* GetDeviceCaps indices. */
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90

int GetDeviceCaps(HDC dc, int index);
/* An information context: only "DISPLAY" is known; nothing is drawn on it. */
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode);
/* For information and metafile recording contexts; FALSE for others. */
BOOL DeleteDC(HDC dc);

/* Map modes; a metafile context records the call. Returns the old mode, 0 on failure. */
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
/* Logical to device points through the context's map mode (device pixels
   at the context's dots per inch). */
BOOL LPtoDP(HDC dc, POINT* points, int count);

/* Test control: the screen's format and resolution, as GetDeviceCaps gives
   them for the screen and every context on it. Default 24 bits, 1 plane,
   96 dpi, 1024 x 768. */
void StandInSetScreenFormat(int bitsPerPixel, int planes);
void StandInSetScreenDpi(int dpi);
/* The device contexts still live (not deleted or released), for leak checks. */
int StandInLiveDeviceContexts(void);

/* ---- objects ----------------------------------------------------------- */
/* Returns the object of the same kind that was selected before (the stock
   one the first time), 0 for an unknown context or object. */
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/* FALSE for an unknown object or one still selected into a context. */
BOOL DeleteObject(HGDIOBJ object);
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
HGDIOBJ GetStockObject(int object);
/* The objects still live (not deleted, stock objects not counted). */
int StandInLiveGdiObjects(void);

/* ---- fonts and text measuring ------------------------------------------ */
#define LF_FACESIZE 32
typedef struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONTA;

HFONT CreateFontIndirectA(const LOGFONTA* font);
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, SIZE* size);

/* ---- bitmaps and memory metafiles -------------------------------------- */
/* The 40-byte DIB header: the one layout the converters share. */
typedef BitmapInfoHeader BITMAPINFOHEADER;

typedef struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define SRCCOPY 0x00CC0020u
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3

/* A memory metafile when file is NULL. */
HDC CreateMetaFileA(LPCSTR file);
HMETAFILE CloseMetaFile(HDC dc);
BOOL DeleteMetaFile(HMETAFILE metafile);
/* The metafile's bytes (header and records); with a null buffer, its size. */
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer);
/* The closed metafiles still live (not deleted), for leak checks. */
int StandInLiveMetafiles(void);
int SetStretchBltMode(HDC dc, int mode);
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

/* ---- the setup program: font resources and its progress bar's paint ---- */
/* Writes the font resource file `resourceFile` for the TrueType file
   `fontFile` (found in `path` when that is given); FALSE, as Windows
   gives, when the resource file exists or the TrueType file is missing. */
BOOL CreateScalableFontResourceA(DWORD hidden, LPCSTR resourceFile, LPCSTR fontFile, LPCSTR path);
/* Adds the fonts of a resource file (a bare name is looked for in the
   current, Windows and system directories): the number added, 0 when the
   file is not there. Every font added is recorded. */
int AddFontResourceA(LPCSTR file);
/* Test view of the resource files added (their Windows paths, oldest
   first), and a reset. */
int StandInFontResourceCount(void);
const char* StandInFontResource(int index);
void StandInClearFontResources(void);

#define WHITE_BRUSH 0
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
HBRUSH CreateSolidBrush(COLORREF colour);
/* The colour and background mode a context draws text with; each returns
   the value before. */
COLORREF SetTextColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the DIB header is 40 bytes");
static_assert(sizeof(RGBQUAD) == 4, "a colour table entry is 4 bytes");
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is 60 bytes");
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16, "geometry records");
