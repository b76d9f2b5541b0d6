// The begin step: the context, the output file, the two tables, the
// metafile header and the hidden measuring window.
#include <string.h>

#include "cgm/converters/text_layout.h"
#include "cgm/encoder/element_directory.h"
#include "cgm/encoder/font_list.h"
#include "cgm/encoder/metafile_header.h"
#include "cgm/entry/context_lock.h"
#include "cgm/entry/exports.h"
#include "cgm/entry/steps.h"
#include "cgm/converters/coordinates.h"

namespace {

constexpr char kWindowClass[] = "CGMFLT";
constexpr char kMetafileName[] = "CGMFILE";
constexpr UINT kClassStyle = 8;  // CS_DBLCLKS

// Opens the destination empty, creating it anew when it cannot be opened.
HFILE OpenDestination(const DrawingExportBlock& block) {
  // The extra byte leaves room for a terminator.
  char path[sizeof block.destPath + 1];
  const size_t length = strnlen(block.destPath, sizeof block.destPath);
  // An empty path fails here, and so does a field filled to its last byte, since it holds no
  // terminator to copy.
  if (length == 0 || length == sizeof block.destPath) return HFILE_ERROR;
  memcpy(path, block.destPath, length + 1);
  HFILE file = _lcreat(path, 0);
  if (file == HFILE_ERROR) {
    DeleteFileA(path);
    file = _lcreat(path, 0);
  }
  return file;
}

void CreateMeasuringWindow() {
  WNDCLASSA windowClass = {};
  windowClass.style = kClassStyle;
  windowClass.lpfnWndProc = WndProc;
  windowClass.hInstance = gModuleInstance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClass;
  // A class left registered by an earlier export serves again.
  RegisterClassA(&windowClass);
  gMeasuringWindow = CreateWindowExA(0, kWindowClass, nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr,
                                     gModuleInstance, nullptr);
}

}  // namespace

int16_t BeginExport(DrawingExportBlock* block) {
  HGLOBAL handle = GlobalAlloc(GHND, sizeof(ExportContext));
  block->filterContext = HandleToBlock(handle);
  // The handle is stored before this test, so on failure the block holds 0 and EndExport returns
  // at once. The code goes out as the status here; later memory failures put it in reply and
  // return CGM_OK.
  if (handle == nullptr) return DRAW_REPLY_NO_MEMORY;
  LockedContext lock(block->filterContext);
  ExportContext* c = lock.get();
  if (c == nullptr) return DRAW_REPLY_NO_MEMORY;
  // A refusal comes before the host's handle is closed or a file is made. The context stays
  // allocated for EndExport to free.
  if (block->refuseBegin != 0) {
    block->reply = DRAW_REPLY_NO_MEMORY;
    return CGM_OK;
  }
  // The host's handle on the destination is in the low byte.
  const HFILE hostHandle = block->openFileHandle & 0xFF;
  // A value of 0x305 gives handle 5 and closes it; 256 gives 0 and closes nothing.
  if (hostHandle > 0) _lclose(hostHandle);
  const HFILE file = OpenDestination(*block);
  if (file == HFILE_ERROR) {
    // DispatchSelector set the selector to 0, so 1 tells the host that the open failed; reply is
    // left alone.
    block->selector = 1;
    return CGM_OK;
  }
  c->fileHandle = static_cast<int16_t>(file);
  // From here on EndExport closes the file, even if a later allocation fails.
  c->fileOpen = 1;
  c->pictureLeft = FixedToInt(block->boundsLeft);
  c->pictureTop = FixedToInt(block->boundsTop);
  c->pictureRight = FixedToInt(block->boundsRight);
  c->pictureBottom = FixedToInt(block->boundsBottom);

  c->elementDirectoryHandle = GlobalAlloc(GHND, kElementRows * sizeof(ElementRow));
  if (c->elementDirectoryHandle == nullptr) {
    block->reply = DRAW_REPLY_NO_MEMORY;
    return CGM_OK;
  }
  c->fontTableHandle = GlobalAlloc(GMEM_MOVEABLE, kFontSlots * kFontSlotSize);
  if (c->fontTableHandle == nullptr) {
    block->reply = DRAW_REPLY_NO_MEMORY;
    return CGM_OK;
  }
  // The fill calls below need the table pointers, which only LockTables sets.
  if (!lock.LockTables()) {
    block->reply = DRAW_REPLY_NO_MEMORY;
    return CGM_OK;
  }
  FillElementDirectory(c->elementDirectory);
  FillFontTable(c->fontTable);
  c->nextPatternIndex = kFirstPatternIndex;
  if (int16_t status = WriteMetafileHeader(*c, kMetafileName)) {
    block->reply = DRAW_REPLY_WRITE_FAILED;
    return status;
  }
  // ExportObject and the trailer both depend on this flag, so it is set only after the header
  // succeeded.
  c->headerWritten = 1;
  // Made last, so a begin that fails leaves no window behind.
  CreateMeasuringWindow();
  return CGM_OK;
}
