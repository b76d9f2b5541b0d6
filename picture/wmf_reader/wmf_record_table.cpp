// WmfRecordTable: every metafile record the reader knows, by function, with
// its handler. The records the picture has no use for are read and skipped.
#include "picture/wmf_reader/wmf_records.h"

namespace {

// Records that change nothing the picture shows.
int16_t MetaExcludeClipRect() { return 0; }
// Like the other stubs here it leaves its parameters unread, changes nothing in the drawing state
// and adds no symbol; the 0 it returns lets the conversion go on to the next record.
int16_t MetaFloodFill() { return 0; }
int16_t MetaOffsetClipRgn() { return 0; }
int16_t MetaOffsetViewportOrg() { return 0; }
int16_t MetaOffsetWindowOrg() { return 0; }
int16_t MetaRealizePalette() { return 0; }
int16_t MetaResizePalette() { return 0; }
int16_t MetaScaleViewportExt() { return 0; }
int16_t MetaScaleWindowExt() { return 0; }
int16_t MetaSetMapperFlags() { return 0; }
int16_t MetaSetPixel() { return 0; }
int16_t MetaSetRelAbs() { return 0; }
int16_t MetaSetStretchBltMode() { return 0; }
int16_t MetaSetViewportExt() { return 0; }
int16_t MetaSetViewportOrg() { return 0; }
// The slots CreateRegion takes hold no shape to clip by, so the clip rectangle kept in gWmf stays
// as it was.
int16_t MetaSelectClipRegion() { return 0; }
// Shares its name with the 0x0B41 row, whose handler is MetaDibStretchBlt; only the function
// number tells the two apart.
int16_t MetaStretchBlt() { return 0; }  // the device-dependent form, 0x0B23

}  // namespace

// The function number is the key, not the name: BitBlt and StretchBlt each stand twice, with
// different numbers and handlers. The order of the rows is free but for the last one, whose null
// handler ends the search, so a new row goes above it and WMF_RECORD_ROWS grows with it. With a
// larger constant and no new row, the spare elements would be zeroed and have a null name instead
// of "".
const WmfRecordRow WmfRecordTable[WMF_RECORD_ROWS + 1] = {
    {"EOFwmf", 0x0000, MetaEOFwmf},
    {"Arc", 0x0817, MetaArc},
    {"Chord", 0x0830, MetaChord},
    {"DeleteObject", 0x01F0, MetaDeleteObject},
    {"Ellipse", 0x0418, MetaEllipse},
    {"ExcludeClipRect", 0x0415, MetaExcludeClipRect},
    {"FloodFill", 0x0419, MetaFloodFill},
    {"IntersectClipRect", 0x0416, MetaIntersectClipRect},
    {"LineTo", 0x0213, MetaLineTo},
    {"MoveTo", 0x0214, MetaMoveTo},
    {"OffsetClipRgn", 0x0220, MetaOffsetClipRgn},
    {"OffsetViewportOrg", 0x0211, MetaOffsetViewportOrg},
    {"OffsetWindowOrg", 0x020F, MetaOffsetWindowOrg},
    {"PatBlt", 0x061D, MetaPatBlt},
    {"Pie", 0x081A, MetaPie},
    {"RealizePalette", 0x0035, MetaRealizePalette},
    {"ResizePalette", 0x0139, MetaResizePalette},
    {"Rectangle", 0x041B, MetaRectangle},
    {"RestoreDC", 0x0127, MetaRestoreDC},
    {"RoundRect", 0x061C, MetaRoundRect},
    {"SaveDC", 0x001E, MetaSaveDC},
    {"ScaleViewportExt", 0x0412, MetaScaleViewportExt},
    {"ScaleWindowExt", 0x0400, MetaScaleWindowExt},
    {"SetBkColor", 0x0201, MetaSetBkColor},
    {"SetBkMode", 0x0102, MetaSetBkMode},
    {"SetMapMode", 0x0103, MetaSetMapMode},
    {"SetMapperFlags", 0x0231, MetaSetMapperFlags},
    {"SetPixel", 0x041F, MetaSetPixel},
    {"SetPolyFillMode", 0x0106, MetaSetPolyFillMode},
    {"SetRelAbs", 0x0105, MetaSetRelAbs},
    {"SetROP2", 0x0104, MetaSetROP2},
    {"SetStretchBltMode", 0x0107, MetaSetStretchBltMode},
    {"SetTextAlign", 0x012E, MetaSetTextAlign},
    {"SetTextCharExtra", 0x0108, MetaSetTextCharExtra},
    {"SetTextColor", 0x0209, MetaSetTextColor},
    {"SetTextJustification", 0x020A, MetaSetTextJustification},
    {"SetViewportExt", 0x020E, MetaSetViewportExt},
    {"SetViewportOrg", 0x020D, MetaSetViewportOrg},
    {"SetWindowExt", 0x020C, MetaSetWindowExt},
    {"SetWindowOrg", 0x020B, MetaSetWindowOrg},
    {"AnimatePalette", 0x0436, MetaAnimatePalette},
    {"BitBlt", 0x0922, MetaBitBlt},
    {"BitBlt", 0x0940, MetaDibBitBlt},
    {"CreateBrushIndirect", 0x02FC, MetaCreateBrushIndirect},
    {"CreateDIBPatternBrush", 0x0142, MetaCreateDIBPatternBrush},
    {"CreateFontIndirect", 0x02FB, MetaCreateFontIndirect},
    {"CreatePalette", 0x00F7, MetaCreatePalette},
    {"CreatePatternBrush", 0x01F9, MetaCreatePatternBrush},
    {"CreatePenIndirect", 0x02FA, MetaCreatePenIndirect},
    {"CreateRegion", 0x06FF, MetaCreateRegion},
    {"DrawText", 0x062F, MetaDrawText},
    {"Escape", 0x0626, MetaEscape},
    {"ExtTextOut", 0x0A32, MetaExtTextOut},
    {"Polygon", 0x0324, MetaPolygon},
    {"PolyPolygon", 0x0538, MetaPolyPolygon},
    {"Polyline", 0x0325, MetaPolyline},
    {"SelectClipRegion", 0x012C, MetaSelectClipRegion},
    {"SelectObject", 0x012D, MetaSelectObject},
    {"SelectPalette", 0x0234, MetaSelectPalette},
    {"SetDIBitsToDevice", 0x0D33, MetaSetDIBitsToDevice},
    {"SetPaletteEntries", 0x0037, MetaSetPaletteEntries},
    {"StretchBlt", 0x0B23, MetaStretchBlt},
    {"StretchBlt", 0x0B41, MetaDibStretchBlt},
    {"StretchDiBits", 0x0F43, MetaStretchDiBits},
    {"TextOut", 0x0521, MetaTextOut},
    {"", 0, nullptr},
};

// A linear search that gives back the first match, so a second row with the same number would
// never be reached. The result points into the constant table: the caller must not free it, and
// must test it for null before using the handler.
const WmfRecordRow* FindWmfRecordRow(uint16_t function) {
  // The end is told by the handler, not by the number, since 0 is also the number of the end
  // record. A search for 0x0000 stops at the EOFwmf row and never gets as far as the closing row.
  for (const WmfRecordRow* row = WmfRecordTable; row->handler != nullptr; ++row)
    if (row->function == function) return row;
  // A number without a row is no error here; what to do with such a record is left to the caller.
  return nullptr;
}
