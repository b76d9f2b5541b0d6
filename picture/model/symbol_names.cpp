/*
 * Turns a symbol's type code into a printable name by indexing a constant table, with a bounds
 * check in front so that a code past the table's end still gives a string.
 */
#include "picture/model/symbol.h"

// The position is the code, so each name has to stay at its enumerator's value. The "NULL" fillers
// hold the gaps: without the one at 12, code 13 would give "Clockwise_arc" instead of "Chord".
const char* const SymbolTypeNames[SYMBOL_TYPE_COUNT] = {
    "Arc",              // 0
    "Polygon (closed)", // 1
    "Composite",        // 2
    "Ellipse",          // 3
    "NULL",             // 4
    "Label",            // 5
    "Line",             // 6
    "NULL",             // 7
    "Polygon (open)",   // 8
    "Pie",              // 9
    "Rectangle",        // 10
    "Round Rect",       // 11
    "NULL",             // 12
    "Chord",            // 13
    "Clockwise_arc",    // 14
    "Closed_parabola",  // 15
    "Closed_spline",    // 16
    "Closed_path",      // 17
    "Open_parabola",    // 18
    "Open_spline",      // 19
    "Open_path",        // 20
    "NULL",             // 21
    "Bitmap",           // 22
    "Open_bezier",      // 23
    "Closed_bezier",    // 24
    "Text",             // 25
    "Vbm",              // 26
    "Clip_path",        // 27
    "TILED_PATH",       // 28
    "CurveText",        // 29
    "PaintRgn",         // 30
    "SetROP2",          // 31
    "NULL",             // 32
    "BeginGroup",       // 33
    "EndGroup",         // 34
    "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",  // 35-42
    "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",  // 43-50
    "Comment",          // 51
    "Clip",             // 52
};

const char* SymbolTypeName(uint32_t type) {
  // The code is unsigned, so an upper bound is enough: 52 gives "Clip", 53 and 0xFFFFFFFF give
  // "NULL".
  return type < static_cast<uint32_t>(SYMBOL_TYPE_COUNT) ? SymbolTypeNames[type] : "NULL";
}
