// Text objects: the host's characters, style runs, styles and paragraphs
// laid out in lines the way the host broke them, measured on the hidden
// window's device context.
#pragma once

#include <stdint.h>

#include "cgm/converters/host_object.h"
#include "cgm/encoder/export_context.h"
#include "gdi/gdi.h"
#include "user/user.h"

// The hidden measuring window (made by the begin step, destroyed by the
// end step) and the font every measurement is made with.
extern HWND gMeasuringWindow;
extern LOGFONTA gMeasuringFont;

void SetFontFace(int32_t faceBits);
void SetFontSize(int32_t size);
// The width of `count` characters from `start` in the measuring font.
int32_t MeasureTextWidth(const char* characters, int32_t start, int32_t count);
// Lets go of the context and font measurements keep between calls; the end
// step calls it before the window goes.
void ReleaseMeasuringContext();

// CHARACTER ORIENTATION, CHARACTER HEIGHT, TEXT FONT INDEX and TEXT COLOUR
// of a TextStyle record.
int16_t WriteTextAttributes(ExportContext& context, const RecordView& style);
