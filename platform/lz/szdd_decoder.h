// The "SZDD" compressed format of the Windows distribution tools: a 14-byte
// header, then LZSS data over a 4096-byte window. The decoder takes its
// bytes from a caller's source, so a file, a test buffer and the fuzz
// target drive the same code.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>

namespace winlz {

constexpr size_t kSzddHeaderSize = 14;

struct SzddHeader {
  uint8_t mode = 0;             // 'A' is the only algorithm
  uint8_t missingChar = 0;      // last letter of the original name's extension
  uint32_t expandedLength = 0;  // bytes the data expands to
};

// Cut: the signature is there but the file ends inside the header, so the
// file is compressed and damaged, not plain bytes that happen to match.
enum class HeaderCheck { Szdd, NotSzdd, UnknownAlgorithm, Cut };

// Whether the bytes begin with an SZDD header of algorithm 'A'.
HeaderCheck ParseSzddHeader(const uint8_t* bytes, size_t size, SzddHeader& header);

// Reads up to `count` compressed bytes; returns how many (0 at the end),
// or -1 on a read error.
using ByteSource = std::function<long(uint8_t* buffer, size_t count)>;

class SzddDecoder {
 public:
  // `source` delivers the bytes that follow the header.
  SzddDecoder(ByteSource source, uint32_t expandedLength);

  // Starts again at the first expanded byte; `source` must do the same.
  void Restart();
  // Expands up to `count` bytes: how many (fewer only at the expanded
  // length), or -1 when the compressed data ends early, goes on past the
  // length, or cannot be read.
  long Read(uint8_t* out, size_t count);
  uint32_t position() const { return position_; }
  uint32_t length() const { return length_; }

 private:
  bool NextByte(uint8_t& byte);

  ByteSource source_;
  uint32_t length_;
  uint32_t position_ = 0;
  uint8_t window_[4096];
  unsigned windowPos_ = 0;
  unsigned flags_ = 0;       // the current flag byte, shifted as items go
  unsigned flagsLeft_ = 0;   // items the flag byte still describes
  unsigned copyFrom_ = 0;    // a back-reference being copied out
  unsigned copyLeft_ = 0;
  uint8_t input_[4096];
  size_t inputPos_ = 0;
  size_t inputEnd_ = 0;
  bool failed_ = false;
  bool endChecked_ = false;  // whether anything follows the last item
};

}  // namespace winlz
