// An owned fixed block of global memory (MemAlloc), locked for as long as it
// is held and freed with it, for the reader's tables and buffers.
#pragma once

#include <stdint.h>

#include "documents/support/support.h"

template <typename T>
class FixedBlock {
 public:
  FixedBlock() = default;
  ~FixedBlock() { Reset(); }
  FixedBlock(const FixedBlock&) = delete;
  FixedBlock& operator=(const FixedBlock&) = delete;

  // Replaces what is held by `count` uninitialised elements; false (and
  // nothing held) when the memory cannot be had.
  bool Allocate(uint32_t count) {
    Reset();
    if (count > UINT32_MAX / sizeof(T)) return false;
    handle_ = MemAlloc(count * static_cast<uint32_t>(sizeof(T)));
    if (handle_ == nullptr) return false;
    data_ = static_cast<T*>(MemLock(handle_));
    if (data_ == nullptr) {
      MemFree(handle_);
      handle_ = nullptr;
      return false;
    }
    count_ = count;
    return true;
  }
  void Reset() {
    if (handle_ != nullptr) {
      MemUnlock(handle_);
      MemFree(handle_);
    }
    handle_ = nullptr;
    data_ = nullptr;
    count_ = 0;
  }
  // Gives up ownership: the caller (the host) frees the block.
  HGLOBAL Release() {
    HGLOBAL handle = handle_;
    if (handle_ != nullptr) MemUnlock(handle_);
    handle_ = nullptr;
    data_ = nullptr;
    count_ = 0;
    return handle;
  }

  T* get() const { return data_; }
  T& operator[](uint32_t index) const { return data_[index]; }
  uint32_t size() const { return count_; }
  HGLOBAL handle() const { return handle_; }
  bool empty() const { return data_ == nullptr; }

 private:
  HGLOBAL handle_ = nullptr;
  T* data_ = nullptr;
  uint32_t count_ = 0;
};
