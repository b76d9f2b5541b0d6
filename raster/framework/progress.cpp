// The progress steps a reader sends during its run, and the screen's
// resolution both readers fall back on.
#include "raster/framework/raster_framework.h"
#include "user/user.h"

int16_t CallProgress(FilterContextHeader* context, int16_t step) {
  if (context->progressProc == nullptr) return 0;
  return context->progressProc(context->progressRecord, step);
}

int16_t ScreenUnitsPerInch() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 0;
  const int previousMode = SetMapMode(screen, MM_LOENGLISH);
  POINT inch = {100, 100};
  LPtoDP(screen, &inch, 1);
  // The screen's context is shared: leave it as it was found.
  if (previousMode != 0) SetMapMode(screen, previousMode);
  ReleaseDC(nullptr, screen);
  return static_cast<int16_t>(inch.x);
}
