// The temporary directory and GetTempFileNameA's exclusive creation.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "support/scratch.h"

namespace {

using kerneltest::EnvOverride;
using kerneltest::Exists;
using kerneltest::ScratchDir;

std::string TempPath() {
  char buffer[MAX_PATH];
  DWORD n = GetTempPathA(sizeof buffer, buffer);
  EXPECT_EQ(n, strlen(buffer));
  return buffer;
}

TEST(GetTempPath, FromTmpdirWithOneTrailingSlash) {
  struct Case {
    const char* tmpdir;
    const char* expected;
  };
  for (const Case& c : {Case{"/var/spool/x", "/var/spool/x/"}, Case{"/var/spool/x//", "/var/spool/x/"},
                        Case{nullptr, "/tmp/"}, Case{"", "/tmp/"}, Case{"/", "/"}}) {
    SCOPED_TRACE(c.expected);
    EnvOverride tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(TempPath(), c.expected);
  }
}

TEST(GetTempPath, TooSmallBufferReportsTheSizeNeeded) {
  EnvOverride tmpdir("TMPDIR", "/var/tmp");  // "/var/tmp/": 9 characters
  char buffer[16];
  memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(GetTempPathA(9, buffer), 10u);
  EXPECT_EQ(buffer[0], '#');  // untouched
  EXPECT_EQ(GetTempPathA(0, nullptr), 10u);
  EXPECT_EQ(GetTempPathA(10, buffer), 9u);
  EXPECT_STREQ(buffer, "/var/tmp/");
}

TEST(GetTempFileName, CreatesUniqueFilesExclusivelyWithMode0600) {
  ScratchDir dir;
  mode_t oldMask = umask(0);  // the mode must not depend on the umask
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    char name[MAX_PATH];
    UINT number = GetTempFileNameA(dir.path().c_str(), "pctx", 0, name);
    ASSERT_NE(number, 0u);
    ASSERT_LE(number, 0xFFFFu);
    char expected[MAX_PATH];
    snprintf(expected, sizeof expected, "%s/pct%04X.tmp", dir.path().c_str(), number);
    EXPECT_STREQ(name, expected);
    EXPECT_TRUE(names.insert(name).second);
    struct stat info;
    ASSERT_EQ(lstat(name, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
  }
  umask(oldMask);

  // A trailing '/' in the directory is not doubled; a null prefix is empty.
  char name[MAX_PATH];
  UINT number = GetTempFileNameA((dir.path() + "/").c_str(), nullptr, 0, name);
  char expected[MAX_PATH];
  snprintf(expected, sizeof expected, "%s/%04X.tmp", dir.path().c_str(), number);
  EXPECT_STREQ(name, expected);
}

TEST(GetTempFileName, GivenNumberOnlyFormsTheName) {
  ScratchDir dir;
  char name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA(dir.path().c_str(), "DD", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::string(name), dir / "DD1A2B.tmp");
  EXPECT_FALSE(Exists(name));
  EXPECT_EQ(GetTempFileNameA(dir.path().c_str(), "abc", 0x12345, name), 0x12345u);
  EXPECT_EQ(std::string(name), dir / "abc2345.tmp");  // the low 16 bits
}

TEST(GetTempFileName, RefusesMissingDirectoriesAndLongNames) {
  ScratchDir dir;
  char name[MAX_PATH] = "untouched";
  EXPECT_EQ(GetTempFileNameA((dir / "missing").c_str(), "pct", 0, name), 0u);
  EXPECT_EQ(GetTempFileNameA("", "pct", 0, name), 0u);
  EXPECT_EQ(GetTempFileNameA(nullptr, "pct", 0, name), 0u);
  EXPECT_EQ(GetTempFileNameA(dir.path().c_str(), "pct", 0, nullptr), 0u);

  // dir + '/' + 3 + 8 + NUL: exactly MAX_PATH fits, one more does not.
  std::string longDir = "/" + std::string(MAX_PATH - 14, 'd');
  ASSERT_EQ(longDir.size() + 1 + 3 + 8 + 1, static_cast<size_t>(MAX_PATH));
  EXPECT_EQ(GetTempFileNameA(longDir.c_str(), "pct", 7, name), 7u);
  EXPECT_EQ(strlen(name), static_cast<size_t>(MAX_PATH - 1));
  EXPECT_EQ(GetTempFileNameA((longDir + "d").c_str(), "pct", 7, name), 0u);
}

TEST(GetTempFileName, NeverFollowsAPlantedLink) {
  ScratchDir dir;
  const std::string victim = dir / "victim";
  char name[MAX_PATH];
  // Links at every possible name: nothing may be created through them.
  for (unsigned n = 1; n <= 0xFFFF; ++n) {
    snprintf(name, sizeof name, "%s/pct%04X.tmp", dir.path().c_str(), n);
    ASSERT_EQ(symlink(victim.c_str(), name), 0);
  }
  EXPECT_EQ(GetTempFileNameA(dir.path().c_str(), "pct", 0, name), 0u);
  EXPECT_FALSE(Exists(victim));

  // One free name: that one is taken, as a plain file.
  const std::string freeName = dir / "pct1234.tmp";
  ASSERT_EQ(unlink(freeName.c_str()), 0);
  EXPECT_EQ(GetTempFileNameA(dir.path().c_str(), "pct", 0, name), 0x1234u);
  EXPECT_EQ(std::string(name), freeName);
  struct stat info;
  ASSERT_EQ(lstat(name, &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_FALSE(Exists(victim));
}

// A file the signal cleanup cannot track would be left behind by a
// signal: it is not made. The cleanup holds absolute names, so a relative
// directory under a current directory close to the longest path is one.
TEST(GetTempFileName, AFileThatCannotBeTrackedIsNotMade) {
  ScratchDir dir;
  char start[PATH_MAX];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // Down to a current directory of PATH_MAX - 10 characters: "./pct" and
  // the number make its absolute name too long, the relative one is short.
  std::string here = dir.path();
  const size_t deepest = PATH_MAX - 10;
  while (here.size() < deepest) {
    const std::string step(std::min<size_t>(200, deepest - here.size() - 1), 'd');
    ASSERT_EQ(mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(chdir(step.c_str()), 0);
    here += "/" + step;
  }
  char name[MAX_PATH] = {};
  const UINT number = GetTempFileNameA(".", "pct", 0, name);
  struct stat info;
  const bool made = number != 0 && lstat(name, &info) == 0;
  if (made) DeleteFileA(name);
  ASSERT_EQ(chdir(start), 0);
  EXPECT_EQ(number, 0u);
  EXPECT_FALSE(made);
}

}  // namespace
