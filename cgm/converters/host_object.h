// What a converter reads of one drawing object: the block, the object's
// data record and its attribute records, each seen through a view that is
// bounded by the host's global-memory block, so no count or offset in the
// host's records can lead a read outside what the host handed over.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "hostif/drawing_blocks.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"

// Bytes of a host record. Every getter reads 0 past the end; Has() tells a
// converter whether a field is really there.
struct RecordView {
  const uint8_t* data = nullptr;
  size_t size = 0;

  explicit operator bool() const { return data != nullptr; }
  bool Has(size_t offset, size_t bytes) const { return data != nullptr && offset <= size && bytes <= size - offset; }
  uint8_t U8(size_t offset) const { return Has(offset, 1) ? data[offset] : 0; }
  int16_t I16(size_t offset) const { return Has(offset, 2) ? static_cast<int16_t>(GetLE16(data + offset)) : 0; }
  uint16_t U16(size_t offset) const { return Has(offset, 2) ? GetLE16(data + offset) : 0; }
  int32_t I32(size_t offset) const { return Has(offset, 4) ? static_cast<int32_t>(GetLE32(data + offset)) : 0; }
  // The record from `offset` on; empty when the offset is outside.
  RecordView From(size_t offset) const {
    if (data == nullptr || offset > size) return {};
    return {data + offset, size - offset};
  }
  // From a signed offset read out of the host's data.
  RecordView FromSigned(int64_t offset) const {
    if (offset < 0) return {};
    return From(static_cast<size_t>(offset));
  }
};

// A global-memory handle locked for as long as the object lives.
class LockedGlobal {
 public:
  explicit LockedGlobal(uint32_t handle);
  ~LockedGlobal();
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;
  RecordView view() const { return view_; }

 private:
  HGLOBAL handle_ = nullptr;
  RecordView view_;
};

// One object step's inputs, locked for the length of the step.
class HostObject {
 public:
  explicit HostObject(const DrawingExportBlock& block);

  const DrawingExportBlock& block;
  // The object's record (empty when the host gave none).
  RecordView data() const { return object_.view(); }
  // The first attribute record of the type, up to the end of the
  // attribute block; empty when absent or not readable.
  RecordView FindAttribute(int32_t type) const;

 private:
  LockedGlobal object_;
  LockedGlobal directory_;
  LockedGlobal attributes_;
};
