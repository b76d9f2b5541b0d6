// GetVersion and GetModuleFileNameA.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "kernel/kernel.h"

namespace {

// Checks the settable Windows version and the path lookup of GetModuleFileNameA. The version is
// one value shared by the process, so the first test puts the default back before it ends. The
// second test compares the reported paths with what realpath makes of /proc/self/exe and of the
// library that holds GetVersion.
TEST(Version, DefaultsToWindows95AndCanBeSet) {
  DWORD version = GetVersion();
  EXPECT_EQ(version, WINDOWS_95_VERSION);
  EXPECT_EQ(version & 0xFF, 4u);         // major
  EXPECT_EQ((version >> 8) & 0xFF, 0u);  // minor
  StandInSetVersion(0x00000A03);         // 3.10
  EXPECT_EQ(GetVersion(), 0x00000A03u);
  StandInSetVersion(WINDOWS_95_VERSION);
}

std::string RealPath(const char* path) {
  char* full = realpath(path, nullptr);
  std::string result = full != nullptr ? full : "";
  free(full);
  return result;
}

TEST(ModuleFileName, TheProgramAndALoadedModule) {
  const std::string program = RealPath("/proc/self/exe");
  char buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  EXPECT_EQ(n, program.size());
  EXPECT_EQ(std::string(buffer), program);

  // Bounded: cut to size - 1 characters and terminated.
  memset(buffer, '#', sizeof buffer);
  // Size 5 leaves room for 4 characters and the terminator, so index 5 must still hold its '#'.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 4u);
  EXPECT_EQ(std::string(buffer), program.substr(0, 4));
  EXPECT_EQ(buffer[5], '#');
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 0), 0u);

  // The kernel library itself, found through the loader's handle for it.
  Dl_info where;
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetVersion), &where), 0);
  // RTLD_NOLOAD gives a handle only if the library is already loaded; the reference it adds is
  // given back by dlclose.
  void* module = dlopen(where.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  n = GetModuleFileNameA(module, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n), RealPath(where.dli_fname));
  EXPECT_NE(std::string(buffer).find("libwinkernel.so"), std::string::npos);
  dlclose(module);

  void* self = dlopen(nullptr, RTLD_NOW);  // the program's own handle
  n = GetModuleFileNameA(self, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n), program);
  dlclose(self);
}

}  // namespace
