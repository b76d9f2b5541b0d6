// Locked moveable blocks and fixed blocks of Windows global memory.
#include "documents/support/support.h"

void* AllocLocked(uint32_t bytes) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (handle == nullptr) return nullptr;
  void* data = GlobalLock(handle);
  if (data == nullptr) GlobalFree(handle);
  return data;
}

void* ReallocLocked(void* pointer, uint32_t bytes) {
  if (pointer == nullptr) return AllocLocked(bytes);
  HGLOBAL handle = GlobalHandle(pointer);
  if (handle == nullptr) return nullptr;
  GlobalUnlock(handle);
  HGLOBAL resized = GlobalReAlloc(handle, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
  // On failure the old block is locked again, so the caller's pointer stays
  // what it was: valid, and found again by GlobalHandle for the release.
  void* data = GlobalLock(resized != nullptr ? resized : handle);
  return resized != nullptr ? data : nullptr;
}

void FreeLocked(void** pointer) {
  if (*pointer == nullptr) return;
  HGLOBAL handle = GlobalHandle(*pointer);
  if (handle != nullptr) {
    GlobalUnlock(handle);
    GlobalFree(handle);
  }
  *pointer = nullptr;
}

HGLOBAL MemAlloc(uint32_t bytes) { return GlobalAlloc(GMEM_FIXED, bytes); }

void* MemLock(HGLOBAL handle) { return GlobalLock(handle); }

void MemUnlock(HGLOBAL handle) { GlobalUnlock(handle); }

void MemFree(HGLOBAL handle) { GlobalFree(handle); }
