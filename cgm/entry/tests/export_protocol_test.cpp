// The host's protocol: selectors, the begin step's failures, the handle
// contract, the end step, and what the file holds afterwards.
#include <gtest/gtest.h>
#include <string.h>

#include "cgm/encoder/export_context.h"
#include "cgm/entry/exports.h"
#include "cgm/tests/support/export_run.h"
#include "gdi/gdi.h"
#include "testsupport/temp_dir.h"
#include "user/user.h"

namespace {

using namespace cgmtest;

// Zeroing matters: a zero openFileHandle closes nothing, a zero refuseBegin lets the begin step
// proceed, and a zero filterContext means no export has begun.
DrawingExportBlock Block(int32_t selector) {
  DrawingExportBlock block;
  memset(&block, 0, sizeof block);
  block.selector = selector;
  return block;
}

TEST(CgmExportProtocol, VersionAndQueryAnswerAsTheHostExpects) {
  DrawingExportBlock version = Block(DRAW_SEL_VERSION);
  Export(&version);
  // The version request leaves the selector as it was, so the 1 seen here is the request's own
  // number.
  EXPECT_EQ(version.selector, 1);
  EXPECT_EQ(version.reply, 2);

  // The code is cut to 16 bits before the lookup: 0x10000 + 3001 is 68537, which becomes 3001 and
  // is answered 0.
  struct Query {
    int32_t code;
    int16_t reply;
  } queries[] = {{0, 0},    {1, 0},    {4, 0},    {500, 0},  {501, 0},    {1000, 0}, {1001, 0},
                 {3001, 0}, {2000, 9}, {2001, 9}, {3000, 9}, {-1, 9},     {5, 9},    {0x10000 + 3001, 0}};
  for (const Query& q : queries) {
    DrawingExportBlock block = Block(DRAW_SEL_QUERY);
    // A query carries the code it asks about in objectClass.
    block.objectClass = q.code;
    Export(&block);
    EXPECT_EQ(block.selector, 0) << q.code;
    EXPECT_EQ(block.reply, q.reply) << q.code;
  }
  for (int32_t acknowledged : {2, 3, 4, 500, 3000}) {
    DrawingExportBlock block = Block(acknowledged);
    Export(&block);
    EXPECT_EQ(block.selector, 0) << acknowledged;
  }
  // 1000 and 1001 get a yes from the query above, yet as selectors they fall to the default
  // branch, which sets 1.
  for (int32_t refused : {1000, 1001, 0, 7, -5}) {
    DrawingExportBlock block = Block(refused);
    Export(&block);
    EXPECT_EQ(block.selector, 1) << refused;
  }
}

// With filterContext at 0 the end step returns before it touches the context or the measuring
// window.
TEST(CgmExportProtocol, EndWithoutBeginDoesNothing) {
  DrawingExportBlock block = Block(DRAW_SEL_END);
  EXPECT_EQ(static_cast<int16_t>(Export(&block)), 0);
  EXPECT_EQ(block.selector, 0);
}

// A begin step that is refused or cannot open its file leaves nothing
// that a later object or end step could write into or close.
TEST(CgmExportProtocol, FailedBeginsLeaveNothingToWriteOrClose) {
  testsupport::TempDir dir;
  const int windows = StandInLiveWindows();

  // The host's own file, which nothing may touch.
  const std::string hostPath = dir.File("host.bin");
  // The blocks below carry openFileHandle 0, so this handle must survive both cases.
  const HFILE hostFile = _lcreat(hostPath.c_str(), 0);
  ASSERT_NE(hostFile, HFILE_ERROR);

  // The two failures are reported differently: a refusal sets reply to 8 and leaves the selector
  // 0, while a failed open leaves reply 0 and sets the selector to 1.
  struct Case {
    const char* name;
    bool refuse;
    std::string dest;
    int16_t reply;
    int32_t selector;
  } cases[] = {
      {"refused", true, dir.File("refused.cgm"), 8, 0},
      {"unopenable", false, dir.File("missing/dir/out.cgm"), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingExportBlock block = Block(DRAW_SEL_BEGIN);
    block.refuseBegin = c.refuse;
    memcpy(block.destPath, c.dest.c_str(), c.dest.size() + 1);
    EXPECT_EQ(static_cast<int16_t>(Export(&block)), 0);
    EXPECT_EQ(block.reply, c.reply);
    EXPECT_EQ(block.selector, c.selector);
    // The context outlives a failed begin, so the host still has to send the end step to free it.
    EXPECT_NE(block.filterContext, 0u);

    block.selector = DRAW_SEL_OBJECT;
    block.objectClass = OBJ_RECTANGLE;
    // The context exists but headerWritten is still 0, so the object step answers 4 without
    // converting anything.
    EXPECT_EQ(static_cast<int16_t>(Export(&block)), 4);
    block.selector = DRAW_SEL_END;
    EXPECT_EQ(static_cast<int16_t>(Export(&block)), 0);
    EXPECT_EQ(block.filterContext, 0u);
    EXPECT_FALSE(testsupport::FileExists(c.dest) && !testsupport::ReadFileBytes(c.dest).empty());
  }
  // The host's handle still works: nobody closed or wrote it.
  EXPECT_EQ(_hwrite(hostFile, "ok", 2), 2);
  EXPECT_EQ(_lclose(hostFile), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(hostPath).size(), 2u);
  // Both begins returned before the measuring window was made, so the count has not moved.
  EXPECT_EQ(StandInLiveWindows(), windows);
}

// The low byte of openFileHandle is the host's handle, closed by the begin
// step when it is above 0.
TEST(CgmExportProtocol, BeginClosesTheHandleInTheLowByte) {
  testsupport::TempDir dir;
  enum Form { ZERO, HIGH_BYTE_ONLY, HIGH_BITS_AND_HANDLE };
  for (Form form : {ZERO, HIGH_BYTE_ONLY, HIGH_BITS_AND_HANDLE}) {
    SCOPED_TRACE(form);
    const HFILE held = _lcreat(dir.File("held.cgm").c_str(), 0);
    ASSERT_NE(held, HFILE_ERROR);
    // The handle has to fit in the low byte, or the mask in the begin step would cut it to another
    // number.
    ASSERT_LT(held, 256);
    // The three values mask to 0, 0 and held, so only the last should close the file.
    const int32_t value = form == ZERO ? 0 : form == HIGH_BYTE_ONLY ? 256 : (0x300 | held);
    const std::string dest = dir.File("out.cgm");
    DrawingExportBlock block = Block(DRAW_SEL_BEGIN);
    block.openFileHandle = value;
    block.boundsRight = drawhost::Fixed(100);
    block.boundsBottom = drawhost::Fixed(100);
    memcpy(block.destPath, dest.c_str(), dest.size() + 1);
    Export(&block);
    ASSERT_EQ(block.selector, 0);
    // The export ends before the probe below. Its own file may have been given the number just
    // freed, and while open it would make held look open too.
    block.selector = DRAW_SEL_END;
    EXPECT_EQ(static_cast<int16_t>(Export(&block)), 0);
    // Seeking by 0 from the current position moves nothing and fails on a closed handle, so it
    // serves as a test for openness.
    const bool stillOpen = _llseek(held, 0, 1) >= 0;
    EXPECT_EQ(stillOpen, form != HIGH_BITS_AND_HANDLE);
    if (stillOpen) _lclose(held);
  }
}

TEST(CgmExportProtocol, ALongerExistingFileIsReplacedWhole) {
  testsupport::TempDir dir;
  const std::string path = dir.File("old.cgm");
  // If the old content were not cut off, the file would stay 100000 bytes long and fail the size
  // check below.
  ASSERT_TRUE(testsupport::WriteFileBytes(path, std::vector<uint8_t>(100000, 0xAB)));
  const ExportResult result = ExportDrawing(MakeDrawing(100, 100), path);
  ASSERT_TRUE(result.run.Succeeded());
  ASSERT_TRUE(result.walk.ok) << result.walk.error;
  EXPECT_LT(result.bytes.size(), 1000u);
}

// Status 2 covers both a class with no row in the table and a row whose converter is null; status
// 0 with no output comes from classes that are accepted but draw nothing.
TEST(CgmExportProtocol, ObjectClassesThatWriteNothingOrAreNotConverted) {
  testsupport::TempDir dir;
  struct Case {
    int32_t objectClass;
    int16_t status;
  } cases[] = {{12, 0}, {14, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {2000, 0}, {1000, 2}, {17, 2}, {0, 2}, {-3, 2}};
  Drawing drawing = MakeDrawing(100, 100);
  for (const Case& c : cases) drawing.objects.push_back(MakeObject(c.objectClass, 0, 0, 10, 10, {1, 2, 3, 4}));
  const ExportResult result = ExportDrawing(drawing, dir.File("nothing.cgm"));
  ASSERT_TRUE(result.walk.ok) << result.walk.error;
  // The loop below indexes the statuses by case, so a size mismatch has to stop the test here.
  ASSERT_EQ(result.run.objectStatuses.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(result.run.objectStatuses[i], cases[i].status) << i;
  EXPECT_TRUE(BodyElements(result.walk).empty());
}

// The window class stays registered after the first export, so the second begin must make its
// window although registering the class again fails.
TEST(CgmExportProtocol, TwoExportsInOneModuleBothWork) {
  testsupport::TempDir dir;
  const int windows = StandInLiveWindows();
  for (int i = 0; i < 2; ++i) {
    Drawing drawing = MakeDrawing(100, 50, {MakeObject(OBJ_RECTANGLE, 10, 10, 20, 20)});
    const ExportResult result = ExportDrawing(drawing, dir.File("twice" + std::to_string(i) + ".cgm"));
    EXPECT_TRUE(result.run.Succeeded());
    ASSERT_TRUE(result.walk.ok) << result.walk.error;
    // Class 4, element 11 is the CGM rectangle, expected once for the one object.
    EXPECT_EQ(result.walk.Count(4, 11), 1u);
  }
  EXPECT_EQ(StandInLiveWindows(), windows);
}

TEST(CgmExportProtocol, AFullLengthDestinationPathIsUsedWhole) {
  testsupport::TempDir dir;
  std::string path = dir.path() + "/";
  // The filler makes the total 255: after a 20-character prefix come 231 letters and the 4 of the
  // extension.
  path += std::string(255 - path.size() - 4, 'p') + ".cgm";
  ASSERT_EQ(path.size(), 255u);
  const ExportResult result = ExportDrawing(MakeDrawing(10, 10), path);
  EXPECT_TRUE(result.run.Succeeded());
  EXPECT_TRUE(result.walk.ok) << result.walk.error;
}

// A full disk: the header cannot be written, the begin step says so, and
// the end step releases everything without a trailer.
TEST(CgmExportProtocol, AFullDiskFailsTheBeginWithTheWriteStatus) {
  if (!testsupport::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DrawingExportBlock block = Block(DRAW_SEL_BEGIN);
  strcpy(block.destPath, "/dev/full");
  // The header writer's status comes back unchanged, with reply 4 beside it. The device opens
  // normally and fails only when written to.
  EXPECT_EQ(static_cast<int16_t>(Export(&block)), -20);
  EXPECT_EQ(block.reply, 4);
  block.selector = DRAW_SEL_END;
  // The end step succeeds because headerWritten stayed 0, so no trailer is attempted on the full
  // device.
  EXPECT_EQ(static_cast<int16_t>(Export(&block)), 0);
}

// WM_CLOSE reaches the default handling, which destroys the window: a
// procedure that swallowed it would leave the window standing.
TEST(CgmExportProtocol, WndProcPassesMessagesOn) {
  EXPECT_EQ(WndProc(nullptr, WM_NULL, 0, 0), DefWindowProcA(nullptr, WM_NULL, 0, 0));
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WndProc;
  windowClass.lpszClassName = "CgmWndProcTest";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "CgmWndProcTest", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  WndProc(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  if (IsWindow(window)) DestroyWindow(window);
  // A class can be unregistered only once its windows are gone, hence the cleanup before this
  // call.
  UnregisterClassA("CgmWndProcTest", nullptr);
}

// Memory running out at each allocation of the begin step, and in an
// object step: the host is told, and the end step releases what exists.
TEST(CgmExportProtocol, MemoryRunningOutIsReportedAndNothingLeaks) {
  testsupport::TempDir dir;
  const size_t baseline = StandInMemoryInUse();
  // Each allowance covers exactly the allocations before the one meant to fail. The file is opened
  // after the context but before the tables, so it exists in the last two cases only.
  struct Case {
    const char* name;
    size_t allowance;  // bytes the begin step may allocate
    int16_t status, reply;
    bool fileMade;
  } cases[] = {
      {"no context", 0, 8, 0, false},
      {"no directory", sizeof(ExportContext), 0, 8, true},
      {"no font table", sizeof(ExportContext) + kElementRows * sizeof(ElementRow), 0, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".cgm");
    DrawingExportBlock block = Block(DRAW_SEL_BEGIN);
    memcpy(block.destPath, path.c_str(), path.size() + 1);
    StandInSetMemoryLimit(StandInMemoryInUse() + c.allowance);
    EXPECT_EQ(static_cast<int16_t>(Export(&block)), c.status);
    // Lifting the limit here means the later steps fail for want of a header and not for want of
    // memory.
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(block.reply, c.reply);
    EXPECT_EQ(testsupport::FileExists(path), c.fileMade);
    block.selector = DRAW_SEL_OBJECT;
    block.objectClass = OBJ_RECTANGLE;
    EXPECT_EQ(static_cast<int16_t>(Export(&block)), 4);
    block.selector = DRAW_SEL_END;
    EXPECT_EQ(static_cast<int16_t>(Export(&block)), 0);
    // No trailer was written after a header that never was.
    EXPECT_TRUE(testsupport::ReadFileBytes(path).empty());
    // The end step has to free whatever the begin step managed to allocate, whichever allocation
    // failed.
    EXPECT_EQ(StandInMemoryInUse(), baseline);
  }

  // An object whose point list cannot be allocated: status 3, and the
  // metafile still ends properly.
  const std::string path = dir.File("object.cgm");
  DrawingExportBlock block = Block(DRAW_SEL_BEGIN);
  memcpy(block.destPath, path.c_str(), path.size() + 1);
  block.boundsRight = drawhost::Fixed(100);
  block.boundsBottom = drawhost::Fixed(100);
  Export(&block);
  ASSERT_EQ(block.reply, 0);
  const drawhost::Bytes data = drawhost::PlainPolyData(true, false, {{0, 0}, {50, 0}, {25, 40}});
  // The block passes the point data as a global memory handle. The test owns it and frees it after
  // the end step.
  HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE, data.size());
  memcpy(GlobalLock(record), data.data(), data.size());
  GlobalUnlock(record);
  block.selector = DRAW_SEL_OBJECT;
  block.objectClass = OBJ_POLYGON;
  // These fields held the picture's bounds for the begin step and now hold the object's own.
  block.boundsRight = drawhost::Fixed(50);
  block.boundsBottom = drawhost::Fixed(40);
  block.objectData = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
  // The limit equals what is already in use, so the next allocation fails.
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(static_cast<int16_t>(Export(&block)), 3);
  StandInSetMemoryLimit(SIZE_MAX);
  // Each request resets the selector to 0, so it must be set again before the same block is sent.
  // The retry shows that the failure did not spoil the export.
  block.selector = DRAW_SEL_OBJECT;
  EXPECT_EQ(static_cast<int16_t>(Export(&block)), 0);
  block.selector = DRAW_SEL_END;
  EXPECT_EQ(static_cast<int16_t>(Export(&block)), 0);
  GlobalFree(record);
  const cgmtest::CgmWalk walk = cgmtest::WalkCgm(testsupport::ReadFileBytes(path));
  ASSERT_TRUE(walk.ok) << walk.error;
  // Class 4, element 7 is the CGM polygon. One is found after two attempts, so the failed attempt
  // left none in the file.
  EXPECT_EQ(walk.Count(4, 7), 1u);
  EXPECT_EQ(StandInMemoryInUse(), baseline);
}

}  // namespace
