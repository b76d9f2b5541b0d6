// Export as the host calls it: what reaches the PICT-to-metafile conversion
// (a temporary file holding the preamble and the host's picture), and what
// happens when that file cannot be had or written.
//
// The conversion is replaced here by a recorder: the program's own
// definition of ConvertPictToWmf is the one the linker takes.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/mman.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "hostif/graphics_blocks.h"
#include "kernel/kernel.h"
#include "picture/entry/entry_points.h"
#include "picture/entry/pict_to_wmf.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

// Holds what the last call of the conversion was given. Tests assign {} to it before calling
// Export, so calls counts the conversions made since that reset.
struct ConversionSeen {
  int calls = 0;
  std::string sourcePath;
  std::vector<uint8_t> sourceBytes;  // the temporary file as the conversion found it
  std::string destination;
  std::vector<uint8_t> options;
};

ConversionSeen gSeen;
// Resetting gSeen leaves this value alone, so a test that lets the conversion run has to set it
// first.
int16_t gConversionResult = 0;

}  // namespace

// The source file must be read during the call: by the time Export returns, the temporary
// directory is expected to be empty again. The options are copied as raw bytes, and a null pointer
// leaves the vector empty, which the comparison with a full block of zeros would catch.
int16_t ConvertPictToWmf(const void* source, const void* destination, FilterOptions* options) {
  ++gSeen.calls;
  gSeen.sourcePath = static_cast<const char*>(source);
  gSeen.sourceBytes = ts::ReadFileBytes(gSeen.sourcePath);
  gSeen.destination = static_cast<const char*>(destination);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(options);
  if (options != nullptr) gSeen.options.assign(bytes, bytes + sizeof *options);
  return gConversionResult;
}

namespace {

// The block stores only the picture's address, in 32 bits, so the vector must outlive each Export
// call made with the block.
GraphicsExportBlock ExportBlock(const std::vector<uint8_t>& picture, const std::string& destination) {
  GraphicsExportBlock block;
  // Filler other than zero shows whether Export really sets a field: a resultCode of 0 can't be
  // left over from here.
  memset(&block, 0xA5, sizeof block);
  block.hostFileHandle = -1;
  block.selector = 1;
  block.pictData = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(picture.data()));
  block.pictLength = static_cast<int32_t>(picture.size());
  memcpy(block.destPath, destination.c_str(), destination.size() + 1);
  return block;
}

// The pattern repeats every 251 bytes, which does not divide the chunk size. Byte 0 is 0 but byte
// 32768 is 213, so chunks that are swapped or written twice change the result.
std::vector<uint8_t> Picture(size_t length) {
  std::vector<uint8_t> picture(length);
  for (size_t i = 0; i < length; ++i) picture[i] = static_cast<uint8_t>(i * 7 % 251);
  return picture;
}

TEST(Export, ThePictureReachesTheConversionBehindItsPreamble) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string destination = dir.File("out.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(destination, {}));
  // 70000 bytes go out in chunks of 32768, 32768 and 4464.
  const std::vector<uint8_t> picture = Picture(70000);
  GraphicsExportBlock block = ExportBlock(picture, destination);
  // The destination was created above so that this open has a file to find.
  const HFILE hostHandle = _lopen(destination.c_str(), OF_READ);
  block.hostFileHandle = static_cast<int16_t>(hostHandle);

  // A success and a failure of the conversion must both come back unchanged, in the return value
  // and in the block.
  for (int16_t result : {0, 350}) {
    SCOPED_TRACE(result);
    gSeen = {};
    gConversionResult = result;
    EXPECT_EQ(Export(&block), result);
    EXPECT_EQ(block.resultCode, result);
    ASSERT_EQ(gSeen.calls, 1);
    EXPECT_EQ(gSeen.sourcePath.rfind(tmp.path() + "/pct", 0), 0u) << gSeen.sourcePath;
    // 70512 bytes in all: "PICT" with its terminating zero, zeros up to offset 512, then the
    // picture.
    std::vector<uint8_t> expected(512 + picture.size(), 0);
    memcpy(expected.data(), "PICT", 5);
    std::copy(picture.begin(), picture.end(), expected.begin() + 512);
    EXPECT_EQ(gSeen.sourceBytes.size(), expected.size());
    EXPECT_TRUE(gSeen.sourceBytes == expected);
    EXPECT_EQ(gSeen.destination, destination);
    EXPECT_EQ(gSeen.options, std::vector<uint8_t>(sizeof(FilterOptions), 0));
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
    EXPECT_EQ(_lclose(hostHandle), HFILE_ERROR) << "the host's handle is closed";
    // The first pass used up the handle, so the second runs without one.
    block.hostFileHandle = -1;
  }
}

TEST(Export, AnotherSelectorWritesNothing) {
  gSeen = {};
  const std::vector<uint8_t> picture = Picture(10);
  GraphicsExportBlock block = ExportBlock(picture, "/nowhere.wmf");
  block.selector = 2;
  // The whole block is compared afterwards, so even the filler in resultCode must stay.
  const GraphicsExportBlock before = block;
  EXPECT_EQ(Export(&block), 0);
  EXPECT_EQ(memcmp(&block, &before, sizeof block), 0);
  EXPECT_EQ(gSeen.calls, 0);
}

TEST(Export, NoConversionWithoutTheWholePicture) {
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  // The first chunk is readable, the second starts on a page that is not:
  // its write fails.
  const size_t readable = 32768, page = 4096;
  void* mapped = mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<uint8_t*>(mapped) + readable, page, PROT_NONE), 0);

  struct Case {
    const char* what;
    uint32_t data;
    int32_t length;
    std::string destination;
    int16_t code;
  };
  // With a length of 40000, the first 32768 bytes can be read and the remaining 7232 begin on the
  // protected page.
  const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mapped));
  const Case cases[] = {
      {"a chunk write fails", address, 40000, "/somewhere.wmf", ERR_TEMP_FILE},
      {"no picture address", 0, 100, "/somewhere.wmf", ERR_TEMP_FILE},
      {"empty destination path", address, 100, "", ERR_OPEN_OUTPUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSeen = {};
    // The empty vector is gone after this statement, so the address and length are replaced before
    // Export sees them.
    GraphicsExportBlock block = ExportBlock({}, c.destination);
    block.pictData = c.data;
    block.pictLength = c.length;
    EXPECT_EQ(Export(&block), c.code);
    EXPECT_EQ(block.resultCode, c.code);
    EXPECT_EQ(gSeen.calls, 0);
    // The failed chunk comes after a good one, so a partly written temporary file must be removed
    // too.
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }

  // A destination that fills its field with no terminator is no path.
  gSeen = {};
  GraphicsExportBlock unterminated = ExportBlock({}, "");
  memset(unterminated.destPath, 'a', sizeof unterminated.destPath);
  // The 100 bytes are readable, which leaves the path as the only reason to fail.
  unterminated.pictData = address;
  unterminated.pictLength = 100;
  EXPECT_EQ(Export(&unterminated), ERR_OPEN_OUTPUT);
  EXPECT_EQ(gSeen.calls, 0);
  munmap(mapped, readable + page);
}

TEST(Export, NoTemporaryFileIsAFailureOfItsOwn) {
  ts::PrivateTmpdir tmp;
  // The directory does not exist, so no temporary file can be created in it, while the picture
  // itself is readable.
  ts::PrivateTmpdir::Point(tmp.path() + "/absent");
  gSeen = {};
  const std::vector<uint8_t> picture = Picture(100);
  GraphicsExportBlock block = ExportBlock(picture, "/somewhere.wmf");
  EXPECT_EQ(Export(&block), ERR_TEMP_FILE);
  EXPECT_EQ(block.resultCode, ERR_TEMP_FILE);
  EXPECT_EQ(gSeen.calls, 0);
}

}  // namespace
