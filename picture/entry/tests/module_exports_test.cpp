// The built wmffilter module as the host sees it: its exports found by name
// and called through stdcall pointers, callbacks included.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "hostif/graphics_blocks.h"
#include "kernel/kernel.h"
#include "module/module.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"

namespace ts = testsupport;

namespace {

// The pointer types must carry stdcall because the callee then pops the arguments; on 32-bit x86 a
// plain cdecl pointer would leave the stack unbalanced after each call.
typedef int16_t(__attribute__((stdcall)) * ConvertProc)(const void*, const void*, FilterOptions*);
typedef BOOL(__attribute__((stdcall)) * EntryProc)(HINSTANCE, DWORD, void*);

// Falls back to the current directory when BUILD_DIR is unset, so the module is then looked for in
// ./lib.
std::string ModulePath() {
  const char* dir = getenv("BUILD_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/lib/wmffilter.so";
}

class WmffilterModule : public ::testing::Test {
 protected:
  // Loads the module afresh for each test. A failed assertion here skips the test body but not
  // TearDown, which is why that one checks for null before freeing.
  void SetUp() override {
    module_ = LoadLibraryA(ModulePath().c_str());
    ASSERT_NE(module_, nullptr) << StandInLastLoadError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // The cast is unchecked: Proc must match the export's real signature and calling convention. A
  // missing export comes back as null, so callers assert before calling.
  template <typename Proc>
  Proc Find(const char* name) {
    return reinterpret_cast<Proc>(GetProcAddress(module_, name));
  }
  HMODULE module_ = nullptr;
};

TEST_F(WmffilterModule, ExportsEveryEntryByName) {
  for (const char* name : {"Import", "Export", "ZRNSavePICT", "ZRNExportFilter", "ZRNImportFilter", "DLLEntryPoint"})
    EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  // Only the entries: the converter's own functions stay inside.
  for (const char* name : {"ReadWmf", "WritePict", "ParsePictOptions", "gOptions"})
    EXPECT_EQ(GetProcAddress(module_, name), nullptr) << name;
  auto entry = Find<EntryProc>("DLLEntryPoint");
  ASSERT_NE(entry, nullptr);
  // Process attach, thread attach, thread detach and process detach, in the order a loader would
  // send them.
  for (DWORD reason : {1u, 2u, 3u, 0u}) EXPECT_EQ(entry(module_, reason, nullptr), TRUE) << reason;
}

// Starts at -1, which no percentage equals, so a hook that is never called cannot pass for one
// that reported 0.
int32_t gLastProgress = -1;
int16_t __attribute__((stdcall)) RememberProgress(uint32_t value) {
  gLastProgress = static_cast<int32_t>(value);
  return 0;
}

TEST_F(WmffilterModule, ConvertsThroughItsExports) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ts::WmfBuilder wmf;
  wmf.placeable = true;
  wmf.frame = {0, 0, 720, 540, 72};
  ts::AddWords(wmf, 0x041B, {100, 200, 10, 20});
  const std::string source = dir.File("in.wmf"), destination = dir.File("out.pct");
  ASSERT_TRUE(ts::WriteFileBytes(source, ts::BuildWmf(wmf)));
  ASSERT_TRUE(ts::WriteFileBytes(destination, {}));

  auto save = Find<ConvertProc>("ZRNSavePICT");
  ASSERT_NE(save, nullptr);
  FilterOptions options;
  memset(&options, 0, sizeof options);
  // The options record holds the hook as a 32-bit value, so the function's address must fit in 32
  // bits.
  options.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&RememberProgress));
  strcpy(options.optionText, "-v");
  EXPECT_EQ(save(source.c_str(), destination.c_str(), &options), 0);
  EXPECT_EQ(gLastProgress, 100);
  const std::vector<uint8_t> pict = ts::ReadFileBytes(destination);
  // Guards the later pict.size() - 512, which would wrap around for a shorter file.
  ASSERT_GT(pict.size(), 512u);

  auto import = Find<GraphicsImportProc>("Import");
  ASSERT_NE(import, nullptr);
  GraphicsImportBlock block;
  memset(&block, 0, sizeof block);
  block.selector = 1;
  block.hostFileHandle = -1;
  strcpy(block.sourcePath, source.c_str());
  EXPECT_EQ(import(&block), 0);
  HGLOBAL memory = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(block.resultHandle));
  ASSERT_NE(memory, nullptr);
  // The memory block holds the picture without the file's 512-byte preamble: a 2,000-byte file
  // means a 1,488-byte block.
  EXPECT_EQ(GlobalSize(memory), pict.size() - 512);
  // The block belongs to the caller after the import; GlobalFree answers null on success.
  EXPECT_EQ(GlobalFree(memory), nullptr);

  // Export refuses an empty destination path before it converts anything.
  auto exportProc = Find<GraphicsExportProc>("Export");
  ASSERT_NE(exportProc, nullptr);
  GraphicsExportBlock exportBlock;
  // Zeroing also leaves the destination path empty, which is what provokes the refusal below.
  memset(&exportBlock, 0, sizeof exportBlock);
  exportBlock.selector = 1;
  exportBlock.hostFileHandle = -1;
  // Points past the preamble into pict, which must stay alive and unresized during the call.
  exportBlock.pictData = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pict.data() + 512));
  exportBlock.pictLength = static_cast<int32_t>(pict.size() - 512);
  EXPECT_EQ(exportProc(&exportBlock), ERR_OPEN_OUTPUT);
  EXPECT_EQ(exportBlock.resultCode, ERR_OPEN_OUTPUT);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

}  // namespace
