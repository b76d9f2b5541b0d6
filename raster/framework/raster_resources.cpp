/*
 * Releases global memory, file handles and metafiles by checking state first: a null or
 * HFILE_ERROR member means nothing is held, so a repeated release does nothing.
 */
#include "raster/framework/raster_resources.h"

bool GlobalBlock::Allocate(DWORD bytes) {
  Free();
  handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  return handle_ != nullptr;
}

bool GlobalBlock::Lock() {
  if (data_ != nullptr) return true;
  data_ = static_cast<uint8_t*>(GlobalLock(handle_));
  return data_ != nullptr;
}

void GlobalBlock::Unlock() {
  if (data_ == nullptr) return;
  GlobalUnlock(handle_);
  data_ = nullptr;
}

bool GlobalBlock::Resize(DWORD bytes) {
  // Resizing may move the block, so pointers taken from data() are stale afterwards and Lock is
  // needed again.
  Unlock();
  if (handle_ == nullptr) return false;
  return GlobalReAlloc(handle_, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT) != nullptr;
}

void GlobalBlock::Free() {
  Unlock();
  if (handle_ != nullptr) GlobalFree(handle_);
  handle_ = nullptr;
}

void SourceFile::Close() {
  if (file_ != HFILE_ERROR) _lclose(file_);
  file_ = HFILE_ERROR;
}

MetafileRecorder::~MetafileRecorder() {
  if (dc_ != nullptr) {
    if (HMETAFILE metafile = CloseMetaFile(dc_)) DeleteMetaFile(metafile);
  }
}

bool MetafileRecorder::Create() {
  dc_ = CreateMetaFileA(nullptr);
  return dc_ != nullptr;
}

HMETAFILE MetafileRecorder::Close() {
  // Clearing dc_ before closing keeps the destructor from closing the same recording twice.
  HDC dc = dc_;
  dc_ = nullptr;
  return dc != nullptr ? CloseMetaFile(dc) : nullptr;
}
