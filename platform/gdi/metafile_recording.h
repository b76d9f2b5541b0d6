// Memory metafiles: the records a metafile context collects and the table
// of closed metafiles. Not part of the stand-in's API.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "gdi/gdi_objects.h"

namespace wingdi {

// Metafile record functions written by the recording context.
enum MetafileFunction : uint16_t {
  META_EOF = 0x0000,
  META_SETMAPMODE = 0x0103,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_STRETCHDIB = 0x0F43,
};

inline constexpr uint32_t kMetaHeaderBytes = 18;

// A growing run of bytes in the modules' run-time heap, so that a test's
// memory limit reaches the recording too.
class MetafileBytes {
 public:
  MetafileBytes() = default;
  ~MetafileBytes();
  MetafileBytes(const MetafileBytes&) = delete;
  MetafileBytes& operator=(const MetafileBytes&) = delete;
  MetafileBytes(MetafileBytes&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }

  // Room for `count` more bytes at the end: their address, null when
  // memory is short (nothing changes then).
  uint8_t* Append(size_t count);
  // Room for `count` bytes in all; false when memory is short.
  bool Reserve(size_t count);
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// What a metafile context has recorded so far.
struct MetafileRecording {
  MetafileBytes records;      // room for the header, then every record
  uint32_t largestRecord = 0; // in 16-bit words
};

// Appends one record of `parameterBytes` (even) bytes after its 6-byte
// size and function; the address of its parameters, null when memory is
// short.
uint8_t* AppendRecord(MetafileRecording* recording, uint16_t function, size_t parameterBytes);

// Records SetMapMode on a metafile context (SetMapMode calls it for them).
bool RecordMapMode(DeviceContext* context, int mode);

// The table of closed metafiles: each holds its complete bytes. Null when
// memory is short (the bytes are freed then).
HMETAFILE RegisterMetafile(MetafileBytes bytes);

}  // namespace wingdi
