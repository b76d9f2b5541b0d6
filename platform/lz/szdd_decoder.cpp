// SZDD expansion: each flag byte, read from its lowest bit, says whether the
// next item is a literal byte (1) or a two-byte back-reference (0) of 3 to
// 18 bytes into a window that starts filled with spaces and is written from
// position 4096 - 16.
#include "lz/szdd_decoder.h"

#include <string.h>

#include "common/byteorder.h"

namespace winlz {
namespace {

constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr unsigned kWindowMask = 4095;
constexpr unsigned kWindowStart = 4096 - 16;

}  // namespace

HeaderCheck ParseSzddHeader(const uint8_t* bytes, size_t size, SzddHeader& header) {
  if (bytes == nullptr || size < sizeof kMagic || memcmp(bytes, kMagic, sizeof kMagic) != 0)
    return HeaderCheck::NotSzdd;
  if (size < kSzddHeaderSize) return HeaderCheck::Cut;
  header.mode = bytes[8];
  header.missingChar = bytes[9];
  header.expandedLength = GetLE32(bytes + 10);
  return header.mode == 'A' ? HeaderCheck::Szdd : HeaderCheck::UnknownAlgorithm;
}

SzddDecoder::SzddDecoder(ByteSource source, uint32_t expandedLength)
    : source_(std::move(source)), length_(expandedLength) {
  Restart();
}

void SzddDecoder::Restart() {
  memset(window_, ' ', sizeof window_);
  windowPos_ = kWindowStart;
  position_ = 0;
  flags_ = 0;
  flagsLeft_ = 0;
  copyLeft_ = 0;
  inputPos_ = inputEnd_ = 0;
  failed_ = false;
  endChecked_ = false;
}

bool SzddDecoder::NextByte(uint8_t& byte) {
  if (inputPos_ == inputEnd_) {
    long got = source_(input_, sizeof input_);
    if (got < 0 || static_cast<size_t>(got) > sizeof input_) failed_ = true;
    if (got <= 0 || static_cast<size_t>(got) > sizeof input_) return false;
    inputPos_ = 0;
    inputEnd_ = static_cast<size_t>(got);
  }
  byte = input_[inputPos_++];
  return true;
}

long SzddDecoder::Read(uint8_t* out, size_t count) {
  if (failed_) return -1;
  size_t done = 0;
  while (done < count && position_ < length_) {
    uint8_t byte;
    if (copyLeft_ > 0) {
      byte = window_[copyFrom_];
      copyFrom_ = (copyFrom_ + 1) & kWindowMask;
      --copyLeft_;
    } else {
      if (flagsLeft_ == 0) {
        uint8_t flagByte;
        if (!NextByte(flagByte)) break;
        flags_ = flagByte;
        flagsLeft_ = 8;
      }
      bool literal = (flags_ & 1) != 0;
      flags_ >>= 1;
      --flagsLeft_;
      if (literal) {
        if (!NextByte(byte)) break;
      } else {
        uint8_t low, high;
        if (!NextByte(low) || !NextByte(high)) break;
        copyFrom_ = (static_cast<unsigned>(low) | (static_cast<unsigned>(high & 0xF0) << 4)) & kWindowMask;
        copyLeft_ = (high & 0x0F) + 3u;
        continue;
      }
    }
    window_[windowPos_] = byte;
    windowPos_ = (windowPos_ + 1) & kWindowMask;
    out[done++] = byte;
    ++position_;
  }
  if (done < count && position_ < length_) {
    // The data stopped short of the length its header promised: a damaged
    // or cut file, reported rather than handed out short.
    failed_ = true;
    return -1;
  }
  if (position_ == length_ && !endChecked_) {
    // The compressor ends its data with the last item of the length: more
    // data (or a reference running past it) means a damaged length or
    // damaged data, never a file to hand out shortened.
    endChecked_ = true;
    uint8_t extra;
    if (copyLeft_ > 0 || NextByte(extra) || failed_) {
      failed_ = true;
      return -1;
    }
  }
  return static_cast<long>(done);
}

}  // namespace winlz
