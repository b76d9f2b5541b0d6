#include "picture/model/packbits.h"

#include <string.h>

namespace {

enum class Pending { kNone, kLiteral, kPairs };

// What a chunk has gathered but not yet written: a literal, or pairs of
// equal bytes that may still join a literal.
struct PendingBytes {
  Pending kind = Pending::kNone;
  int32_t start = 0;   // source offset of the first pending byte
  int32_t length = 0;  // pending bytes

  // Writes what is pending at out; returns the new output length.
  int32_t Flush(const uint8_t* source, uint8_t* destination, int32_t out) {
    if (kind == Pending::kLiteral) {
      destination[out++] = static_cast<uint8_t>(length - 1);
      memcpy(destination + out, source + start, static_cast<size_t>(length));
      out += length;
    } else if (kind == Pending::kPairs) {
      // Each pair as a repeat of its own: as short as a literal, and no
      // header byte for a reader to miscount.
      for (int32_t p = 0; p < length; p += 2) {
        destination[out++] = 0xFF;
        destination[out++] = source[start + p];
      }
    }
    kind = Pending::kNone;
    length = 0;
    return out;
  }
};

}  // namespace

int32_t PackBitsScanRun(int32_t length, const uint8_t* source, uint8_t* runs) {
  if (length < 1 || length > PACKBITS_CHUNK) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < length;) {
    int32_t j = i + 1;
    while (j < length && source[j] == source[i]) ++j;
    runs[count++] = static_cast<uint8_t>(j - i);
    i = j;
  }
  return count;
}

int32_t PackBitsEncodeChunk(const uint8_t* source, uint8_t* destination, int32_t length) {
  uint8_t runs[PACKBITS_CHUNK];
  const int32_t runCount = PackBitsScanRun(length, source, runs);
  if (runCount < 1 || runCount > PACKBITS_CHUNK) return 0;

  PendingBytes pending;
  int32_t at = 0;   // source offset of the current run
  int32_t out = 0;  // bytes written
  for (int32_t i = 0; i < runCount; ++i) {
    const int32_t r = runs[i];
    if (r < 1 || r > PACKBITS_CHUNK) return 0;
    if (r >= 3) {
      out = pending.Flush(source, destination, out);
      destination[out++] = static_cast<uint8_t>(1 - r);
      destination[out++] = source[at];
    } else if (pending.kind == Pending::kNone) {
      pending.kind = r == 1 ? Pending::kLiteral : Pending::kPairs;
      pending.start = at;
      pending.length = r;
    } else {
      // A single byte turns pairs into one literal; further pairs stay pairs.
      if (pending.kind == Pending::kPairs && r == 1) pending.kind = Pending::kLiteral;
      pending.length += r;
    }
    at += r;
  }
  return pending.Flush(source, destination, out);
}

int32_t PackBitsEncodeRow(const uint8_t* source, uint8_t* destination, int32_t length) {
  int32_t total = 0;
  while (length > 0) {
    const int32_t k = length < PACKBITS_CHUNK ? length : PACKBITS_CHUNK;
    const int32_t written = PackBitsEncodeChunk(source, destination, k);
    if (written <= 0) return written;
    total += written;
    source += k;
    destination += written;
    length -= k;
  }
  return total;
}

int32_t PackBitsDecode(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                       int32_t destinationLength) {
  int32_t used = 0;
  int32_t produced = 0;
  while (produced < destinationLength) {
    if (used >= sourceLength) return 0;
    const int8_t header = static_cast<int8_t>(source[used++]);
    if (header == -128) continue;
    if (header >= 0) {
      const int32_t count = header + 1;
      if (count > destinationLength - produced || count > sourceLength - used) return 0;
      memcpy(destination + produced, source + used, static_cast<size_t>(count));
      used += count;
      produced += count;
    } else {
      const int32_t count = 1 - header;
      if (count > destinationLength - produced || used >= sourceLength) return 0;
      memset(destination + produced, source[used++], static_cast<size_t>(count));
      produced += count;
    }
  }
  return used;
}
