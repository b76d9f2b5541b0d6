// The helper layer both document translators stand on: string and byte
// helpers, locked global memory, a points-to-twips conversion, a decimal
// parser, and file wrappers that turn every outcome of the Windows 16-bit
// file calls into one two-value result (0 done, 1 failed). No helper keeps
// state or reports anything by itself: the caller turns a failure into
// DOC_ERR_NO_MEMORY or DOC_ERR_BAD_FILE.
#pragma once

#include <stdint.h>

#include "kernel/kernel.h"

// ---- strings and bytes ---------------------------------------------------
int StrLength(const char* text);
char* StrAppend(char* destination, const char* source);
int StrCompare(const char* a, const char* b);  // 0 when equal
char* StrCopy(char* destination, const char* source);
// Copies the NUL-terminated source; returns the destination, or null when
// the copy did not land there.
char* CopyString(char* destination, const char* source);
// The counts are signed 16-bit numbers: 0, a negative count or one past
// 32767 moves nothing. Each returns the number of bytes it handled.
int CopyBytes(void* destination, const void* source, int32_t count);
int ClearBytes(void* buffer, int32_t count);
// The value of a run of digits, optionally preceded by '-', read from its
// last character backwards; "" gives 0. Only digits are expected.
int16_t ParseDecimal(const char* text);
// DOC_ERR_NO_MEMORY, for the caller to store in the host's block.
int16_t NoMemoryError();

// ---- memory ----------------------------------------------------------------
// Moveable, zero-filled blocks, locked as soon as allocated and addressed by
// their pointer from then on.
void* AllocLocked(uint32_t bytes);
// Grows or shrinks the block behind the pointer (new bytes zeroed) and
// returns its new locked address. On failure returns null and the old block
// stays allocated, locked and valid at its old address.
void* ReallocLocked(void* pointer, uint32_t bytes);
// Unlocks and frees the block behind *pointer and sets it to null; nothing
// for null.
void FreeLocked(void** pointer);
template <typename T>
void FreeLocked(T** pointer) {
  void* untyped = *pointer;
  FreeLocked(&untyped);
  *pointer = static_cast<T*>(untyped);
}

// Fixed blocks, addressed by handle and locked around each use. Not zeroed.
HGLOBAL MemAlloc(uint32_t bytes);  // 0 on failure
void* MemLock(HGLOBAL handle);
void MemUnlock(HGLOBAL handle);
void MemFree(HGLOBAL handle);

// ---- units -------------------------------------------------------------------
// 16.16 points to twips, truncated toward minus infinity like the shift it
// is; wide enough for any page size.
int32_t FixedToTwips(int32_t points);

// ---- files ---------------------------------------------------------------------
// The handle is taken from the low 16 bits of `file`. Each returns 0 when the
// call succeeded and 1 when it failed.
//
// Reads up to *count bytes and stores the number read back in *count: a read
// cut short by the end of the file is a success, which a caller that needs
// a whole record tells by the count. A negative count fails.
int FileRead(uint32_t file, int32_t* count, void* buffer);
// Writes *count bytes; a short write fails. *count becomes the number written.
int FileWrite(uint32_t file, int32_t* count, const void* buffer);
int FileSeekSet(uint32_t file, int32_t offset);
int FileSeekEnd(uint32_t file);
// The file's length in *size; the position is kept. 1 as soon as a seek fails.
int FileSize(uint32_t file, int32_t* size);
// The current position, -1 on failure.
int32_t FilePosition(uint32_t file);
