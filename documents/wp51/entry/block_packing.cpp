#include <string.h>

#include "common/byteorder.h"
#include "documents/wp51/entry/packed_blocks.h"

namespace {

// Removes the byte at `at` from a buffer of `size` bytes: the bytes behind
// it move down one and the last byte becomes 0.
void RemoveByte(uint8_t* bytes, int size, int at) {
  memmove(bytes + at, bytes + at + 1, static_cast<size_t>(size - at - 1));
  bytes[size - 1] = 0;
}

// Inserts a zero byte at `at`; the last byte of the buffer falls off.
void InsertZero(uint8_t* bytes, int size, int at) {
  memmove(bytes + at + 1, bytes + at, static_cast<size_t>(size - at - 1));
  bytes[at] = 0;
}

constexpr int kBlockBytes = static_cast<int>(sizeof(DocumentImportBlock));
constexpr int kFirstPad = 59;
constexpr int kSecondPadPacked = 84;  // host +85, after the first removal

}  // namespace

// Entry i's seven bytes move from 8 i to 7 i (and back), in one pass each
// way: each request packs and unpacks the array.
void PackTabArray(uint8_t* tabs) {
  for (int i = 1; i < kDocTabCount; ++i) memmove(tabs + kWpPackedTabBytes * i, tabs + 8 * i, kWpPackedTabBytes);
  // What lies past the packed entries is no entry's.
  memset(tabs + kDocTabCount * kWpPackedTabBytes, 0, kWpTabArrayBytes - kDocTabCount * kWpPackedTabBytes);
}

void UnpackTabArray(uint8_t* tabs) {
  for (int i = kDocTabCount - 1; i >= 0; --i) {
    memmove(tabs + 8 * i, tabs + kWpPackedTabBytes * i, kWpPackedTabBytes);
    tabs[8 * i + kWpPackedTabBytes] = 0;
  }
}

void UnpackImportBlock(const DocumentImportBlock* host, WpImportView* view) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(view);
  memcpy(bytes, host, kBlockBytes);
  RemoveByte(bytes, kBlockBytes, kFirstPad);
  RemoveByte(bytes, kBlockBytes, kSecondPadPacked);
  if (view->tabs != nullptr) PackTabArray(view->tabs);
}

void PackImportBlock(const WpImportView* view, DocumentImportBlock* host) {
  uint8_t bytes[kBlockBytes];
  memcpy(bytes, view, kBlockBytes);
  if (view->tabs != nullptr) UnpackTabArray(view->tabs);
  InsertZero(bytes, kBlockBytes, kSecondPadPacked);
  InsertZero(bytes, kBlockBytes, kFirstPad);
  memcpy(host, bytes, kBlockBytes);
}

WpTab GetPackedTab(const uint8_t* tabs, int index) {
  const uint8_t* entry = tabs + kWpPackedTabBytes * index;
  return WpTab{entry[0], entry[1], static_cast<int32_t>(GetLE32(entry + 2)), entry[6]};
}

void SetPackedTab(uint8_t* tabs, int index, const WpTab& tab) {
  uint8_t* entry = tabs + kWpPackedTabBytes * index;
  entry[0] = tab.type;
  entry[1] = tab.leader;
  PutLE32(entry + 2, static_cast<uint32_t>(tab.position));
  entry[6] = tab.decimal;
}
