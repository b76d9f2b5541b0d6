// WinExec: an argument list reaches the program unchanged, with no shell
// between, and the call returns only once the program has exited.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kernel/kernel.h"

namespace {

std::string MakeDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/win_exec_XXXXXX";
  char* made = mkdtemp(pattern.data());
  return made != nullptr ? std::string(made) : std::string();
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

TEST(WinExec, PassesEveryCharacterOfAnArgumentAsItIs) {
  std::string dir = MakeDir();
  ASSERT_FALSE(dir.empty());
  // A shell would split this name, run the command substitution and pipe.
  std::string name = dir + "/a b;\"q\" '|' $(touch x) `y` |WordDocument";
  const char* const arguments[] = {"/usr/bin/touch", name.c_str(), nullptr};
  EXPECT_EQ(WinExec(arguments, SW_SHOW), 33u);
  // Already there: the call waited for the program.
  EXPECT_TRUE(Exists(name));
  EXPECT_FALSE(Exists(dir + "/x"));
  unlink(name.c_str());
  rmdir(dir.c_str());
}

TEST(WinExec, TellsFailureApartFromSuccess) {
  struct Case {
    const char* program;
    const char* argument;
    UINT result;
  } cases[] = {
      {"/bin/true", nullptr, 33},
      {"/bin/false", nullptr, 1},
      {"/nonexistent/program", nullptr, 2},
      {"true", nullptr, 2},  // no search along PATH: a path or nothing
  };
  for (const Case& c : cases) {
    const char* const arguments[] = {c.program, c.argument, nullptr};
    EXPECT_EQ(WinExec(arguments, SW_SHOW), c.result) << c.program;
  }
  EXPECT_EQ(WinExec(nullptr, SW_SHOW), 2u);
}

}  // namespace
