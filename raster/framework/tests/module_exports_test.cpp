// The built pcximport and bmpimport modules as the host sees them: only
// their entries are exported, DllMain accepts every reason, and Import fills
// the progress record with the module's own format text.
#include <gtest/gtest.h>

#include <string>

#include "raster/tests/support/import_run.h"
#include "raster/tests/support/fixtures.h"
#include "module/module.h"
#include "testsupport/temp_dir.h"

using namespace rastertest;

namespace {

// The calling convention must match the one DllMain is exported with; on 32-bit x86 a mismatch
// would unbalance the stack.
typedef BOOL(__attribute__((stdcall)) * EntryProc)(HINSTANCE, DWORD, void*);

TEST(RasterModules, ExportOnlyTheirEntries) {
  for (const char* name : {"pcximport", "bmpimport"}) {
    SCOPED_TRACE(name);
    HMODULE module = LoadLibraryA(ModulePath(name).c_str());
    ASSERT_NE(module, nullptr) << StandInLastLoadError();
    for (const char* entry : {"Import", "DllMain"}) EXPECT_NE(GetProcAddress(module, entry), nullptr) << entry;
    for (const char* hidden : {"FilterInit", "FilterRun", "FilterPrefs", "MapFilterResult", "ImportPcx", "ImportBmp",
                               "ImportRaster", "gRasterInstance"})
      EXPECT_EQ(GetProcAddress(module, hidden), nullptr) << hidden;
    auto entry = reinterpret_cast<EntryProc>(GetProcAddress(module, "DllMain"));
    ASSERT_NE(entry, nullptr);
    // The four values are the standard reasons: process detach, process attach, thread attach and
    // thread detach. They are called directly, on top of any call made by loading.
    for (DWORD reason : {0u, 1u, 2u, 3u}) EXPECT_EQ(entry(module, reason, nullptr), TRUE) << reason;
    FreeLibrary(module);
  }
}

TEST(RasterModules, ProgressRecordNamesTheFormat) {
  testsupport::TempDir dir;
  PcxSpec spec;
  spec.xMax = 1;
  spec.yMax = 0;
  spec.bytesPerLine = 2;
  std::vector<uint8_t> pcx = PcxHeader(spec);
  // Both bytes are below 0xC0, so the decoder takes each as a literal and neither starts a run.
  Append(&pcx, {1, 2});
  BmpSpec bmpSpec;
  bmpSpec.tableEntries = 256;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("a.pcx"), pcx));
  // Four bytes are the shortest non-empty DIB line: DibStride(8, 1), for example, gives (8 + 31) /
  // 32 * 4 = 4.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("a.bmp"), BmpFile(bmpSpec, {1, 0, 0, 0})));
  const struct {
    const char* module;
    const char* file;
    const char* format;
  } kCases[] = {{"pcximport", "a.pcx", "ZSoft\xAE Paintbrush files (*.pcx)"},
                {"bmpimport", "a.bmp", "DIB/BMP Bitmap File Format"}};
  for (const auto& c : kCases) {
    // Runs through the built module, so the texts checked are those its own Import passes on, not
    // a filter made for the test.
    const ImportRun run = RunModule(c.module, dir.File(c.file));
    ASSERT_EQ(run.code, 0) << c.module;
    EXPECT_EQ(run.formatName, c.format);
    EXPECT_NE(run.noticeText.find("Copyright"), std::string::npos);
  }
}

}  // namespace
