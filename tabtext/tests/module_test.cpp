// The built texttrans as the host loads it: its exports, its entry, and the
// texts it carries.
#include <gtest/gtest.h>

#include <string>

#include "module/module.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"

namespace {

std::string ModulePath() { return testsupport::BuildDir() + "/lib/texttrans.so"; }

TEST(TexttransModule, ExportsItsEntriesOnly) {
  SKIP_WITHOUT_TOOL("nm");
  std::string symbols;
  ASSERT_TRUE(
      testsupport::RunToolCollecting({"nm", "-D", "--defined-only", "--format=just-symbols", ModulePath()}, &symbols)
          .ok());
  // nm sorts its names alphabetically, so the expected text is in that order; comparing it whole
  // makes one extra export fail the test.
  EXPECT_EQ(symbols, "DllMain\nExport\nImport\nModuleResources\n");
}

TEST(TexttransModule, CarriesItsTexts) {
  HMODULE module = LoadLibraryA(ModulePath().c_str());
  ASSERT_NE(module, nullptr) << StandInLastLoadError();
  const struct {
    UINT id;
    const char* text;
  } texts[] = {{2, " Vers 1.0"}, {32, "VRAI"}, {33, "FAUX"}};
  for (const auto& t : texts) {
    // LoadStringA returns the number of characters copied, so a missing text shows as 0 with its
    // id printed.
    char buffer[64];
    EXPECT_GT(LoadStringA(module, t.id, buffer, sizeof buffer), 0) << t.id;
    EXPECT_STREQ(buffer, t.text);
  }
  typedef BOOL(__attribute__((stdcall)) * EntryProc)(HINSTANCE, DWORD, void*);
  // The entry is called by hand with the four standard reasons: process detach, process attach,
  // thread attach and thread detach. The typedef must carry stdcall, or caller and callee would
  // disagree about who clears the arguments on 32-bit x86.
  auto entry = reinterpret_cast<EntryProc>(GetProcAddress(module, "DllMain"));
  ASSERT_NE(entry, nullptr);
  for (DWORD reason : {0u, 1u, 2u, 3u}) EXPECT_EQ(entry(module, reason, nullptr), TRUE) << reason;
  FreeLibrary(module);
}

}  // namespace
