// The file wrappers on the host's handle: 0, FILE_ERR_IO or FILE_ERR_SHORT,
// with the counts each failure promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "tabtext/text_file.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_dir.h"

namespace {

namespace ts = testsupport;

// A handle on a fresh file holding `bytes`, opened with `access`.
HFILE OpenWith(const ts::TempDir& dir, const std::string& bytes, int access) {
  const std::string path = dir.File("f.txt");
  if (!ts::WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()))) return HFILE_ERROR;
  return _lopen(path.c_str(), access);
}

TEST(TextFile, SizeAndReads) {
  ts::TempDir dir;
  const HFILE file = OpenWith(dir, "hello", OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  uint32_t size = 99;
  EXPECT_EQ(TextFileSize(static_cast<int16_t>(file), &size), 0);
  EXPECT_EQ(size, 5u);

  char buffer[16] = {};
  uint32_t count = 3;
  EXPECT_EQ(TextFileRead(static_cast<int16_t>(file), buffer, &count), 0);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::string(buffer, 3), "hel");
  count = 10;  // two bytes left: a short read with the count read
  EXPECT_EQ(TextFileRead(static_cast<int16_t>(file), buffer, &count), FILE_ERR_SHORT);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::string(buffer, 2), "lo");
  count = 10;
  EXPECT_EQ(TextFileRead(static_cast<int16_t>(file), buffer, &count), FILE_ERR_SHORT);
  EXPECT_EQ(count, 0u);
  _lclose(file);

  // A handle that cannot read, and one that names nothing.
  const HFILE writeOnly = OpenWith(dir, "x", OF_WRITE);
  ASSERT_NE(writeOnly, HFILE_ERROR);
  count = 4;
  EXPECT_EQ(TextFileRead(static_cast<int16_t>(writeOnly), buffer, &count), FILE_ERR_IO);
  EXPECT_EQ(count, 0u);
  _lclose(writeOnly);
  size = 99;
  EXPECT_EQ(TextFileSize(0x7FF0, &size), FILE_ERR_IO);
  EXPECT_EQ(size, 0u);
}

TEST(TextFile, Writes) {
  ts::TempDir dir;
  // A disk with room for six bytes, full from the start as the file is
  // opened: a short write gives the count not written, the next one fails.
  int16_t firstWrite, shortWrite, failedWrite;
  uint32_t firstLeft, left, count;
  {
    ts::FileSizeLimit limit(6);
    ASSERT_TRUE(limit.ok());
    const HFILE file = OpenWith(dir, "", OF_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    count = 4;
    firstWrite = TextFileWrite(static_cast<int16_t>(file), "abcd", &count);
    firstLeft = count;
    count = 5;
    shortWrite = TextFileWrite(static_cast<int16_t>(file), "efghi", &count);
    left = count;
    count = 1;
    failedWrite = TextFileWrite(static_cast<int16_t>(file), "j", &count);
    _lclose(file);
  }
  EXPECT_EQ(firstWrite, 0);
  EXPECT_EQ(firstLeft, 0u);  // nothing left unwritten
  EXPECT_EQ(shortWrite, FILE_ERR_SHORT);
  EXPECT_EQ(left, 3u);
  EXPECT_EQ(failedWrite, FILE_ERR_IO);
  EXPECT_EQ(count, 0u);
  const std::vector<uint8_t> bytes = ts::ReadFileBytes(dir.File("f.txt"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
}

}  // namespace
