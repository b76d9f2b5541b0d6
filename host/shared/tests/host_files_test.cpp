// ReadWholeFile: the whole file, in both containers, held once at its own
// size (a large source must not sit in a buffer grown by doubling).
#include "host/shared/host_files.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks ReadWholeFile against bytes the tests produce themselves, through regular files and a
// pipe. Each test works in its own temporary directory, removed with its contents afterwards.
class ReadWholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hostfilesXXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so pattern holds the real directory name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const char* name, const std::string& bytes) const {
    const std::string path = (dir_ / name).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anyone reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  fs::path dir_;
};

TEST_F(ReadWholeFileTest, ReadsEveryByteIntoABufferOfTheFilesSize) {
  for (size_t length : {size_t{0}, size_t{1}, size_t{65536}, size_t{3 * 1000 * 1000 + 7}}) {
    SCOPED_TRACE(length);
    std::string content(length, '\0');
    // i * 31 alone repeats every 256 bytes; i / 977 shifts the pattern, so byte 0 is 0 but byte
    // 1024 is 1, and misplaced blocks show up.
    for (size_t i = 0; i < length; ++i) content[i] = static_cast<char>(i * 31 + i / 977);
    const std::string path = Write("data", content);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), &bytes));
    ASSERT_EQ(bytes.size(), length);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    EXPECT_EQ(bytes.capacity(), length);

    std::string text;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), &text));
    EXPECT_EQ(text, content);
  }
}

TEST_F(ReadWholeFileTest, PipeIsReadToItsEndAndAMissingFileFails) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string content(200000, 'p');
  // A separate process writes, since 200000 bytes overfill a default Linux pipe and would block a
  // lone process.
  if (fork() == 0) {
    (void)!write(ends[1], content.data(), content.size());
    _exit(0);
  }
  // While the parent holds a write end, the pipe never reports end of file.
  close(ends[1]);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(("/proc/self/fd/" + std::to_string(ends[0])).c_str(), &text));
  close(ends[0]);
  EXPECT_EQ(text, content);

  std::vector<uint8_t> bytes;
  EXPECT_FALSE(ReadWholeFile((dir_ / "missing").c_str(), &bytes));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
