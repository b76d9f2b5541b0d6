/*
 * Turns the handle stored in the block into a locked ExportContext and, on request, locks the two
 * tables whose handles it holds. The table pointers live in the context, so Unlock clears them
 * before it releases the context. Once context_ is null, further calls do nothing.
 */
#include "cgm/entry/context_lock.h"

LockedContext::LockedContext(uint32_t handle) {
  if (handle == 0) return;
  handle_ = HandleFromBlock(handle);
  context_ = static_cast<ExportContext*>(GlobalLock(handle_));
  if (context_ == nullptr) handle_ = nullptr;
}

bool LockedContext::LockTables() {
  if (context_ == nullptr) return false;
  // A table already locked is skipped, so repeated calls keep one lock for Unlock to release.
  if (!directoryLocked_ && context_->elementDirectoryHandle != nullptr) {
    context_->elementDirectory = static_cast<ElementRow*>(GlobalLock(context_->elementDirectoryHandle));
    directoryLocked_ = context_->elementDirectory != nullptr;
  }
  if (!fontsLocked_ && context_->fontTableHandle != nullptr) {
    context_->fontTable = static_cast<char*>(GlobalLock(context_->fontTableHandle));
    fontsLocked_ = context_->fontTable != nullptr;
  }
  return directoryLocked_ && fontsLocked_;
}

LockedContext::~LockedContext() { Unlock(); }

void LockedContext::Unlock() {
  if (context_ == nullptr) return;
  if (directoryLocked_) GlobalUnlock(context_->elementDirectoryHandle);
  if (fontsLocked_) GlobalUnlock(context_->fontTableHandle);
  directoryLocked_ = fontsLocked_ = false;
  context_->elementDirectory = nullptr;
  context_->fontTable = nullptr;
  GlobalUnlock(handle_);
  context_ = nullptr;
  handle_ = nullptr;
}
