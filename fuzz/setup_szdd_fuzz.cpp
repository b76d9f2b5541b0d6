// Expands each input as an SZDD file: the expanded bytes never pass the
// header's length, a complete expansion ends with the compressed data,
// reading in any chunk sizes gives the same bytes, and a restart gives them
// again.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "lz/szdd_decoder.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

// Everything the decoder gives, reading `chunk` bytes at a time; stops at
// an error or after a bounded amount.
std::vector<uint8_t> Expand(winlz::SzddDecoder& decoder, size_t chunk, bool& failed) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(chunk);
  failed = false;
  while (out.size() < (1u << 20)) {
    long got = decoder.Read(buffer.data(), chunk);
    if (got < 0) {
      failed = true;
      break;
    }
    Check(static_cast<size_t>(got) <= chunk);
    if (got == 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  winlz::SzddHeader header;
  winlz::HeaderCheck check = winlz::ParseSzddHeader(data, size, header);
  // Only a file too short for the header it starts is cut.
  if (check == winlz::HeaderCheck::Cut) Check(size < winlz::kSzddHeaderSize && size >= 8);
  if (check != winlz::HeaderCheck::Szdd) return 0;
  const uint8_t* body = data + winlz::kSzddHeaderSize;
  size_t bodySize = size - winlz::kSzddHeaderSize;
  size_t at = 0;
  // Deliver the compressed bytes in small, uneven pieces.
  winlz::SzddDecoder decoder(
      [&](uint8_t* buffer, size_t count) -> long {
        size_t n = bodySize - at;
        if (n > count) n = count;
        if (n > 7) n = 7 + (at % 5);
        if (n > bodySize - at) n = bodySize - at;
        memcpy(buffer, body + at, n);
        at += n;
        return static_cast<long>(n);
      },
      header.expandedLength);
  bool failedSmall, failedLarge;
  std::vector<uint8_t> small = Expand(decoder, 3, failedSmall);
  Check(small.size() <= header.expandedLength);
  at = 0;
  decoder.Restart();
  std::vector<uint8_t> large = Expand(decoder, 4096, failedLarge);
  Check(failedSmall == failedLarge);
  if (!failedSmall) {
    Check(small == large);
    Check(small.size() == header.expandedLength || small.size() == (1u << 20));
    // A complete expansion used every compressed byte: data past the
    // length is damage, not something to drop.
    if (large.size() == header.expandedLength) Check(at == bodySize);
  }
  return 0;
}
