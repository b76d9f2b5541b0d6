// The screen's format, GetDeviceCaps, information contexts, map modes and
// LPtoDP.
#include <strings.h>

#include "gdi/gdi_objects.h"
#include "gdi/metafile_recording.h"

namespace wingdi {
namespace {
ScreenFormat& MutableScreen() {
  static ScreenFormat screen;
  return screen;
}
}  // namespace

const ScreenFormat& Screen() { return MutableScreen(); }

}  // namespace wingdi

using namespace wingdi;

namespace {

// Device units per logical unit, as numerator and denominator, for the
// fixed map modes at the screen's resolution.
bool Scale(int mode, long* numerator, long* denominator) {
  const long dpi = Screen().dpi;
  switch (mode) {
    case MM_TEXT: *numerator = 1; *denominator = 1; return true;
    case MM_LOMETRIC: *numerator = dpi * 10; *denominator = 2540; return true;
    case MM_HIMETRIC: *numerator = dpi; *denominator = 2540; return true;
    case MM_LOENGLISH: *numerator = dpi; *denominator = 100; return true;
    case MM_HIENGLISH: *numerator = dpi; *denominator = 1000; return true;
    case MM_TWIPS: *numerator = dpi; *denominator = 1440; return true;
    default: return false;
  }
}

// Rounds half away from zero, as GDI's transforms do.
LONG ScaleRounded(LONG value, long numerator, long denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

extern "C" {

void StandInSetScreenFormat(int bitsPerPixel, int planes) {
  MutableScreen().bitsPerPixel = bitsPerPixel;
  MutableScreen().planes = planes;
}

void StandInSetScreenDpi(int dpi) { MutableScreen().dpi = dpi; }

int GetDeviceCaps(HDC dc, int index) {
  const DeviceContext* context = FindDeviceContext(dc);
  if (context == nullptr) return 0;
  const ScreenFormat& screen = Screen();
  switch (index) {
    case BITSPIXEL: return screen.bitsPerPixel;
    case PLANES: return screen.planes;
    case LOGPIXELSX:
    case LOGPIXELSY: return screen.dpi;
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case HORZSIZE: return screen.width * 254 / (screen.dpi * 10);
    case VERTSIZE: return screen.height * 254 / (screen.dpi * 10);
    case NUMCOLORS: return screen.bitsPerPixel * screen.planes <= 8 ? 1 << (screen.bitsPerPixel * screen.planes) : -1;
    default: return 0;
  }
}

HDC CreateICA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (driver == nullptr || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
  return CreateDeviceContext(DcKind::Information, nullptr);
}

BOOL DeleteDC(HDC dc) {
  const DeviceContext* context = FindDeviceContext(dc);
  // Screen and window contexts are released, metafile contexts closed.
  if (context == nullptr || context->kind != DcKind::Information) return FALSE;
  return DestroyDeviceContext(dc) ? TRUE : FALSE;
}

int GetMapMode(HDC dc) {
  const DeviceContext* context = FindDeviceContext(dc);
  return context == nullptr ? 0 : context->mapMode;
}

int SetMapMode(HDC dc, int mode) {
  DeviceContext* context = FindDeviceContext(dc);
  if (context == nullptr || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  // A metafile context keeps the call as a record for whoever plays it.
  if (context->kind == DcKind::Metafile && !wingdi::RecordMapMode(context, mode)) return 0;
  const int previous = context->mapMode;
  context->mapMode = mode;
  return previous;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
  const DeviceContext* context = FindDeviceContext(dc);
  long numerator = 1, denominator = 1;
  if (context == nullptr || points == nullptr || count < 0) return FALSE;
  // Isotropic and anisotropic modes have no window or viewport set by the
  // modules, so they map one to one, as MM_TEXT does.
  if (!Scale(context->mapMode, &numerator, &denominator)) numerator = denominator = 1;
  // The y axis of the fixed metric and English modes points up.
  const bool flipY = context->mapMode >= MM_LOMETRIC && context->mapMode <= MM_TWIPS;
  for (int i = 0; i < count; ++i) {
    points[i].x = ScaleRounded(points[i].x, numerator, denominator);
    points[i].y = ScaleRounded(flipY ? -points[i].y : points[i].y, numerator, denominator);
  }
  return TRUE;
}

}  // extern "C"
