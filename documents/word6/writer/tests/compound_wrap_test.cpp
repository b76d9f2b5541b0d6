// `filterhost export --compound` wraps the flat file as the one stream of a
// compound file; read back by the compound reader the import uses, the
// stream must be the document's bytes at every size, past the FAT sectors
// the header alone can list (about 7 MB) too.
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "host/document/document_compound.h"
#include "documents/word6/quilmar/compound_file.h"

namespace {

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = 12345;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

TEST(CompoundWrap, TheStreamReadsBackAtEverySize) {
  // Small (padded to 4096), one FAT sector full, the header's 109 FAT
  // sectors exceeded, and more than one DIFAT sector.
  for (size_t size : {size_t{100}, size_t{4096}, size_t{64 * 1024}, size_t{109 * 128 * 512 + 1},
                      size_t{20 * 1024 * 1024}}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> flat = Pattern(size);
    const std::vector<uint8_t> file = WrapAsCompoundFile(flat);
    std::vector<uint8_t> stream;
    ASSERT_EQ(ReadCompoundStream(file.data(), file.size(), "WordDocument", stream), CompoundResult::kOk);
    std::vector<uint8_t> expected = flat;
    if (expected.size() < 4096) expected.resize(4096);
    EXPECT_TRUE(stream == expected);
  }
}

}  // namespace
