// The memory budget that global memory and the run-time heap share, so that
// tests can make any allocation fail at a chosen point.
#include <stdint.h>

#include <atomic>

#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"

namespace {

std::atomic<size_t> gLimit{SIZE_MAX};
std::atomic<size_t> gInUse{0};

}  // namespace

namespace winkernel {

bool ReserveBytes(size_t bytes) {
  size_t inUse = gInUse.load();
  for (;;) {
    size_t limit = gLimit.load();
    if (inUse > limit || bytes > limit - inUse) return false;
    if (gInUse.compare_exchange_weak(inUse, inUse + bytes)) return true;
  }
}

void ReleaseBytes(size_t bytes) { gInUse.fetch_sub(bytes); }

size_t BytesAvailable() {
  size_t inUse = gInUse.load();
  size_t limit = gLimit.load();
  return inUse >= limit ? 0 : limit - inUse;
}

}  // namespace winkernel

extern "C" {

void StandInSetMemoryLimit(size_t bytes) { gLimit.store(bytes); }

size_t StandInMemoryInUse(void) { return gInUse.load(); }

}  // extern "C"
