// Arrowheads at the ends of a line.
#pragma once

#include <stdint.h>

#include "cgm/encoder/element_writers.h"

// The acute angle in radians between two lines a x + b y + c = 0, given by
// their (a, b).
double VectorAngle(double a1, double b1, double a2, double b2);

// The head at `tip` of the line from `other`: four points (tip, side,
// inner point, other side) in host orientation. The tip moves to the
// head's inner point, so that the line stops inside the head. kind 1 is a
// barbed head (inner point at two thirds of the length), kind 6 a long one
// (twice the length). False, with nothing changed, when the line is
// shorter than one unit: such a line has no direction to draw a head on.
bool BuildArrowhead(CgmPoint* tip, CgmPoint other, CgmPoint head[4], int32_t kind, int32_t length, int32_t width);
