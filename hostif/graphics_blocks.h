// The host's parameter blocks of the one-call graphics import (wmffilter,
// pcximport, bmpimport) and of wmffilter's export. The host owns them and
// passes their address; they are little-endian, packed, and every offset is
// part of the contract with the host. Handles and addresses are 32-bit.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

struct GraphicsImportBlock {
  int16_t resultCode;          // out
  int16_t hostFileHandle;      // in: the host's handle on the source
  uint8_t hostOwned4[2];       // the host's; never touched
  uint32_t resultHandle;       // out: the imported picture's handle
  int16_t selector;            // in: 1 asks for an import
  uint8_t hostOwned12[4];      // the host's; never touched
  // in: NUL-terminated path of the source. The bytes past its terminator,
  // up to offset 717, are the host's and never touched.
  char sourcePath[702];
  uint32_t prefsHookArg;       // in
  uint32_t hostRef;            // in: handed back in every progress record
  int32_t frameLeft;           // out: picture frame, left, top, right, bottom
  int32_t frameTop;
  int32_t frameRight;
  int32_t frameBottom;
  int32_t unitsPerInch;        // out
  uint32_t referenceDC;        // in: 0 asks for the display's
  uint32_t progressProc;       // in: the host's progress callback
  uint32_t progressRecord;     // out: the progress record, valid during the call
};

// The export block ends with destPath; the host's blocks give it MAX_PATH
// (260) bytes, the longest path a module is handed, so the block is 278 bytes.
struct GraphicsExportBlock {
  int16_t resultCode;          // out; not written when selector is not 1
  int16_t hostFileHandle;      // in: the host's handle on the destination
  uint32_t pictData;           // in: the PICT picture, without its preamble
  int32_t pictLength;          // in: bytes at pictData
  int16_t selector;            // in: 1 asks for an export
  uint8_t hostOwned14[4];      // the host's; never touched
  char destPath[260];          // in: NUL-terminated path of an existing file
};

#pragma pack(pop)

static_assert(offsetof(GraphicsImportBlock, resultCode) == 0);
static_assert(offsetof(GraphicsImportBlock, hostFileHandle) == 2);
static_assert(offsetof(GraphicsImportBlock, hostOwned4) == 4);
static_assert(offsetof(GraphicsImportBlock, resultHandle) == 6);
static_assert(offsetof(GraphicsImportBlock, selector) == 10);
static_assert(offsetof(GraphicsImportBlock, hostOwned12) == 12);
static_assert(offsetof(GraphicsImportBlock, sourcePath) == 16);
static_assert(offsetof(GraphicsImportBlock, prefsHookArg) == 718);
static_assert(offsetof(GraphicsImportBlock, hostRef) == 722);
static_assert(offsetof(GraphicsImportBlock, frameLeft) == 726);
static_assert(offsetof(GraphicsImportBlock, frameTop) == 730);
static_assert(offsetof(GraphicsImportBlock, frameRight) == 734);
static_assert(offsetof(GraphicsImportBlock, frameBottom) == 738);
static_assert(offsetof(GraphicsImportBlock, unitsPerInch) == 742);
static_assert(offsetof(GraphicsImportBlock, referenceDC) == 746);
static_assert(offsetof(GraphicsImportBlock, progressProc) == 750);
static_assert(offsetof(GraphicsImportBlock, progressRecord) == 754);
static_assert(sizeof(GraphicsImportBlock) == 758);

static_assert(offsetof(GraphicsExportBlock, resultCode) == 0);
static_assert(offsetof(GraphicsExportBlock, hostFileHandle) == 2);
static_assert(offsetof(GraphicsExportBlock, pictData) == 4);
static_assert(offsetof(GraphicsExportBlock, pictLength) == 8);
static_assert(offsetof(GraphicsExportBlock, selector) == 12);
static_assert(offsetof(GraphicsExportBlock, hostOwned14) == 14);
static_assert(offsetof(GraphicsExportBlock, destPath) == 18);
static_assert(sizeof(GraphicsExportBlock) == 278);

// Import and Export of the graphics translators: stdcall, the block's
// address in, its resultCode sign-extended out (0 when selector is not 1).
typedef int32_t(__attribute__((stdcall)) * GraphicsImportProc)(GraphicsImportBlock* block);
typedef int32_t(__attribute__((stdcall)) * GraphicsExportProc)(GraphicsExportBlock* block);
