/*
 * Loads two small shared modules and reads the test program's own table to check the Windows-style
 * module calls: finding and reading resources, copying strings, looking up exports and handles,
 * and reporting failed loads. The fixture class loads the main module when a test object is built,
 * and LoadedModule releases it when that object goes, so a test starts with its own load. Expected
 * bytes and ids mirror the tables compiled into the fixture modules and must change together with
 * them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "module/module.h"
#include "module/resource_table.h"

// The test program's own table, found through GetModuleHandleA(0).
namespace {
// Id 1 does not occur in the fixture module's table, so text found under it can only come from the
// program.
const ResourceEntry kProgramResources[] = {
    RESOURCE_STRING(1, LANG_EN_US, "program text"),
};
}  // namespace
MODULE_RESOURCES(kProgramResources)

namespace {

// Without BUILD_DIR the path is taken from the current directory, as in ./tests/module_fixture.so.
std::string FixturePath(const char* name) {
  const char* dir = std::getenv("BUILD_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/tests/" + name;
}

// Owns one loaded module for a test.
struct LoadedModule {
  // A failed load leaves handle null instead of stopping the test, so users assert on it before
  // going on.
  explicit LoadedModule(const std::string& path) : handle(LoadLibraryA(path.c_str())) {}
  ~LoadedModule() {
    if (handle != nullptr) FreeLibrary(handle);
  }
  // A copy would free the same handle a second time in its destructor.
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  HMODULE handle;
};

// Takes the length from SizeofResource, not from a terminator, so zero bytes inside an entry are
// compared too. The caller checks found for null first.
std::string ResourceBytes(HMODULE module, HRSRC found) {
  const void* data = LockResource(LoadResource(module, found));
  return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

class FixtureModule : public ::testing::Test {
 protected:
  LoadedModule fixture{FixturePath("module_fixture.so")};
  // The member has already loaded the module by the time SetUp runs. The check sits here because
  // ASSERT macros need a void function, and a fatal failure in SetUp keeps the test body from
  // running.
  void SetUp() override { ASSERT_NE(fixture.handle, nullptr) << StandInLastLoadError(); }
};

TEST_F(FixtureModule, FindsResourcesByIdAndByNameIgnoringCase) {
  struct Case {
    const char* what;
    LPCSTR name;
    LPCSTR type;
    std::string bytes;
  };
  // The explicit lengths matter: built from the bare literal, the first string would end at its
  // second byte, the zero, and hold one byte instead of 8.
  const Case cases[] = {
      {"integer id", MAKEINTRESOURCEA(7), RT_RCDATA, std::string("\x07\x00seven\x00", 8)},
      {"same id, other type", MAKEINTRESOURCEA(7), RT_BITMAP, std::string("\x42\x4D\x00\x01", 4)},
      {"'#7' names id 7", "#7", RT_RCDATA, std::string("\x07\x00seven\x00", 8)},
      {"string name as declared", "ZephDesc", RT_RCDATA, "named\xFC"},
      {"string name in other case", "ZEPHDESC", RT_RCDATA, "named\xFC"},
      {"string type", "thing", "custom", std::string("\x42\x4D\x00\x01", 4)},
  };
  for (const Case& c : cases) {
    HRSRC found = FindResourceA(fixture.handle, c.name, c.type);
    // Stops at the first miss, so ResourceBytes is not handed a null entry.
    ASSERT_NE(found, nullptr) << c.what;
    EXPECT_EQ(ResourceBytes(fixture.handle, found), c.bytes) << c.what;
  }
}

TEST_F(FixtureModule, MissesGiveZero) {
  struct Case {
    const char* what;
    LPCSTR name;
    LPCSTR type;
  };
  // Most rows differ from a real entry in one respect, such as ZephDesc asked for under the bitmap
  // type, so a lookup that ignored type, length or kind of name would hit.
  const Case cases[] = {
      {"unknown id", MAKEINTRESOURCEA(8), RT_RCDATA},
      {"wrong type", "ZEPHDESC", RT_BITMAP},
      {"string '7' is not id 7", "7", RT_RCDATA},
      {"id is not a string name", MAKEINTRESOURCEA(7), "CUSTOM"},
      {"prefix of a name", "ZEPH", RT_RCDATA},
      {"null name", nullptr, RT_RCDATA},
      {"null type", "ZEPHDESC", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindResourceA(fixture.handle, c.name, c.type), nullptr) << c.what;
  EXPECT_EQ(LoadResource(fixture.handle, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(fixture.handle, nullptr), 0u);
}

TEST_F(FixtureModule, LoadStringCopiesWithinTheBuffer) {
  char buffer[32];
  // The result counts characters without the terminator: 12 for this text, though 13 bytes are
  // written.
  EXPECT_EQ(LoadStringA(fixture.handle, 101, buffer, sizeof buffer), 12);
  EXPECT_STREQ(buffer, "Hello, world");

  // Too small: cut to size - 1 characters, always terminated, nothing past it.
  std::memset(buffer, 'X', sizeof buffer);
  // Five characters and the terminator fill buffer[0] to buffer[5], so buffer[6] is the first byte
  // that must keep its X.
  EXPECT_EQ(LoadStringA(fixture.handle, 101, buffer, 6), 5);
  EXPECT_STREQ(buffer, "Hello");
  EXPECT_EQ(buffer[6], 'X');

  // Entry 102 exists but is empty, and gives the same 0 and empty text as an id that is missing.
  EXPECT_EQ(LoadStringA(fixture.handle, 102, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");

  // An entry without a terminator ends at its size.
  EXPECT_EQ(LoadStringA(fixture.handle, 103, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "abc");

  // The old text shows that a miss clears the buffer and does not merely return 0.
  std::strcpy(buffer, "stale");
  EXPECT_EQ(LoadStringA(fixture.handle, 999, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  // 0x10065 cut to 16 bits is 0x65, which is 101, an id that exists; a silent cut would return 12
  // here.
  EXPECT_EQ(LoadStringA(fixture.handle, 0x10065, buffer, sizeof buffer), 0) << "ids are 16-bit";

  // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
  buffer[0] = 'X';
  EXPECT_EQ(LoadStringA(fixture.handle, 101, buffer, 0), 0);
  EXPECT_EQ(buffer[0], 'X');
  EXPECT_EQ(LoadStringA(fixture.handle, 101, nullptr, 10), 0);
}

TEST_F(FixtureModule, ExportsAreFoundByName) {
  using Answer = int (*)();
  auto answer = reinterpret_cast<Answer>(GetProcAddress(fixture.handle, "FixtureAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(fixture.handle, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetProcAddress(fixture.handle, MAKEINTRESOURCEA(4)), nullptr) << "no ordinals";
}

TEST_F(FixtureModule, GetModuleHandleFindsOnlyLoadedModules) {
  // GetModuleHandleA adds no reference, so the handle is compared and not freed here.
  EXPECT_EQ(GetModuleHandleA(FixturePath("module_fixture.so").c_str()), fixture.handle);
  // Holds only while no other LoadedModule keeps the bare module loaded; the test that loads it
  // releases it at its end.
  EXPECT_EQ(GetModuleHandleA(FixturePath("module_fixture_bare.so").c_str()), nullptr);
}

TEST(ModuleResources, ATableIsTheModulesOwnNotADependencys) {
  // Loading this module also brings in the one that defines FixtureAnswer, whose table does hold
  // id 7 and string 101. A search that went on into dependencies would find them.
  LoadedModule bare(FixturePath("module_fixture_bare.so"));
  ASSERT_NE(bare.handle, nullptr) << StandInLastLoadError();
  EXPECT_EQ(FindResourceA(bare.handle, MAKEINTRESOURCEA(7), RT_RCDATA), nullptr);
  char buffer[16];
  EXPECT_EQ(LoadStringA(bare.handle, 101, buffer, sizeof buffer), 0);
  EXPECT_NE(GetProcAddress(bare.handle, "BareAnswer"), nullptr);
  // A plain dlsym on a handle searches its dependencies as well and would find this name; the call
  // must answer for the module's own exports.
  EXPECT_EQ(GetProcAddress(bare.handle, "FixtureAnswer"), nullptr);
}

TEST(ModuleResources, ProgramHandleReadsTheProgramsTable) {
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  char buffer[32];
  EXPECT_EQ(LoadStringA(program, 1, buffer, sizeof buffer), 12);
  EXPECT_STREQ(buffer, "program text");
  EXPECT_EQ(LoadStringA(nullptr, 1, buffer, sizeof buffer), 12) << "0 names the program";
}

TEST(ModuleResources, FailedLoadsSayWhy) {
  EXPECT_EQ(LoadLibraryA(FixturePath("no_such_module.so").c_str()), nullptr);
  // Read right after the failed load, before another load can replace the message.
  EXPECT_NE(std::string(StandInLastLoadError()).find("no_such_module.so"), std::string::npos);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(FreeLibrary(nullptr), FALSE);

  LoadedModule good(FixturePath("module_fixture.so"));
  ASSERT_NE(good.handle, nullptr);
  // A successful load must clear the message that the failures above left behind.
  EXPECT_STREQ(StandInLastLoadError(), "");
}

}  // namespace
