// The export context and its two tables locked for the length of one step,
// and unlocked when the step ends on any path.
#pragma once

#include "cgm/encoder/export_context.h"
#include "hostif/drawing_blocks.h"

class LockedContext {
 public:
  explicit LockedContext(uint32_t handle);
  ~LockedContext();
  LockedContext(const LockedContext&) = delete;
  LockedContext& operator=(const LockedContext&) = delete;

  ExportContext* get() const { return context_; }
  // Locks the element directory and font table that exist; false when
  // either is missing.
  bool LockTables();
  // Unlocks everything now (the destructor then does nothing).
  void Unlock();

 private:
  HGLOBAL handle_ = nullptr;
  ExportContext* context_ = nullptr;
  bool directoryLocked_ = false, fontsLocked_ = false;
};

inline HGLOBAL HandleFromBlock(uint32_t handle) {
  return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle));
}
inline uint32_t HandleToBlock(HGLOBAL handle) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}
