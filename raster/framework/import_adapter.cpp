// Import: the host's one-call raster import, run over the filter's context.
#include <string.h>

#include "raster/framework/raster_framework.h"

namespace {

uint32_t ToBlockValue(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

template <class T>
T FromBlockValue(uint32_t value) {
  return reinterpret_cast<T>(static_cast<uintptr_t>(value));
}

// Steps 0 and 101: their answers change nothing.
void SendOuterStep(ProgressProc progress, ImportProgressRecord* record, int16_t step) {
  if (progress != nullptr) progress(record, step);
}

// The reference context of the run: the host's, or an information context
// on the display made for this call and deleted when it goes.
class ReferenceContext {
 public:
  explicit ReferenceContext(uint32_t hostDC) : dc_(FromBlockValue<HDC>(hostDC)) {
    if (dc_ == nullptr) {
      dc_ = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
      created_ = dc_ != nullptr;
    }
  }
  ~ReferenceContext() {
    if (created_) DeleteDC(dc_);
  }
  ReferenceContext(const ReferenceContext&) = delete;
  ReferenceContext& operator=(const ReferenceContext&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  bool created_ = false;
};

// The path copied into the record; false when it does not fit (the block's
// field need not even hold a terminator).
bool CopySourcePath(const GraphicsImportBlock& block, SourceFileRecord* source) {
  const size_t length = strnlen(block.sourcePath, sizeof block.sourcePath);
  if (length >= sizeof source->path) return false;
  memcpy(source->path, block.sourcePath, length);
  source->path[length] = 0;
  return true;
}

}  // namespace

int32_t ImportRaster(GraphicsImportBlock* block, const RasterFilter& filter) {
  HGLOBAL context = nullptr;
  if (FilterInit(filter, 2, 0, &context, 0) == 0) {
    block->resultCode = GFX_ERR_INIT;
    return GFX_ERR_INIT;
  }
  if (filter.callsPrefs) FilterPrefs(block->prefsHookArg, block->hostRef, context, 0);

  SourceFileRecord source;
  memset(&source, 0, sizeof source);
  const bool pathFits = CopySourcePath(*block, &source);

  ReferenceContext referenceDC(block->referenceDC);

  ImportProgressRecord record;
  record.hostRef = block->hostRef;
  record.reserved = 0;
  record.sourcePath = block->sourcePath;
  record.formatName = filter.formatName;
  record.noticeText = filter.noticeText;
  block->progressRecord = ToBlockValue(&record);

  const ProgressProc progress = FromBlockValue<ProgressProc>(block->progressProc);
  if (auto* header = static_cast<FilterContextHeader*>(GlobalLock(context))) {
    header->progressProc = progress;
    header->progressRecord = &record;
    GlobalUnlock(context);
  }

  SendOuterStep(progress, &record, PROGRESS_BEFORE_RUN);
  PictureResult picture;
  memset(&picture, 0, sizeof picture);
  // A path longer than the record holds names no file this filter can open.
  int32_t code = pathFits ? FilterRun(filter, referenceDC.get(), &source, &picture, context) : RASTER_ERR_FORMAT;
  GlobalFree(context);
  // A success must hand over a picture.
  if (code == RASTER_OK && picture.metafile == nullptr) code = RASTER_ERR_DRAW;
  // A failed run hands back nothing: no metafile and a zero frame.
  if (code != RASTER_OK) {
    if (picture.metafile != nullptr) DeleteMetaFile(picture.metafile);
    memset(&picture, 0, sizeof picture);
  }
  SendOuterStep(progress, &record, PROGRESS_AFTER_RUN);

  block->resultCode = MapFilterResult(static_cast<int16_t>(code));
  block->resultHandle = ToBlockValue(picture.metafile);
  block->frameLeft = picture.left;
  block->frameTop = picture.top;
  block->frameRight = picture.right;
  block->frameBottom = picture.bottom;
  block->unitsPerInch = picture.unitsPerInch;
  return block->resultCode;
}
