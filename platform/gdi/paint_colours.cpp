// Solid brushes and the text colour and background mode of a context, as
// the setup's progress bar paints with them.
#include <memory>

#include "gdi/gdi_objects.h"

namespace {

struct BrushObject : wingdi::GdiObject {
  explicit BrushObject(COLORREF brushColour) : GdiObject(wingdi::GdiObjectKind::Brush), colour(brushColour) {}
  COLORREF colour;
};

}  // namespace

extern "C" {

HBRUSH CreateSolidBrush(COLORREF colour) {
  return wingdi::RegisterGdiObject(std::make_unique<BrushObject>(colour & 0x00FFFFFFu));
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  wingdi::DeviceContext* context = wingdi::FindDeviceContext(dc);
  if (context == nullptr) return 0xFFFFFFFFu;  // CLR_INVALID
  COLORREF before = context->textColour;
  context->textColour = colour;
  return before;
}

int SetBkMode(HDC dc, int mode) {
  wingdi::DeviceContext* context = wingdi::FindDeviceContext(dc);
  if (context == nullptr || (mode != 1 && mode != 2)) return 0;
  int before = context->backgroundMode;
  context->backgroundMode = mode;
  return before;
}

}  // extern "C"
