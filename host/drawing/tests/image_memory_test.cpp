// How much memory the host takes to turn an image file into its raster
// record: this program counts the bytes it has allocated, at their peak,
// through its own operator new (the lists the reading and the record use).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "host/drawing/drawing_netpbm.h"
#include "testsupport/temp_dir.h"

namespace {

std::atomic<size_t> live{0}, peak{0};

void* Allocate(size_t size) {
  // The size goes before the block, so that delete can take it off.
  void* block = malloc(size + 16);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  const size_t now = live += size;
  size_t seen = peak;
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(block) + 16;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - 16;
  live -= *static_cast<size_t*>(block);
  free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Release(pointer); }

namespace {

// A colour image is held at 4 bytes a pixel in its record, a third more
// than its file: the file, its samples and the record must not all be held
// at once, nor the record twice, or a large image passes three times its
// size before the export holds its own copy of the record.
TEST(ImageMemory, ColourImagePeak) {
  const int width = 1000, height = 1000;
  std::string file = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < width * height * 3; ++i) file += static_cast<char>(i * 7);
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("c.ppm"), std::vector<uint8_t>(file.begin(), file.end())));
  const size_t before = live;
  peak = before;
  int32_t objectClass = 0;
  size_t recordSize;
  {
    drawhost::NetpbmImage image;
    std::string why;
    ASSERT_TRUE(drawhost::ReadNetpbm(dir.File("c.ppm"), &image, &why)) << why;
    const drawhost::Bytes record = drawhost::RasterRecordFor(image, &objectClass);
    recordSize = record.size();
  }
  EXPECT_EQ(objectClass, OBJ_PIXMAP);
  EXPECT_GT(recordSize, static_cast<size_t>(4 * width * height));
  const double used = static_cast<double>(peak - before) / static_cast<double>(file.size());
  EXPECT_LE(used, 2.5);
}

}  // namespace
