/*
 * Locks the host's global-memory blocks for the life of a C++ object and shows them as bounded
 * views. HostObject holds three such locks, and FindAttribute uses the directory to find a record
 * in the attribute data; its views must not outlive the HostObject.
 */
#include "cgm/converters/host_object.h"

LockedGlobal::LockedGlobal(uint32_t handle) {
  if (handle == 0) return;
  handle_ = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle));
  void* data = GlobalLock(handle_);
  if (data == nullptr) {
    // Clearing the handle keeps the destructor from unlocking a block that was never locked.
    handle_ = nullptr;
    return;
  }
  view_ = {static_cast<const uint8_t*>(data), GlobalSize(handle_)};
}

LockedGlobal::~LockedGlobal() {
  if (handle_ != nullptr) GlobalUnlock(handle_);
}

HostObject::HostObject(const DrawingExportBlock& block_)
    : block(block_),
      object_(block_.objectData),
      directory_(block_.attributeDirectory),
      attributes_(block_.attributeData) {}

RecordView HostObject::FindAttribute(int32_t type) const {
  const RecordView directory = directory_.view();
  const RecordView attributes = attributes_.view();
  if (!directory || !attributes) return {};
  // The count is compared as a 16-bit count, and never past the directory.
  const int32_t count = static_cast<int16_t>(block.attributeCount);
  for (int32_t row = 0; row < count; ++row) {
    const size_t at = static_cast<size_t>(row) * sizeof(AttributeEntry);
    if (!directory.Has(at, sizeof(AttributeEntry))) break;
    // Each directory row starts with the type, followed by a signed offset into the attribute
    // data.
    if (directory.I32(at) == type) return attributes.FromSigned(directory.I32(at + 4));
  }
  return {};
}
