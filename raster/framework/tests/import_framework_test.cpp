// The framework around both readers: Import's protocol over the host's
// block (initialisation failure, progress steps and cancelling, the
// reference context, the result map), with readers made for the test and
// with the real PCX and BMP readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "raster/tests/support/import_run.h"
#include "raster/tests/support/oracle_images.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "user/user.h"

namespace ts = testsupport;
using namespace rastertest;

namespace {

// What the test reader does and what it saw.
struct FakeReader {
  // Returned only when step 50 is answered with 0; a cancelled run returns RASTER_ERR_CANCELLED
  // instead.
  int16_t code = RASTER_OK;
  bool makeMetafile = true;
  HDC seenDC = nullptr;
  std::string seenPath;
  HCURSOR seenCursor = nullptr;
  int seenCursorCount = 0;
  int runs = 0;
};
// Global because readImage is a plain function pointer with no argument for test state; tests set
// it before a run and read it afterwards.
FakeReader gFake;

// Records what the framework prepared, then sends step 50 as a real reader would. A non-zero
// answer leaves before any metafile is made; otherwise the picture is filled even when the code to
// return is a failure, so the framework's clean-up has something to delete.
int16_t RunFakeReader(FilterContextHeader* context) {
  ++gFake.runs;
  gFake.seenDC = context->referenceDC;
  gFake.seenPath = context->source->path;
  gFake.seenCursor = StandInCurrentCursor();
  gFake.seenCursorCount = StandInCursorCount();
  if (CallProgress(context, 50) != 0) return RASTER_ERR_CANCELLED;
  if (gFake.makeMetafile) {
    HDC dc = CreateMetaFileA(nullptr);
    context->picture->metafile = CloseMetaFile(dc);
    context->picture->right = 10;
    context->picture->bottom = 20;
    context->picture->unitsPerInch = 72;
  }
  return gFake.code;
}

// The context size must cover at least FilterContextHeader, since the framework writes its fields
// there before calling the reader. FilterPrefs is not called for this filter.
const RasterFilter kFake = {"Fake format", "Fake notice", 64, false, RASTER_ERR_NO_MEMORY, RunFakeReader};

class ImportFramework : public ::testing::Test {
 protected:
  void SetUp() override { gFake = FakeReader{}; }
  // Lifts the limit here too, so a test that ends early cannot starve the ones after it.
  void TearDown() override { StandInSetMemoryLimit(SIZE_MAX); }
};

TEST_F(ImportFramework, FailedInitialisationWritesOnlyTheResultCode) {
  GraphicsImportBlock block;
  // A non-zero fill makes a stray write visible, even one that stores zero.
  std::memset(&block, 0xA5, sizeof block);
  std::strcpy(block.sourcePath, "/nonexistent/image.pcx");
  GraphicsImportBlock before = block;
  // No memory at all for the filter context.
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(ImportRaster(&block, kFake), GFX_ERR_INIT);
  StandInSetMemoryLimit(SIZE_MAX);
  // The unary plus yields a temporary value, so the macro binds its reference to that and not to
  // the block's field.
  EXPECT_EQ(+block.resultCode, GFX_ERR_INIT);
  // Only the expected change is applied to the saved copy; comparing the whole blocks then proves
  // that no other byte was touched.
  before.resultCode = GFX_ERR_INIT;
  EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
  EXPECT_EQ(gFake.runs, 0);
}

TEST_F(ImportFramework, ProgressRecordCarriesTheHostsValues) {
  const ImportRun run = RunImport(kFake, "/some/picture.pcx");
  ASSERT_EQ(run.code, 0);
  // ImportRaster sends 0 and 101 around the run, and the reader sends 50 in between.
  EXPECT_EQ(run.steps, (std::vector<int>{0, 50, 101}));
  ASSERT_EQ(run.records.size(), 3u);
  for (const ImportProgressRecord& record : run.records) {
    EXPECT_EQ(+record.hostRef, 0x12345678u);
    EXPECT_EQ(+record.reserved, 0);
    EXPECT_STREQ(record.formatName, "Fake format");
    EXPECT_STREQ(record.noticeText, "Fake notice");
  }
  // The record was a local of ImportRaster and is gone by now, so the stored address is only
  // compared, never followed.
  EXPECT_NE(+run.block.progressRecord, 0u);
  EXPECT_EQ(gFake.seenPath, "/some/picture.pcx");
  EXPECT_EQ(run.right, 10);
  EXPECT_EQ(run.bottom, 20);
  EXPECT_EQ(run.unitsPerInch, 72);
  EXPECT_FALSE(run.metafile.empty());
}

// The record's sourcePath is the block's own field, not a copy.
int16_t __attribute__((stdcall)) CheckSourcePathIsTheBlocks(ImportProgressRecord* record, int16_t) {
  // Steps back from the path to the start of the block that would contain it. This finds the real
  // block only if sourcePath points into it; for a copy, the progressRecord compared below would
  // not match.
  const auto* block = reinterpret_cast<const GraphicsImportBlock*>(record->sourcePath -
                                                                   offsetof(GraphicsImportBlock, sourcePath));
  EXPECT_EQ(+block->progressRecord, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)));
  return 0;
}

TEST_F(ImportFramework, RecordPointsAtTheBlocksSourcePath) {
  GraphicsImportBlock block;
  std::memset(&block, 0, sizeof block);
  std::strcpy(block.sourcePath, "x.pcx");
  block.progressProc = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&CheckSourcePathIsTheBlocks));
  EXPECT_EQ(ImportRaster(&block, kFake), 0);
  // This test calls ImportRaster directly, and a successful run leaves the metafile to the caller,
  // so it is deleted here.
  DeleteMetaFile(reinterpret_cast<HMETAFILE>(static_cast<uintptr_t>(block.resultHandle)));
}

// With a null callback CallProgress answers 0, which the reader takes as permission to go on, so
// the run ends with a picture and no recorded steps.
TEST_F(ImportFramework, WithoutProgressProcTheRunCompletes) {
  ImportOptions options;
  options.progress = false;
  const ImportRun run = RunImport(kFake, "a.pcx", options);
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.steps.empty());
  EXPECT_FALSE(run.metafile.empty());
}

// Only the reader acts on an answer: SendOuterStep drops those to 0 and 101. Cancelling at 50
// gives RASTER_ERR_CANCELLED, which the map turns into GFX_ERR_CANCELLED, and step 101 is still
// sent because it follows the clean-up.
TEST_F(ImportFramework, CancelIsReportedAfterStep101AndHandsBackNothing) {
  struct Case {
    int cancelAt;
    int code;
  } const kCases[] = {
      {0, GFX_OK},                // step 0's answer changes nothing
      {101, GFX_OK},              // nor does step 101's
      {50, GFX_ERR_CANCELLED},
      {1000, GFX_ERR_CANCELLED},  // every step answered non-zero
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cancelAt);
    ImportOptions options;
    options.cancelAtStep = c.cancelAt;
    const ImportRun run = RunImport(kFake, "a.pcx", options);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.steps, (std::vector<int>{0, 50, 101}));
    if (c.code != GFX_OK) {
      EXPECT_EQ(run.handle, 0u);
      // The OR is zero only when all three values are zero.
      EXPECT_EQ(run.right | run.bottom | run.unitsPerInch, 0);
    }
    EXPECT_EQ(run.liveMetafilesAfter, 0);
  }
}

// ReferenceContext deletes only a context it created itself. The count of live contexts must
// therefore stay level both when it makes one and when the host supplies one.
TEST_F(ImportFramework, ReferenceContextIsTheHostsOrAnInformationContextDeletedAgain) {
  const ImportRun own = RunImport(kFake, "a.pcx");
  EXPECT_NE(gFake.seenDC, nullptr);
  EXPECT_EQ(own.liveContextsChange, 0);

  HDC hostDC = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  ImportOptions options;
  options.referenceDC = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hostDC));
  const ImportRun hosts = RunImport(kFake, "a.pcx", options);
  EXPECT_EQ(gFake.seenDC, hostDC);
  EXPECT_EQ(hosts.liveContextsChange, 0);
  EXPECT_EQ(GetDeviceCaps(hostDC, BITSPIXEL) != 0, true) << "the host's context is left alive";
  DeleteDC(hostDC);
}

// The reader takes its snapshot between the two ShowCursor calls, so it sees the count one higher;
// afterwards both the count and the previous cursor must be back.
TEST_F(ImportFramework, WaitCursorShowsDuringTheRunOnly) {
  const HCURSOR before = StandInCurrentCursor();
  const int countBefore = StandInCursorCount();
  RunImport(kFake, "a.pcx");
  EXPECT_EQ(gFake.seenCursor, LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(gFake.seenCursorCount, countBefore + 1);
  EXPECT_EQ(StandInCurrentCursor(), before);
  EXPECT_EQ(StandInCursorCount(), countBefore);
}

// Success with a null metafile becomes RASTER_ERR_DRAW and so GFX_ERR_MEMORY. Code 4242 matches no
// row and falls through to GFX_ERR_FILE. In the last two cases the metafile already made is
// deleted and the frame of 10 by 20 is zeroed.
TEST_F(ImportFramework, FailuresAreNeverReportedAsSuccess) {
  struct Case {
    int16_t readerCode;
    bool makeMetafile;
    int hostCode;
  } const kCases[] = {
      {RASTER_OK, false, GFX_ERR_MEMORY},      // success without a picture
      {4242, true, GFX_ERR_FILE},              // a code the map does not know
      {RASTER_ERR_DRAW, true, GFX_ERR_MEMORY}, // a metafile made before failing is not handed over
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.readerCode);
    // SetUp resets the fake once per test, not per case, so each case sets both fields.
    gFake.code = c.readerCode;
    gFake.makeMetafile = c.makeMetafile;
    const ImportRun run = RunImport(kFake, "a.pcx");
    EXPECT_EQ(run.code, c.hostCode);
    EXPECT_EQ(run.handle, 0u);
    EXPECT_EQ(run.right | run.bottom | run.unitsPerInch, 0);
    EXPECT_EQ(run.liveMetafilesAfter, 0);
  }
}

// The record's path holds 124 bytes with its terminator: 123 characters fit, 124 do not. The
// longer path skips FilterRun, so step 50 is missing and the reader's run count stays at 1.
TEST_F(ImportFramework, PathsLongerThanTheRecordFailCleanly) {
  const std::string fits(123, 'p');
  RunImport(kFake, fits);
  EXPECT_EQ(gFake.seenPath, fits);
  EXPECT_EQ(gFake.runs, 1);
  const ImportRun tooLong = RunImport(kFake, std::string(124, 'p'));
  EXPECT_EQ(tooLong.code, GFX_ERR_FILE);
  EXPECT_EQ(tooLong.steps, (std::vector<int>{0, 101}));
  EXPECT_EQ(gFake.runs, 1);
}

// The literal numbers pin the values themselves, so a changed constant shows up here. Code 0
// returns before the lookup; 5300 and -1 have no row and give 38, the general file error.
TEST(MapFilterResult, EveryRowAndAnUnknownCode) {
  const struct {
    int16_t internal;
    int16_t host;
  } kRows[] = {{0, 0},          {5301, 38},  {5309, 38},  {5307, 354}, {5310, 32767}, {5355, 32767},
               {5311, 64},      {5313, 64},  {5315, 64},  {5317, 321}, {5341, 352},   {5381, 999},
               {5382, 311},     {5300, 38},  {-1, 38}};
  for (const auto& row : kRows) EXPECT_EQ(MapFilterResult(row.internal), row.host) << row.internal;
}

// Each reader's steps, cancelled one at a time: the run ends with the
// cancel code, step 101 still follows, nothing is handed back and nothing
// is left allocated. bmpimport does not read the answer to step 6.
TEST(ReaderCancel, EveryStepOfBothReadersCancels) {
  SKIP_WITHOUT_TOOL("ppmtopcx");
  SKIP_WITHOUT_TOOL("ppmtobmp");
  ts::TempDir dir;
  ASSERT_TRUE(WritePpm(dir.File("source.ppm"), TrueColourImage(40, 30)));
  ASSERT_TOOL_RUNS({"ppmtopcx", "-quiet", "-24bit"}, dir.File("source.ppm"), dir.File("image.pcx"));
  ASSERT_TOOL_RUNS({"ppmtobmp", "-quiet", "-bpp", "24"}, dir.File("source.ppm"), dir.File("image.bmp"));
  for (const char* reader : {"pcx", "bmp"}) {
    SCOPED_TRACE(reader);
    const std::string path = dir.File(std::string("image.") + reader);
    // Taken before the uncancelled run as well, so memory left behind by that run would fail the
    // later comparisons.
    const size_t memoryBefore = StandInMemoryInUse();
    // The uncancelled run supplies the list of steps to cancel, so the test follows whatever steps
    // each reader sends.
    const ImportRun whole = RunImport(TestFilter(reader), path);
    ASSERT_EQ(whole.code, 0);
    ASSERT_GE(whole.steps.size(), 8u);
    // The first and last entries are steps 0 and 101, whose answers are ignored, so the loop
    // leaves them out.
    for (size_t i = 1; i + 1 < whole.steps.size(); ++i) {
      const int step = whole.steps[i];
      ImportOptions options;
      options.cancelAtStep = step;
      const ImportRun run = RunImport(TestFilter(reader), path, options);
      SCOPED_TRACE(step);
      if (std::string(reader) == "bmp" && step == 6) {
        EXPECT_EQ(run.code, 0);
        continue;
      }
      EXPECT_EQ(run.code, GFX_ERR_CANCELLED);
      EXPECT_EQ(run.handle, 0u);
      EXPECT_EQ(run.right | run.bottom | run.unitsPerInch, 0);
      ASSERT_FALSE(run.steps.empty());
      EXPECT_EQ(run.steps.back(), 101);
      // The run stopped at the first step that answered.
      const auto at = std::find(run.steps.begin(), run.steps.end(), step);
      ASSERT_NE(at, run.steps.end());
      // Exactly one entry may follow the cancelled step, and the check above makes it 101.
      // Cancelling at 50, for example, must end the list with 50, 101.
      EXPECT_EQ(at + 2, run.steps.end());
      EXPECT_EQ(run.liveMetafilesAfter, 0);
      EXPECT_EQ(run.memoryAfter, memoryBefore);
    }
  }
}

}  // namespace
