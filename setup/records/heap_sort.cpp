// The record arrays' in-place heap sort. The exact sequence of sift-downs
// and swaps fixes where records with equal keys end up, so it is kept as
// written: records numbered from 1, the build phase stopping at record 2.
#include "records/record_array.h"

namespace setup {
namespace {

uint8_t* Record(uint8_t* base, uint32_t k, uint32_t size) { return base + (k - 1) * size; }

void SiftDown(uint8_t* base, uint32_t p, uint32_t last, uint32_t size, RecordCompare compare) {
  while (2 * p <= last) {
    uint32_t c = 2 * p;
    if (c < last && compare(Record(base, c + 1, size), Record(base, c, size)) > 0) ++c;
    if (compare(Record(base, p, size), Record(base, c, size)) >= 0) return;
    SwapBytes(Record(base, p, size), Record(base, c, size), size);
    p = c;
  }
}

}  // namespace

void SwapBytes(uint8_t* a, uint8_t* b, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

void HeapSortRecords(uint8_t* base, uint32_t n, uint32_t size, RecordCompare compare) {
  n &= 0xFFFF;  // the count is taken as 16 bits
  if (n < 2) return;
  for (uint32_t k = n / 2; k >= 2; --k) SiftDown(base, k, n, size, compare);
  for (uint32_t last = n; last > 1; --last) {
    SiftDown(base, 1, last, size, compare);
    SwapBytes(Record(base, 1, size), Record(base, last, size), size);
  }
}

}  // namespace setup
