// The polygon of an open Closed_path, which both writers fill from the
// path's members.
#include <string.h>

#include "hostif/converter_codes.h"
#include "common/byteorder.h"
#include "picture/curves/transform.h"
#include "picture/model/group_stack.h"

Symbol* pathSymbol = nullptr;
int16_t pathPending = 0;

void ResetGroupsAndPath() {
  ResetGroupStack(&gComp);
  ResetGroupStack(&gPath);
  pathPending = 0;
  pathSymbol = nullptr;
}

// The polygon's count is a 16-bit field.
static constexpr int32_t kMaxPathPoints = 32767;

int16_t AppendPathPoints(SymbolPoint* points, int32_t count) {
  Symbol* path = pathSymbol;
  if (path == nullptr || count < 0) return ERR_BAD_FORMAT;
  PointGeometry& poly = path->fill.poly;
  int32_t have = poly.pointCount > 0 ? poly.pointCount : 0;

  if (have == 0) {
    // Nothing collected yet: adopt the array (an empty leftover goes).
    if (poly.points != points) FreeBlock(poly.points);
    poly.points = count > 0 ? points : nullptr;
    poly.pointCount = static_cast<int16_t>(count);
    if (count == 0) FreeBlock(points);
    return ERR_OK;
  }
  if (count == 0) {
    FreeBlock(points);
    return ERR_OK;
  }
  // A limit, not a shortage: the shape is refused as too large.
  if (int64_t{have} + count > kMaxPathPoints) return ERR_ARC_POINTS;

  SymbolPoint* joined = AllocPoints(have + count);
  if (joined == nullptr) return ReportError(ERR_NO_MEMORY);
  memcpy(joined, poly.points, static_cast<size_t>(have) * sizeof(SymbolPoint));
  memcpy(joined + have, points, static_cast<size_t>(count) * sizeof(SymbolPoint));
  FreeBlock(poly.points);
  FreeBlock(points);
  poly.points = joined;
  poly.pointCount = static_cast<int16_t>(have + count);
  return ERR_OK;
}
