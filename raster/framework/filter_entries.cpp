// The framework entries behind Import: the filter context, the (empty)
// preferences step and the run of the reader under the wait cursor.
#include <string.h>

#include "raster/framework/raster_framework.h"
#include "user/user.h"

int16_t FilterInit(const RasterFilter& filter, int32_t, int32_t, HGLOBAL* context, int32_t) {
  if (context == nullptr) return 0;
  if (*context == nullptr) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, filter.contextBytes);
    if (block == nullptr) return 0;
    if (GlobalLock(block) == nullptr) {
      GlobalFree(block);
      return 0;
    }
    GlobalUnlock(block);
    *context = block;
  }
  // The defaults: every field zero, also for a context the caller kept.
  void* fields = GlobalLock(*context);
  if (fields == nullptr) return 0;
  memset(fields, 0, filter.contextBytes);
  GlobalUnlock(*context);
  return 2;
}

int16_t FilterPrefs(uint32_t, uint32_t, HGLOBAL, int32_t) { return 0; }

int32_t FilterRun(const RasterFilter& filter, HDC referenceDC, SourceFileRecord* source, PictureResult* picture,
                  HGLOBAL context) {
  if (context == nullptr) return filter.nullContextCode;
  auto* header = static_cast<FilterContextHeader*>(GlobalLock(context));
  if (header == nullptr) return RASTER_ERR_LOCK;
  header->source = source;
  header->picture = picture;
  header->referenceDC = referenceDC;
  picture->metafile = nullptr;

  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  const int16_t code = filter.readImage(header);
  ShowCursor(FALSE);
  SetCursor(previous);
  GlobalUnlock(context);
  return code;
}
