// For the writers' tests: a memory stream (MemoryBlockSpec, "wbm+") that a
// writer's emitters write to while the capture lives, handed back as bytes.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

#include "kernel/kernel.h"
#include "picture/model/stream.h"

namespace testsupport {

class MemoryCapture {
 public:
  // Opens the stream and points the writer's stream (*writerStream) at it;
  // the writer's stream is cleared again when the capture closes.
  explicit MemoryCapture(Stream** writerStream) : writerStream_(writerStream) {
    memset(&spec_, 0, sizeof spec_);
    spec_.tag[1] = 'm';
    stream_ = StreamOpen(&spec_, "wbm+");
    *writerStream_ = stream_;
  }
  ~MemoryCapture() {
    Close();
    RtFree(reinterpret_cast<void*>(static_cast<uintptr_t>(spec_.data)));
  }
  MemoryCapture(const MemoryCapture&) = delete;
  MemoryCapture& operator=(const MemoryCapture&) = delete;

  Stream* stream() const { return stream_; }

  // Closes the stream (once) and returns everything written.
  std::vector<uint8_t> Bytes() {
    Close();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(spec_.data));
    if (data == nullptr) return {};
    return std::vector<uint8_t>(data, data + spec_.length);
  }

 private:
  void Close() {
    if (stream_ != nullptr) StreamClose(stream_);
    if (*writerStream_ == stream_) *writerStream_ = nullptr;
    stream_ = nullptr;
  }
  Stream** writerStream_;
  MemoryBlockSpec spec_;
  Stream* stream_ = nullptr;
};

}  // namespace testsupport
