// From the metafile's window to picture coordinates. The picture window
// (windowOrg, windowExt) is fixed by the placeable header or the first
// window records; the current window follows every SetWindowOrg/Ext. The
// arithmetic runs in 64 bits so no product overflows, and each result is cut
// to 16 bits as the picture's coordinates are. A current extent of 0 maps
// at scale 1 instead of dividing by zero.
#include "picture/wmf_state.h"

namespace {

int16_t Cut16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

int64_t Scale(int64_t pictureExtent, int64_t offset, int64_t windowExtent) {
  if (windowExtent == 0) return offset;
  return pictureExtent * offset / windowExtent;  // truncates toward zero
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

void MapWmfRect(WmfRect* rect) {
  const int64_t px = windowOrg.x, py = windowOrg.y;
  const int64_t pw = windowExt.x, ph = windowExt.y;
  const int64_t wx = gWmf.winOrgX, wy = gWmf.winOrgY;
  const int64_t ex = gWmf.winExtX, ey = gWmf.winExtY;

  int64_t left = Scale(pw, rect->left - wx, ex);
  int64_t right = Scale(pw, rect->right - wx, ex);
  int64_t top, bottom;
  if (ey > 0 && pw > 0) {
    top = Scale(ph, rect->top - wy, ey) + py;
    bottom = Scale(ph, rect->bottom - wy, ey) + py;
    left += px;
    right += px;
  } else if (ey < 0 && pw < 0) {
    // The window's far edge is where y counts from when both axes run back.
    int64_t edge = static_cast<int16_t>(static_cast<uint16_t>((wy + ey) & 0xFFFF));
    top = Scale(ph, rect->top - edge, Abs64(ey));
    bottom = Scale(ph, rect->bottom - edge, Abs64(ey));
  } else {
    top = Scale(ph, rect->top - wy, ey);
    bottom = Scale(ph, rect->bottom - wy, ey);
  }
  rect->left = Cut16(left);
  rect->top = Cut16(top);
  rect->right = Cut16(right);
  rect->bottom = Cut16(bottom);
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
