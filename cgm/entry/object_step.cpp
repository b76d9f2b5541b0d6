// The object step: one drawing object through the converter its class
// names, and the end step: the trailer, the file closed, everything freed.
#include "cgm/converters/converters.h"
#include "cgm/converters/fill_patterns.h"
#include "cgm/converters/text_layout.h"
#include "cgm/encoder/file_io.h"
#include "cgm/encoder/metafile_header.h"
#include "cgm/entry/context_lock.h"
#include "cgm/entry/steps.h"

namespace {

typedef int16_t (*Converter)(const HostObject& object, ExportContext& context);

struct ObjectClassRow {
  int32_t objectClass;
  Converter convert;  // null: not converted (status 2)
};

constexpr ObjectClassRow kObjectClasses[] = {
    {OBJ_TEXT, ConvertText},
    {OBJ_LINE, ConvertLine},
    {OBJ_RECTANGLE, ConvertRectangle},
    {OBJ_ROUND_RECTANGLE, ConvertRoundRectangle},
    {OBJ_OVAL, ConvertOval},
    {OBJ_ARC, ConvertArc},
    {OBJ_FREEHAND, ConvertFreehandOrPolygon},
    {OBJ_POLYGON, ConvertFreehandOrPolygon},
    {OBJ_BITMAP, ConvertBitmap},
    {OBJ_NOTE, ConvertText},
    {OBJ_BEZIGON, ConvertBezigon},
    {OBJ_EPS, ConvertNothing},
    {OBJ_PIXMAP, ConvertPixmap},
    {OBJ_PICT, ConvertNothing},
    {OBJ_POINT, ConvertPoint},
    {OBJ_POINT_LIST_PAIR, ConvertPointListPair},
    {OBJ_BEGIN_CROP, nullptr},
    {OBJ_END_CROP, ConvertNothing},
    {OBJ_BEGIN_GROUP, ConvertNothing},
    {OBJ_END_GROUP, ConvertNothing},
    {OBJ_LAYER, ConvertNothing},
};

}  // namespace

int16_t ExportObject(DrawingExportBlock* block) {
  const ObjectClassRow* row = nullptr;
  for (const ObjectClassRow& candidate : kObjectClasses) {
    if (candidate.objectClass == block->objectClass) row = &candidate;
  }
  if (row == nullptr || row->convert == nullptr) return CGM_NOT_CONVERTED;
  LockedContext lock(block->filterContext);
  ExportContext* c = lock.get();
  // Without a begun metafile there is nowhere to write.
  if (c == nullptr || !c->headerWritten || !lock.LockTables()) return CGM_WRITE_FAILED;
  const HostObject object(*block);
  const int16_t status = row->convert(object, *c);
  // The object's elements reach the file within its step.
  if (FileFlush(*c) != CGM_OK && status == CGM_OK) return CGM_WRITE_FAILED;
  return status;
}

int16_t EndExport(DrawingExportBlock* block) {
  if (block->filterContext == 0) return CGM_OK;
  int16_t status = CGM_OK;
  HGLOBAL handle = HandleFromBlock(block->filterContext);
  {
    LockedContext lock(block->filterContext);
    ExportContext* c = lock.get();
    if (c == nullptr) return CGM_OK;
    // Only a metafile whose header was written gets its trailer, and only
    // a file this export opened is closed.
    if (c->headerWritten && lock.LockTables()) status = WriteMetafileTrailer(*c);
    if (c->fileOpen) _lclose(c->fileHandle);
    c->fileOpen = 0;
    ReleasePatterns(*c);
    if (c->patternsFilledSolid > 0) NotePatternsFilledSolid(c->patternsFilledSolid);
    HGLOBAL directory = c->elementDirectoryHandle, fonts = c->fontTableHandle;
    lock.Unlock();
    if (directory != nullptr) GlobalFree(directory);
    if (fonts != nullptr) GlobalFree(fonts);
  }
  GlobalFree(handle);
  block->filterContext = 0;
  ReleaseMeasuringContext();
  if (gMeasuringWindow != nullptr) {
    DestroyWindow(gMeasuringWindow);
    gMeasuringWindow = nullptr;
  }
  return status;
}
