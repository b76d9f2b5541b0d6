// The word-processing blocks' layouts are pinned where they are declared;
// including them here has them checked in every build. What remains is the
// codes' values that travel in the blocks and a few fields' bytes in place.
#include <gtest/gtest.h>

#include <cstring>

#include "hostif/document_blocks.h"

namespace {

TEST(DocumentCodes, HaveTheHostsValues) {
  EXPECT_EQ(DOC_ERR_NO_MEMORY, 2);
  EXPECT_EQ(DOC_ERR_BAD_FILE, 12);
  EXPECT_EQ(DOC_IMPORT_CLOSE, 19);
  EXPECT_EQ(DOC_EXPORT_CLOSE, 19);
  EXPECT_EQ(DOC_TXT_PARAGRAPH_END, 13);
  EXPECT_EQ(DOC_CHAR_DOUBLE_UNDERLINE, 0x2000);
  EXPECT_EQ(DOC_STORY_MAIN, 8);
}

TEST(DocumentImportBlock, FieldsLandAtTheHostsOffsets) {
  DocumentImportBlock block;
  std::memset(&block, 0, sizeof block);
  block.charCount = 0x04030201;
  block.fileHandle = 0x0605;
  block.paperRect[3] = 0x0A090807;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
  EXPECT_EQ(bytes[8], 1);
  EXPECT_EQ(bytes[11], 4);
  EXPECT_EQ(bytes[12], 0);  // charCount is 4 bytes; +12 and +13 stay reserved
  EXPECT_EQ(bytes[14], 5);
  EXPECT_EQ(bytes[946], 7);
  EXPECT_EQ(bytes[949], 0x0A);
}

}  // namespace
