// One writer per CGM element that the filter writes. Each takes the
// running export's context, writes the element's header and parameters and
// stops at the first failing write, returning its status (0 on success).
#pragma once

#include <stdint.h>

#include "cgm/encoder/element_stream.h"
#include "cgm/encoder/export_context.h"

// A point in CGM coordinates; written as two 16-bit words.
struct CgmPoint {
  int32_t x, y;
};

// A coordinate held at the ends of the file's 16-bit VDC, -32767 and
// 32767, the range a description's numbers take: a point the
// export derives (by rotation, smoothing or an arrowhead) that falls past
// them is drawn at the edge, never wrapped across the picture. Every
// coordinate the writers below take goes through it.
inline int32_t ClampVdc(int64_t value) {
  return value < -INT16_MAX ? -INT16_MAX : value > INT16_MAX ? INT16_MAX : static_cast<int32_t>(value);
}

// The host's 16-bit colour components.
struct HostColour {
  uint16_t red, green, blue;
};

// Direct colours are written in the range the header's COLOUR VALUE EXTENT
// declares, 0 to 255: the high byte of each host component.
inline constexpr int32_t kColourExtentMax = 255;
inline int32_t DirectComponent(uint16_t hostComponent) { return hostComponent >> 8; }

int16_t WriteBeginMetafile(ExportContext& c, const char* name);
int16_t WriteEndMetafile(ExportContext& c);
int16_t WriteBeginPicture(ExportContext& c, const char* name);
int16_t WriteBeginPictureBody(ExportContext& c);
int16_t WriteEndPicture(ExportContext& c);
int16_t WriteMetafileVersion(ExportContext& c, int32_t version);
int16_t WriteMetafileDescription(ExportContext& c, const char* text);
int16_t WriteVdcType(ExportContext& c, int32_t type);
int16_t WriteIntegerPrecision(ExportContext& c, int32_t bits);
int16_t WriteRealPrecision(ExportContext& c, int32_t form, int32_t wholeBits, int32_t fractionBits);
int16_t WriteIndexPrecision(ExportContext& c, int32_t bits);
int16_t WriteColourIndexPrecision(ExportContext& c, int32_t bits);
int16_t WriteColourPrecision(ExportContext& c, int32_t bits);
int16_t WriteColourValueExtent(ExportContext& c, int32_t minR, int32_t minG, int32_t minB, int32_t maxR,
                               int32_t maxG, int32_t maxB);
int16_t WriteMetafileElementList(ExportContext& c);
int16_t WriteScalingMode(ExportContext& c, int32_t mode, int32_t whole, int32_t fraction);
int16_t WriteColourSelectionMode(ExportContext& c, int32_t mode);
int16_t WriteLineWidthSpecMode(ExportContext& c, int32_t mode);
int16_t WriteMarkerSizeSpecMode(ExportContext& c, int32_t mode);
int16_t WriteEdgeWidthSpecMode(ExportContext& c, int32_t mode);
int16_t WriteVdcExtent(ExportContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int16_t WriteAuxiliaryColour(ExportContext& c, HostColour colour);
int16_t WriteBackgroundColour(ExportContext& c, HostColour colour);
int16_t WriteTransparency(ExportContext& c, int32_t on);
// The most points one POLYLINE or POLYGON holds within a single partition
// (4 bytes a point).
inline constexpr int32_t kMostPolylinePoints = kPartitionMax / 4;
int16_t WritePolyline(ExportContext& c, const CgmPoint* points, int32_t count);
int16_t WritePolymarker(ExportContext& c, const CgmPoint* points, int32_t count);
int16_t WritePolygon(ExportContext& c, const CgmPoint* points, int32_t count);
int16_t WriteText(ExportContext& c, int32_t x, int32_t y, const char* text, int32_t count);
int16_t WriteRectangle(ExportContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int16_t WriteEllipse(ExportContext& c, CgmPoint centre, CgmPoint first, CgmPoint second);
int16_t WriteEllipticalArc(ExportContext& c, CgmPoint centre, CgmPoint first, CgmPoint second, CgmPoint start,
                           CgmPoint end);
int16_t WriteEllipticalArcClose(ExportContext& c, CgmPoint centre, CgmPoint first, CgmPoint second,
                                CgmPoint start, CgmPoint end, int32_t closeType);
// The attribute writers below (line, marker, text, fill and edge
// attributes, transparency and the auxiliary colour) write their element
// only when its value differs from the one in force: a picture keeps each
// attribute until it is set again, so a value set twice is written once.
int16_t WriteLineType(ExportContext& c, int32_t type);
int16_t WriteLineWidth(ExportContext& c, int32_t width);
int16_t WriteLineColour(ExportContext& c, HostColour colour);
int16_t WriteMarkerType(ExportContext& c, int32_t type);
int16_t WriteMarkerSize(ExportContext& c, int32_t size);
int16_t WriteMarkerColour(ExportContext& c, HostColour colour);
int16_t WriteTextFontIndex(ExportContext& c, int32_t index);
int16_t WriteTextPrecision(ExportContext& c, int32_t precision);
int16_t WriteTextColour(ExportContext& c, HostColour colour);
int16_t WriteCharacterHeight(ExportContext& c, int32_t height);
int16_t WriteCharacterOrientation(ExportContext& c, int32_t degrees);
// Interior styles: solid, pattern, and empty (neither interior nor boundary).
inline constexpr int32_t kInteriorSolid = 1, kInteriorPattern = 2, kInteriorEmpty = 4;
int16_t WriteInteriorStyle(ExportContext& c, int32_t style);
int16_t WriteFillColour(ExportContext& c, HostColour colour);
int16_t WritePatternIndex(ExportContext& c, int32_t index);
// An 8 by 8 pattern, one byte per row with the leftmost cell in the most
// significant bit; set cells take the foreground, clear ones the background.
// The picture selects direct colour, so the cells are written as colours.
int16_t WritePatternTable(ExportContext& c, int32_t index, const uint8_t pattern[8], HostColour foreground,
                          HostColour background);
// Entries of 8-bit red, green and blue from start index 0; nothing is
// written without entries.
int16_t WriteColourTable(ExportContext& c, const HostColour* entries, int32_t count);
int16_t WriteEdgeType(ExportContext& c, int32_t type);
int16_t WriteEdgeWidth(ExportContext& c, int32_t width);
int16_t WriteEdgeColour(ExportContext& c, HostColour colour);
int16_t WriteEdgeVisibility(ExportContext& c, int32_t on);

// The up and base vectors of CHARACTER ORIENTATION for an angle in whole
// degrees: {up x, up y, base x, base y}.
void CharacterOrientationVectors(int32_t degrees, int32_t vectors[4]);

// CELL ARRAY over the corners (left, top, right, bottom in CGM
// coordinates): nx by ny cells of direct colour at `precision` bits per
// component, rows packed to an even number of bytes, top row first.
int16_t WriteCellArray(ExportContext& c, const int32_t corners[4], int32_t nx, int32_t ny, int32_t precision,
                       const uint8_t* rows, int32_t rowBytes);
// The same with the rows made one at a time: rowAt(source, index) gives
// row `index` (rowBytes bytes), valid until the next call.
typedef const uint8_t* (*CellRowSource)(void* source, int32_t index);
int16_t WriteCellArrayRows(ExportContext& c, const int32_t corners[4], int32_t nx, int32_t ny, int32_t precision,
                           CellRowSource rowAt, void* source, int32_t rowBytes);
