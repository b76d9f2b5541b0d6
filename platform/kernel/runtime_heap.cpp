// The modules' run-time heap (their C library's malloc family). A small
// header in front of each block keeps its size for the budget.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"

namespace {

struct BlockHeader {
  size_t size;
  uint32_t mark;
};

// 8 bytes keep the caller's block aligned for every scalar the modules put
// on this heap (64-bit integers and doubles included). malloc's own 16 would
// cost 16 bytes more on each block, and the picture converter holds a
// drawing as hundreds of thousands of small ones.
constexpr size_t kHeaderBytes = (sizeof(BlockHeader) + 7) / 8 * 8;
static_assert(kHeaderBytes % alignof(double) == 0 && kHeaderBytes % alignof(long long) == 0);
constexpr uint32_t kLiveMark = 0x52744D6Bu;

char* BaseOf(void* block) { return static_cast<char*>(block) - kHeaderBytes; }

BlockHeader HeaderOf(void* block) {
  BlockHeader header;
  memcpy(&header, BaseOf(block), sizeof header);
  return header;
}

void* Stamp(char* base, size_t size) {
  BlockHeader header{size, kLiveMark};
  memcpy(base, &header, sizeof header);
  return base + kHeaderBytes;
}

}  // namespace

extern "C" {

void* RtMalloc(size_t bytes) {
  if (bytes > SIZE_MAX - kHeaderBytes) return nullptr;
  if (!winkernel::ReserveBytes(bytes)) return nullptr;
  char* base = static_cast<char*>(malloc(kHeaderBytes + bytes));
  if (base == nullptr) {
    winkernel::ReleaseBytes(bytes);
    return nullptr;
  }
  return Stamp(base, bytes);
}

void* RtCalloc(size_t count, size_t bytes) {
  if (bytes != 0 && count > SIZE_MAX / bytes) return nullptr;
  void* block = RtMalloc(count * bytes);
  if (block != nullptr) memset(block, 0, count * bytes);
  return block;
}

void* RtRealloc(void* block, size_t bytes) {
  if (block == nullptr) return RtMalloc(bytes);
  if (bytes == 0) {  // as the C library does: release and hand back nothing
    RtFree(block);
    return nullptr;
  }
  if (bytes > SIZE_MAX - kHeaderBytes) return nullptr;
  BlockHeader header = HeaderOf(block);
  if (header.mark != kLiveMark) return nullptr;
  size_t old = header.size;
  if (bytes > old && !winkernel::ReserveBytes(bytes - old)) return nullptr;
  char* base = static_cast<char*>(realloc(BaseOf(block), kHeaderBytes + bytes));
  if (base == nullptr) {  // the old block stays as it was
    if (bytes > old) winkernel::ReleaseBytes(bytes - old);
    return nullptr;
  }
  if (bytes < old) winkernel::ReleaseBytes(old - bytes);
  return Stamp(base, bytes);
}

void RtFree(void* block) {
  if (block == nullptr) return;
  BlockHeader header = HeaderOf(block);
  if (header.mark != kLiveMark) return;  // not ours: leave it alone
  header.mark = 0;
  memcpy(BaseOf(block), &header, sizeof header);
  winkernel::ReleaseBytes(header.size);
  free(BaseOf(block));
}

size_t RtSize(const void* block) {
  if (block == nullptr) return 0;
  BlockHeader header = HeaderOf(const_cast<void*>(block));
  return header.mark == kLiveMark ? header.size : 0;
}

}  // extern "C"
