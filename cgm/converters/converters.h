// The object converters: one per class of the object-class table. Each
// reads the object from the block and writes its elements at the end of
// the output file; the status is the object step's.
#pragma once

#include <stdint.h>

#include "cgm/converters/host_object.h"
#include "cgm/encoder/export_context.h"

int16_t ConvertRectangle(const HostObject& object, ExportContext& context);
int16_t ConvertRoundRectangle(const HostObject& object, ExportContext& context);
int16_t ConvertOval(const HostObject& object, ExportContext& context);
int16_t ConvertArc(const HostObject& object, ExportContext& context);
int16_t ConvertLine(const HostObject& object, ExportContext& context);
int16_t ConvertPointListPair(const HostObject& object, ExportContext& context);
int16_t ConvertPoint(const HostObject& object, ExportContext& context);
int16_t ConvertFreehandOrPolygon(const HostObject& object, ExportContext& context);
// mode 0: flagged vertices (bezigons); mode 1: freehand and polygons.
int16_t ConvertPolyShape(const HostObject& object, ExportContext& context, int mode);
int16_t ConvertBezigon(const HostObject& object, ExportContext& context);
int16_t ConvertText(const HostObject& object, ExportContext& context);
int16_t ConvertPixmap(const HostObject& object, ExportContext& context);
int16_t ConvertBitmap(const HostObject& object, ExportContext& context);
// EPS, PICT, group starts and layers: nothing is written.
int16_t ConvertNothing(const HostObject& object, ExportContext& context);
