// From the metafile's window to picture coordinates. The picture window
// (windowOrg, windowExt) is fixed by the placeable header or the first
// window records; the current window follows every SetWindowOrg/Ext. The
// arithmetic runs in 64 bits so no product overflows, and each result is cut
// to 16 bits as the picture's coordinates are. A current extent of 0 maps
// at scale 1 instead of dividing by zero.
#include "picture/wmf_reader/wmf_state.h"

namespace {

int16_t Cut16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

int64_t Scale(int64_t pictureExtent, int64_t offset, int64_t windowExtent) {
  if (windowExtent == 0) return offset;
  return pictureExtent * offset / windowExtent;  // truncates toward zero
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

// Every coordinate lands in the picture window's own units, its origin
// included, whichever way the axes run. The PICT writer mirrors a flipped
// axis within that same window and writes it as the picture's frame, so the
// mirroring alone turns the drawing the right way round; coordinates left
// relative to the origin, or turned over here too, would land outside the
// frame or upside down.
void MapWmfRect(WmfRect* rect) {
  const int64_t px = windowOrg.x, py = windowOrg.y;
  const int64_t pw = windowExt.x, ph = windowExt.y;
  const int64_t wx = gWmf.winOrgX, wy = gWmf.winOrgY;
  const int64_t ex = gWmf.winExtX, ey = gWmf.winExtY;

  rect->left = Cut16(px + Scale(pw, rect->left - wx, ex));
  rect->right = Cut16(px + Scale(pw, rect->right - wx, ex));
  rect->top = Cut16(py + Scale(ph, rect->top - wy, ey));
  rect->bottom = Cut16(py + Scale(ph, rect->bottom - wy, ey));
}

int16_t MapWmfCoord(int16_t value, WmfAxis axis) {
  if (axis == WMF_AXIS_Y) return Cut16(Scale(Abs64(windowExt.y), value, Abs64(gWmf.winExtY)));
  return Cut16(Scale(Abs64(windowExt.x), value, Abs64(gWmf.winExtX)));
}

void MapIfActive(WmfRect* rect) {
  if (WmfMappingActive()) MapWmfRect(rect);
}

int16_t MapCoordIfActive(int16_t value, WmfAxis axis) {
  return WmfMappingActive() ? MapWmfCoord(value, axis) : value;
}
