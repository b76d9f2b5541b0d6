// The line length both readers lay their DIBs out by.
#include "raster/framework/raster_framework.h"

uint32_t DibStride(uint32_t bitCount, int32_t width) {
  // Lines end on a 32-bit boundary.
  const uint64_t stride = (static_cast<uint64_t>(bitCount) * static_cast<uint32_t>(width) + 31) / 32 * 4;
  return stride > UINT32_MAX ? 0 : static_cast<uint32_t>(stride);
}
