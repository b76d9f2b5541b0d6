// File handles: _lopen/_lcreat semantics, the handle table, OpenFile modes.
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "support/scratch.h"

namespace {

using kerneltest::Exists;
using kerneltest::ReadFile;
using kerneltest::ScratchDir;
using kerneltest::WriteFile;

HANDLE AsHandle(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

TEST(LOpen, NeverCreatesOrTruncates) {
  ScratchDir dir;
  const std::string present = dir / "present.bin";
  WriteFile(present, "hello");
  // access & 3 chooses the mode; share bits above it do not matter.
  for (int access : {0, 1, 2, 0x109, 0x10A, 0x40}) {
    SCOPED_TRACE(access);
    const std::string missing = dir / ("missing" + std::to_string(access));
    EXPECT_EQ(_lopen(missing.c_str(), access), HFILE_ERROR);
    EXPECT_FALSE(Exists(missing));

    HFILE file = _lopen(present.c_str(), access);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadFile(present), "hello");
  }
  EXPECT_EQ(_lopen(present.c_str(), 3), HFILE_ERROR);  // no such mode
  EXPECT_EQ(_lopen(dir.path().c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
}

TEST(LOpen, AccessModeIsEnforced) {
  ScratchDir dir;
  const std::string path = dir / "data.bin";
  WriteFile(path, "abcdef");
  char buffer[8] = {};

  HFILE reader = _lopen(path.c_str(), OF_READ);
  EXPECT_EQ(_lwrite(reader, "x", 1), static_cast<UINT>(-1));
  EXPECT_EQ(_lread(reader, buffer, 3), 3u);
  _lclose(reader);

  HFILE writer = _lopen(path.c_str(), OF_WRITE);
  EXPECT_EQ(_lread(writer, buffer, 3), static_cast<UINT>(-1));
  EXPECT_EQ(_lwrite(writer, "XY", 2), 2u);
  _lclose(writer);
  EXPECT_EQ(ReadFile(path), "XYcdef");  // overwritten in place, tail kept
}

TEST(LCreat, CreatesOrTruncatesReadWrite) {
  ScratchDir dir;
  const std::string path = dir / "out.bin";
  WriteFile(path, "a much longer old content");
  mode_t oldMask = umask(022);
  HFILE file = _lcreat(path.c_str(), 0);
  umask(oldMask);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(_lwrite(file, "new", 3), 3u);
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  char back[4] = {};
  EXPECT_EQ(_lread(file, back, 3), 3u);  // the handle reads as well
  EXPECT_STREQ(back, "new");
  EXPECT_EQ(_lclose(file), 0);

  const std::string fresh = dir / "fresh.bin";
  oldMask = umask(022);
  file = _lcreat(fresh.c_str(), 0x300);
  umask(oldMask);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  struct stat info;
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  EXPECT_EQ(_lcreat((dir / "no/such/dir").c_str(), 0), HFILE_ERROR);
}

TEST(HandleTable, ValuesAreNeverZeroOr4096AndFit16Bits) {
  ScratchDir dir;
  const std::string path = dir / "f";
  WriteFile(path, "x");
  // Some handles stay open while the table is walked round more than once.
  std::vector<HFILE> held;
  for (int i = 0; i < 5; ++i) held.push_back(_lopen(path.c_str(), OF_READ));
  for (int i = 0; i < 70000; ++i) {
    HFILE file = _lopen(path.c_str(), OF_READ);
    ASSERT_GT(file, 0);
    ASSERT_NE(file, 4096);
    ASSERT_LE(file, 0x7FFF);
    for (HFILE other : held) ASSERT_NE(file, other);
    ASSERT_EQ(_lclose(file), 0);
  }
  for (HFILE file : held) EXPECT_EQ(_lclose(file), 0);
}

TEST(HandleTable, StaleAndForeignHandlesFailCleanly) {
  ScratchDir dir;
  const std::string path = dir / "f";
  WriteFile(path, "content");
  HFILE file = _lopen(path.c_str(), OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  ASSERT_EQ(_lclose(file), 0);
  // The next open does not get the handle just closed.
  HFILE next = _lopen(path.c_str(), OF_READ);
  EXPECT_NE(next, file);

  char buffer[4];
  for (HFILE bad : {file, 0, -1, 4096, 0x8000, 0x7FFFFFFF}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(_lread(bad, buffer, 4), static_cast<UINT>(-1));
    EXPECT_EQ(_lwrite(bad, "x", 1), static_cast<UINT>(-1));
    EXPECT_EQ(_hwrite(bad, "x", 1), -1);
    EXPECT_EQ(_llseek(bad, 0, 0), -1);
    EXPECT_EQ(GetFileSize(AsHandle(bad), nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(_lclose(bad), HFILE_ERROR);
  }
  EXPECT_EQ(_lclose(next), 0);
  EXPECT_EQ(ReadFile(path), "content");
}

TEST(FileCalls, SeekReadWriteRoundTrip) {
  ScratchDir dir;
  HFILE file = _lcreat((dir / "rt.bin").c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  std::string data(70000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  EXPECT_EQ(_hwrite(file, data.data(), static_cast<LONG>(data.size())), 70000);
  EXPECT_EQ(_hwrite(file, data.data(), -1), -1);

  EXPECT_EQ(_llseek(file, 0, 1), 70000);
  EXPECT_EQ(_llseek(file, -100, 2), 69900);
  EXPECT_EQ(_llseek(file, 50, 1), 69950);
  EXPECT_EQ(_llseek(file, -1, 0), -1);  // before the start: refused, position kept
  EXPECT_EQ(_llseek(file, 0, 1), 69950);
  EXPECT_EQ(_llseek(file, 0, 3), -1);   // no such origin

  char buffer[200];
  EXPECT_EQ(_lread(file, buffer, 0), 0u);
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 50u);  // short at the end
  EXPECT_EQ(std::string(buffer, 50), data.substr(69950));
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u);

  EXPECT_EQ(_llseek(file, 1000, 0), 1000);
  EXPECT_EQ(_lwrite(file, "HELLO", 5), 5u);
  EXPECT_EQ(_lwrite(file, "ignored", 0), 0u);  // writes nothing, cuts nothing
  EXPECT_EQ(GetFileSize(AsHandle(file), nullptr), 70000u);
  EXPECT_EQ(_llseek(file, 998, 0), 998);
  EXPECT_EQ(_lread(file, buffer, 9), 9u);
  EXPECT_EQ(std::string(buffer + 2, 5), "HELLO");

  // Seeking past the end and writing leaves a zero-filled gap.
  EXPECT_EQ(_llseek(file, 10, 2), 70010);
  EXPECT_EQ(_lwrite(file, "Z", 1), 1u);
  DWORD high = 0xFFFF;
  EXPECT_EQ(GetFileSize(AsHandle(file), &high), 70011u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(_lclose(file), 0);
}

// Writes gather in the handle's buffer; every call that looks at the file
// through the handle finds them in place, at the right position.
TEST(FileCalls, GatheredWritesAreInPlaceForEveryCallOnTheHandle) {
  ScratchDir dir;
  const std::string path = dir / "gathered.bin";
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "hello", 5), 5u);
  EXPECT_EQ(_llseek(file, 0, 1), 5);  // where the handle stands, bytes gathered or not
  EXPECT_EQ(GetFileSize(AsHandle(file), nullptr), 5u);
  EXPECT_EQ(_lwrite(file, " world", 6), 6u);
  EXPECT_EQ(_llseek(file, 6, 0), 6);
  char buffer[16] = {};
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  EXPECT_EQ(_lwrite(file, "J", 1), 1u);  // over the first byte, gathered again
  EXPECT_EQ(_lread(file, buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "ello");
  EXPECT_EQ(_lwrite(file, "!", 1), 1u);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(ReadFile(path), "Jello!world");
  // No space stays claimed past the end once the handle is closed.
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_LE(info.st_blocks * 512, 64 * 1024);
}

TEST(FileCallsDeathTest, TheProcessEndWritesWhatIsGathered) {
  ScratchDir dir;
  const std::string path = dir / "at-exit.bin";
  EXPECT_EXIT(
      {
        HFILE file = _lcreat(path.c_str(), 0);
        if (file == HFILE_ERROR || _lwrite(file, "kept", 4) != 4u) abort();
        exit(0);  // the handle is never closed
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(path), "kept");
}

// The largest file the process may write, for as long as the object lives;
// past it a write comes back short and then fails, as on a full disk.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, handler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  sighandler_t handler_ = SIG_DFL;
  bool ok_ = false;
};

// A full disk fails the write that meets it, as it did before writes were
// gathered, never only the close that callers may not check.
TEST(FileCalls, AFullDiskFailsTheWriteItself) {
  ScratchDir dir;
  const std::string path = dir / "full.bin";
  {
    FileSizeCap cap(6);
    ASSERT_TRUE(cap.ok());
    HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "abcd", 4), 4u);
    EXPECT_EQ(_lwrite(file, "efghij", 6), 2u);  // short: the disk took two bytes
    EXPECT_EQ(_lwrite(file, "k", 1), static_cast<UINT>(-1));
    EXPECT_EQ(_lclose(file), 0);
  }
  EXPECT_EQ(ReadFile(path), "abcdef");
}

// A file written bottom-up, as an image is spooled from its last row,
// seeking back before each: small rows gathered, large ones written
// directly. Every row lands in its place, no space stays claimed past the
// end, and a full disk still fails the write that meets it.
TEST(FileCalls, RowsWrittenBottomUpLandInPlace) {
  ScratchDir dir;
  for (const size_t rowBytes : {size_t{48}, size_t{6000}}) {
    SCOPED_TRACE(rowBytes);
    const std::string path = dir / "bottom-up.bin";
    const int rows = 400;
    std::string expected(rowBytes * rows, '\0');
    HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    for (int row = rows - 1; row >= 0; --row) {
      const std::string bytes(rowBytes, static_cast<char>('A' + row % 26));
      expected.replace(row * rowBytes, rowBytes, bytes);
      ASSERT_EQ(_llseek(file, static_cast<LONG>(row * rowBytes), 0), static_cast<LONG>(row * rowBytes));
      ASSERT_EQ(_lwrite(file, bytes.data(), static_cast<UINT>(rowBytes)), rowBytes);
    }
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadFile(path), expected);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_LE(info.st_blocks * 512, static_cast<blkcnt_t>(expected.size() + 64 * 1024));
  }
  const std::string path = dir / "full-bottom-up.bin";
  {
    FileSizeCap cap(100);
    ASSERT_TRUE(cap.ok());
    HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_EQ(_llseek(file, 90, 0), 90);
    EXPECT_EQ(_lwrite(file, "0123456789", 10), 10u);  // up to the limit
    ASSERT_EQ(_llseek(file, 80, 0), 80);
    EXPECT_EQ(_lwrite(file, "abcdefghij", 10), 10u);  // below: room enough
    ASSERT_EQ(_llseek(file, 200, 0), 200);
    EXPECT_EQ(_lwrite(file, "z", 1), static_cast<UINT>(-1));  // past it: fails at once
    EXPECT_EQ(_lclose(file), 0);
  }
  EXPECT_EQ(ReadFile(path), std::string(80, '\0') + "abcdefghij0123456789");
}

// Space is claimed ahead a window at a time, however the rows come: the
// bottom-up writes above, traced, claim a few times, not once a row.
TEST(FileCalls, BottomUpRowsClaimSpaceAFewTimesNotOnceARow) {
  if (system("command -v strace > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  ScratchDir dir;
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  const std::string trace = dir / "trace", errors = dir / "errors";
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=fallocate -o '" + trace + "' '" +
                              self + "' --gtest_filter=FileCalls.RowsWrittenBottomUpLandInPlace > /dev/null 2> '" +
                              errors + "'";
  const int status = system(command.c_str());
  const std::string said = ReadFile(errors);
  // Where tracing is not allowed (a container without ptrace) strace says so.
  if (said.find("ptrace") != std::string::npos) GTEST_SKIP() << "strace cannot trace here: " << said;
  ASSERT_EQ(status, 0) << said;
  const std::string calls = ReadFile(trace);
  size_t count = 0;
  for (size_t at = calls.find("fallocate("); at != std::string::npos; at = calls.find("fallocate(", at + 1)) ++count;
  EXPECT_GT(count, 0u);   // the trace saw the writes at all
  EXPECT_LT(count, 40u);  // 400 rows of 48 bytes each claimed afresh before
}

TEST(OpenFile, ModesAndReports) {
  ScratchDir dir;
  const std::string path = dir / "target.txt";
  WriteFile(path, "old contents");
  OFSTRUCT info;
  int descriptors = kerneltest::OpenDescriptorCount();

  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_EXIST), 1);
  EXPECT_EQ(info.nErrCode, 0);
  EXPECT_STREQ(info.szPathName, path.c_str());
  EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(kerneltest::OpenDescriptorCount(), descriptors);  // nothing left open

  const std::string missing = dir / "missing.txt";
  EXPECT_EQ(OpenFile(missing.c_str(), &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 2);
  EXPECT_EQ(OpenFile(missing.c_str(), &info, OF_READ), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 2);
  EXPECT_FALSE(Exists(missing));
  EXPECT_EQ(OpenFile((dir / "none/x").c_str(), &info, OF_READ), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 3);

  HFILE file = OpenFile(path.c_str(), &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  char buffer[4] = {};
  EXPECT_EQ(_lread(file, buffer, 3), 3u);
  EXPECT_STREQ(buffer, "old");
  EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(-1));
  _lclose(file);

  file = OpenFile(path.c_str(), &info, OF_WRITE);  // opens, does not truncate
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "NEW", 3), 3u);
  _lclose(file);
  EXPECT_EQ(ReadFile(path), "NEW contents");

  file = OpenFile(path.c_str(), &info, OF_CREATE | OF_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(GetFileSize(AsHandle(file), nullptr), 0u);
  _lclose(file);

  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_DELETE), 1);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 2);
  EXPECT_EQ(kerneltest::OpenDescriptorCount(), descriptors);
}

TEST(OpenFile, LongPathIsCopiedBounded) {
  ScratchDir dir;
  std::string path = dir.path() + "/" + std::string(150, 'n');
  WriteFile(path, "x");
  OFSTRUCT info;
  memset(&info, 0x55, sizeof info);
  HFILE file = OpenFile(path.c_str(), &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_EQ(strlen(info.szPathName), sizeof info.szPathName - 1);
  EXPECT_EQ(path.compare(0, sizeof info.szPathName - 1, info.szPathName), 0);
  EXPECT_EQ(OpenFile(nullptr, &info, OF_READ), HFILE_ERROR);
}

TEST(DeleteFile, FilesOnly) {
  ScratchDir dir;
  const std::string path = dir / "gone";
  WriteFile(path, "x");
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(DeleteFileA(dir.path().c_str()));
  EXPECT_TRUE(Exists(dir.path()));
  EXPECT_FALSE(DeleteFileA(nullptr));
}

}  // namespace
