// The outline of a freehand line, polygon or bezigon, built with its curve
// steps chosen before any point is made, so that it stays within a given
// number of points.
#pragma once

#include <stdint.h>

#include "cgm/converters/coordinates.h"
#include "cgm/converters/host_object.h"
#include "cgm/converters/point_list.h"

// The most points an open smoothed line is made of (it is written as
// consecutive POLYLINEs): 32 elements of one partition each.
inline constexpr int64_t kMostOpenOutlinePoints = 262144;

// Reads the vertices of a poly shape's record (`flagged`: one- and
// three-point vertices; `variant` 0 smooths through edge midpoints, others
// fit a curve) into *outline. Each curved piece is evaluated with as many
// points as its length asks, or, when the whole would pass `mostPoints`,
// the most points a piece may take for it not to (at worst straight from
// one piece's end to the next). *evaluated is the count of points
// evaluated along curves.
int16_t BuildPolyOutline(const RecordView& data, bool flagged, int32_t variant, const IntBounds& bounds,
                         int64_t mostPoints, PointList* outline, int64_t* evaluated);
