// The pen, fill and dash attributes of an object, read from the host's
// attribute records with their defaults, and the edge, line and fill
// elements of a closed shape.
#pragma once

#include <stdint.h>

#include "cgm/converters/host_object.h"
#include "cgm/encoder/element_writers.h"

struct PenSize {
  int32_t width, height;
};
PenSize GetPenWidth(const HostObject& object);
HostColour GetPenColour(const HostObject& object);

struct Fill {
  int32_t hollow = 1;
  HostColour foreground = {0, 0, 0};
  HostColour background = {0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t pattern[8] = {};
  int32_t hasPattern = 0;
};
Fill GetFill(const HostObject& object);

// False when the pen record says there is no pen (kind 0): the shape has
// no edge or outline.
bool HasPen(const HostObject& object);

// CGM line type 1 (solid) to 5 (dash-dot-dot).
int32_t DashToLineType(const HostObject& object);

// EDGE and LINE attributes of the pen, then the fill; sets hollowFill.
int16_t WriteShapeAttributes(const HostObject& object, ExportContext& context);
