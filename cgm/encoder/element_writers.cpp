/*
 * Turns drawing, attribute and descriptor calls into CGM elements, working out the byte length of
 * the parameters first and passing them through an ElementOut. Setters such as WriteLineType go
 * through WriteAttribute, which keeps the last written words in c.inForce and leaves out an
 * element that would repeat them. WriteBeginPicture clears that memory, so it has to come before
 * the attributes of a picture. Coordinates of drawn shapes are clamped on the way. Long polylines
 * and cell arrays are split into several elements, and the first nonzero status goes back to the
 * caller.
 */
#include "cgm/encoder/element_writers.h"

#include <string.h>

#include "cgm/encoder/element_stream.h"

namespace {

// The shared path for elements made only of words: two bytes per word are declared, then exactly
// that many are written. A failure in any step returns at once, without the pad byte.
int16_t WriteWords(ExportContext& c, const char* name, const int32_t* words, int count) {
  ElementOut out(c);
  if (int16_t status = out.Begin(name, 2 * count)) return status;
  if (int16_t status = out.Words(words, count)) return status;
  return out.End();
}

int16_t WriteOne(ExportContext& c, const char* name, int32_t value) { return WriteWords(c, name, &value, 1); }

// An attribute element, written only when its words differ from those in
// force: the picture keeps an attribute until it is set again.
int16_t WriteAttribute(ExportContext& c, AttributeSlot slot, const char* name, const int32_t* words, int count) {
  AttributesInForce& in = c.inForce;
  const uint32_t bit = uint32_t{1} << slot;
  int32_t* held = in.words[slot];
  if ((in.known & bit) != 0) {
    // Compared as 16-bit values because only the low 16 bits reach the file: 65537 and 1 would be
    // the same word.
    int i = 0;
    while (i < count && static_cast<int16_t>(held[i]) == static_cast<int16_t>(words[i])) ++i;
    if (i == count) return CGM_OK;
  }
  // Unknown until written whole: a failed write leaves the file's value in doubt.
  in.known &= ~bit;
  // The copy in held and the known bit follow only after success, so after a failure the next call
  // writes the element again even with equal words.
  if (int16_t status = WriteWords(c, name, words, count)) return status;
  for (int i = 0; i < count; ++i) held[i] = words[i];
  in.known |= bit;
  return CGM_OK;
}

int16_t WriteOneAttribute(ExportContext& c, AttributeSlot slot, const char* name, int32_t value) {
  return WriteAttribute(c, slot, name, &value, 1);
}

int16_t WriteColourAttribute(ExportContext& c, AttributeSlot slot, const char* name, HostColour colour) {
  const int32_t words[3] = {DirectComponent(colour.red), DirectComponent(colour.green),
                            DirectComponent(colour.blue)};
  return WriteAttribute(c, slot, name, words, 3);
}

// Header alone, with length 0; Words does not read the null pointer when count is 0.
int16_t WriteNothing(ExportContext& c, const char* name) { return WriteWords(c, name, nullptr, 0); }

int16_t WriteString(ExportContext& c, const char* name, const char* text) {
  const int32_t count = static_cast<int32_t>(strlen(text));
  ElementOut out(c);
  if (int16_t status = out.Begin(name, ElementOut::StringLength(count))) return status;
  if (int16_t status = out.String(text, count)) return status;
  return out.End();
}

int16_t WriteColour(ExportContext& c, const char* name, HostColour colour) {
  const int32_t words[3] = {DirectComponent(colour.red), DirectComponent(colour.green),
                            DirectComponent(colour.blue)};
  return WriteWords(c, name, words, 3);
}

// Four bytes a point, so 3 points declare 12. A zero or negative count writes no element at all,
// not even a header.
int16_t WritePoints(ExportContext& c, const char* name, const CgmPoint* points, int32_t count) {
  if (count <= 0) return CGM_OK;
  ElementOut out(c);
  if (int16_t status = out.Begin(name, 4 * count)) return status;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t xy[2] = {ClampVdc(points[i].x), ClampVdc(points[i].y)};
    if (int16_t status = out.Words(xy, 2)) return status;
  }
  return out.End();
}

// Each of a group of points as two clamped words.
template <size_t N>
void PointWords(const CgmPoint (&points)[N], int32_t* words) {
  for (size_t i = 0; i < N; ++i) {
    words[2 * i] = ClampVdc(points[i].x);
    words[2 * i + 1] = ClampVdc(points[i].y);
  }
}

}  // namespace

int16_t WriteBeginMetafile(ExportContext& c, const char* name) { return WriteString(c, "BEGIN METAFILE", name); }
int16_t WriteEndMetafile(ExportContext& c) { return WriteNothing(c, "END METAFILE"); }
// Clearing known makes the first setting of an attribute in the new picture go out even if it
// equals the last one of the picture before.
int16_t WriteBeginPicture(ExportContext& c, const char* name) {
  // A new picture starts from the default attributes.
  c.inForce.known = 0;
  return WriteString(c, "BEGIN PICTURE", name);
}
int16_t WriteBeginPictureBody(ExportContext& c) { return WriteNothing(c, "BEGIN PICTURE BODY"); }
int16_t WriteEndPicture(ExportContext& c) { return WriteNothing(c, "END PICTURE"); }
int16_t WriteMetafileVersion(ExportContext& c, int32_t version) { return WriteOne(c, "METAFILE VERSION", version); }
int16_t WriteMetafileDescription(ExportContext& c, const char* text) {
  return WriteString(c, "METAFILE DESCRIPTION", text);
}
int16_t WriteVdcType(ExportContext& c, int32_t type) { return WriteOne(c, "VDC TYPE", type); }
int16_t WriteIntegerPrecision(ExportContext& c, int32_t bits) { return WriteOne(c, "INTEGER PRECISION", bits); }
int16_t WriteRealPrecision(ExportContext& c, int32_t form, int32_t wholeBits, int32_t fractionBits) {
  const int32_t words[3] = {form, wholeBits, fractionBits};
  return WriteWords(c, "REAL PRECISION", words, 3);
}
int16_t WriteIndexPrecision(ExportContext& c, int32_t bits) { return WriteOne(c, "INDEX PRECISION", bits); }
int16_t WriteColourIndexPrecision(ExportContext& c, int32_t bits) {
  return WriteOne(c, "COLOUR INDEX PRECISION", bits);
}
int16_t WriteColourPrecision(ExportContext& c, int32_t bits) { return WriteOne(c, "COLOUR PRECISION", bits); }
int16_t WriteColourValueExtent(ExportContext& c, int32_t minR, int32_t minG, int32_t minB, int32_t maxR,
                               int32_t maxG, int32_t maxB) {
  const int32_t words[6] = {minR, minG, minB, maxR, maxG, maxB};
  return WriteWords(c, "COLOUR VALUE EXTENT", words, 6);
}
int16_t WriteMetafileElementList(ExportContext& c) {
  // One entry: the drawing-plus-control set.
  const int32_t words[3] = {1, -1, 1};
  return WriteWords(c, "METAFILE ELEMENT LIST", words, 3);
}
int16_t WriteScalingMode(ExportContext& c, int32_t mode, int32_t whole, int32_t fraction) {
  const int32_t words[3] = {mode, whole, fraction};
  return WriteWords(c, "SCALING MODE", words, 3);
}
int16_t WriteColourSelectionMode(ExportContext& c, int32_t mode) { return WriteOne(c, "COLOUR SELECTION MODE", mode); }
int16_t WriteLineWidthSpecMode(ExportContext& c, int32_t mode) {
  return WriteOne(c, "LINE WIDTH SPEC MODE", mode);
}
int16_t WriteMarkerSizeSpecMode(ExportContext& c, int32_t mode) {
  return WriteOne(c, "MARKER SIZE SPEC MODE", mode);
}
int16_t WriteEdgeWidthSpecMode(ExportContext& c, int32_t mode) {
  return WriteOne(c, "EDGE WIDTH SPEC MODE", mode);
}
// The corners are not clamped here, unlike drawn points, and only their low 16 bits are written:
// 70000 would come out as 4464. Callers must keep them within a signed 16-bit word.
int16_t WriteVdcExtent(ExportContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t words[4] = {x1, y1, x2, y2};
  return WriteWords(c, "VDC EXTENT", words, 4);
}
// The key repeats the directory's own spelling. A spelling the directory lacks finds no row, and
// Begin then writes nothing and still returns CGM_OK, so the element would vanish without an
// error.
int16_t WriteAuxiliaryColour(ExportContext& c, HostColour colour) {
  return WriteColourAttribute(c, ATTR_SLOT_AUXILIARY_COLOUR, "AUZILIARY COLOUR", colour);
}
int16_t WriteBackgroundColour(ExportContext& c, HostColour colour) {
  return WriteColour(c, "BACKGROUND COLOUR", colour);
}
int16_t WriteTransparency(ExportContext& c, int32_t on) {
  return WriteOneAttribute(c, ATTR_SLOT_TRANSPARENCY, "TRANSPARENCY", on);
}
int16_t WritePolyline(ExportContext& c, const CgmPoint* points, int32_t count) {
  // A line needs two points; one alone is not a valid POLYLINE. A longer
  // line goes out as consecutive POLYLINEs that share their end points,
  // each short enough for one partition: readers such as LibreOffice draw
  // a partitioned list wrongly and lose what follows it.
  if (count < 2) return CGM_OK;
  // Stepping by one less than the limit makes the last point of a piece the first of the next. If
  // the limit were 4, 8 points would go out as 0 to 3, 3 to 6 and 6 to 7. The test at + 1 < count
  // stops before a piece of one point, and the limit must be at least 2 for the loop to advance.
  for (int32_t at = 0; at + 1 < count; at += kMostPolylinePoints - 1) {
    const int32_t piece = count - at < kMostPolylinePoints ? count - at : kMostPolylinePoints;
    if (int16_t status = WritePoints(c, "POLYLINE", points + at, piece)) return status;
  }
  return CGM_OK;
}
int16_t WritePolymarker(ExportContext& c, const CgmPoint* points, int32_t count) {
  return WritePoints(c, "POLYMARKER", points, count);
}
// Not split as a polyline is, since the pieces would be separate closed shapes. From 8192 points
// the list passes 32767 bytes and ElementOut partitions it.
int16_t WritePolygon(ExportContext& c, const CgmPoint* points, int32_t count) {
  return WritePoints(c, "POLYGON", points, count);
}

// text needs no terminator, as count alone sets the length; a negative count gives an empty
// string. The 6 bytes ahead of the string are the three words below, so 5 characters declare 6 + 1
// + 5 = 12.
int16_t WriteText(ExportContext& c, int32_t x, int32_t y, const char* text, int32_t count) {
  if (count < 0) count = 0;
  ElementOut out(c);
  if (int16_t status = out.Begin("TEXT", 6 + ElementOut::StringLength(count))) return status;
  const int32_t words[3] = {ClampVdc(x), ClampVdc(y), 1};  // point, final flag
  if (int16_t status = out.Words(words, 3)) return status;
  if (int16_t status = out.String(text, count)) return status;
  return out.End();
}

int16_t WriteRectangle(ExportContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t words[4];
  PointWords({CgmPoint{x1, y1}, CgmPoint{x2, y2}}, words);
  return WriteWords(c, "RECTANGLE", words, 4);
}
int16_t WriteEllipse(ExportContext& c, CgmPoint centre, CgmPoint first, CgmPoint second) {
  int32_t words[6];
  PointWords({centre, first, second}, words);
  return WriteWords(c, "ELLIPSE", words, 6);
}
int16_t WriteEllipticalArc(ExportContext& c, CgmPoint centre, CgmPoint first, CgmPoint second, CgmPoint start,
                           CgmPoint end) {
  int32_t words[10];
  PointWords({centre, first, second, start, end}, words);
  return WriteWords(c, "ELLIPTICAL ARC", words, 10);
}
int16_t WriteEllipticalArcClose(ExportContext& c, CgmPoint centre, CgmPoint first, CgmPoint second,
                                CgmPoint start, CgmPoint end, int32_t closeType) {
  int32_t words[11];
  PointWords({centre, first, second, start, end}, words);
  words[10] = closeType;
  return WriteWords(c, "ELLIPTICAL ARC CLOSE", words, 11);
}
// This and the one-value setters like it pass through WriteAttribute: the same type set twice
// running in a picture writes one element.
int16_t WriteLineType(ExportContext& c, int32_t type) { return WriteOneAttribute(c, ATTR_SLOT_LINE_TYPE, "LINE TYPE", type); }
int16_t WriteLineWidth(ExportContext& c, int32_t width) {
  return WriteOneAttribute(c, ATTR_SLOT_LINE_WIDTH, "LINE WIDTH", width);
}
int16_t WriteLineColour(ExportContext& c, HostColour colour) {
  return WriteColourAttribute(c, ATTR_SLOT_LINE_COLOUR, "LINE COLOUR", colour);
}
int16_t WriteMarkerType(ExportContext& c, int32_t type) {
  return WriteOneAttribute(c, ATTR_SLOT_MARKER_TYPE, "MARKER TYPE", type);
}
int16_t WriteMarkerSize(ExportContext& c, int32_t size) {
  return WriteOneAttribute(c, ATTR_SLOT_MARKER_SIZE, "MARKER SIZE", size);
}
int16_t WriteMarkerColour(ExportContext& c, HostColour colour) {
  return WriteColourAttribute(c, ATTR_SLOT_MARKER_COLOUR, "MARKER COLOUR", colour);
}
int16_t WriteTextFontIndex(ExportContext& c, int32_t index) {
  return WriteOneAttribute(c, ATTR_SLOT_TEXT_FONT_INDEX, "TEXT FONT INDEX", index);
}
int16_t WriteTextPrecision(ExportContext& c, int32_t precision) {
  return WriteOneAttribute(c, ATTR_SLOT_TEXT_PRECISION, "TEXT PRECISION", precision);
}
int16_t WriteTextColour(ExportContext& c, HostColour colour) {
  return WriteColourAttribute(c, ATTR_SLOT_TEXT_COLOUR, "TEXT COLOUR", colour);
}
int16_t WriteCharacterHeight(ExportContext& c, int32_t height) {
  return WriteOneAttribute(c, ATTR_SLOT_CHARACTER_HEIGHT, "CHARACTER HEIGHT", height);
}
// The comparison is made on the vectors, not the angle, so 0 and then 360 degrees write one
// element.
int16_t WriteCharacterOrientation(ExportContext& c, int32_t degrees) {
  int32_t vectors[4];
  CharacterOrientationVectors(degrees, vectors);
  return WriteAttribute(c, ATTR_SLOT_CHARACTER_ORIENTATION, "CHARACTER ORIENTATION", vectors, 4);
}
int16_t WriteInteriorStyle(ExportContext& c, int32_t style) {
  return WriteOneAttribute(c, ATTR_SLOT_INTERIOR_STYLE, "INTERIOR STYLE", style);
}
int16_t WriteFillColour(ExportContext& c, HostColour colour) {
  return WriteColourAttribute(c, ATTR_SLOT_FILL_COLOUR, "FILL COLOUR", colour);
}
int16_t WritePatternIndex(ExportContext& c, int32_t index) {
  return WriteOneAttribute(c, ATTR_SLOT_PATTERN_INDEX, "PATTERN INDEX", index);
}

// Expands an 8 by 8 bitmap into direct colours, one byte a component: 8 bytes of words plus 8 * 24
// of cells, 200 in all. It is written on each call, with no check against an earlier table at the
// same index.
int16_t WritePatternTable(ExportContext& c, int32_t index, const uint8_t pattern[8], HostColour foreground,
                          HostColour background) {
  // Each row of 8 cells of 3 bytes is 24 bytes: even, so no row padding.
  constexpr int32_t kRowBytes = 8 * 3;
  ElementOut out(c);
  if (int16_t status = out.Begin("PATTERN TABLE", 8 + 8 * kRowBytes)) return status;
  const int32_t words[4] = {index, 8, 8, 8};  // index, nx, ny, local colour precision
  if (int16_t status = out.Words(words, 4)) return status;
  const uint8_t fore[3] = {static_cast<uint8_t>(DirectComponent(foreground.red)),
                           static_cast<uint8_t>(DirectComponent(foreground.green)),
                           static_cast<uint8_t>(DirectComponent(foreground.blue))};
  const uint8_t back[3] = {static_cast<uint8_t>(DirectComponent(background.red)),
                           static_cast<uint8_t>(DirectComponent(background.green)),
                           static_cast<uint8_t>(DirectComponent(background.blue))};
  for (int row = 0; row < 8; ++row) {
    uint8_t cells[kRowBytes];
    for (int column = 0; column < 8; ++column) {
      // Bit 7 is column 0: a row of 0x81 has the foreground in columns 0 and 7 only.
      const uint8_t* colour = (pattern[row] >> (7 - column)) & 1 ? fore : back;
      memcpy(cells + 3 * column, colour, 3);
    }
    if (int16_t status = out.Bytes(cells, kRowBytes)) return status;
  }
  return out.End();
}

int16_t WriteColourTable(ExportContext& c, const HostColour* entries, int32_t count) {
  if (count <= 0 || entries == nullptr) return CGM_OK;
  ElementOut out(c);
  // Three words an entry and one for the starting index: 4 entries make 26 bytes.
  if (int16_t status = out.Begin("COLOUR TABLE", 6 * count + 2)) return status;
  if (int16_t status = out.Word(0)) return status;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t words[3] = {DirectComponent(entries[i].red), DirectComponent(entries[i].green),
                              DirectComponent(entries[i].blue)};
    if (int16_t status = out.Words(words, 3)) return status;
  }
  return out.End();
}

int16_t WriteEdgeType(ExportContext& c, int32_t type) { return WriteOneAttribute(c, ATTR_SLOT_EDGE_TYPE, "EDGE TYPE", type); }
int16_t WriteEdgeWidth(ExportContext& c, int32_t width) {
  return WriteOneAttribute(c, ATTR_SLOT_EDGE_WIDTH, "EDGE WIDTH", width);
}
int16_t WriteEdgeColour(ExportContext& c, HostColour colour) {
  return WriteColourAttribute(c, ATTR_SLOT_EDGE_COLOUR, "EDGE COLOUR", colour);
}
int16_t WriteEdgeVisibility(ExportContext& c, int32_t on) {
  return WriteOneAttribute(c, ATTR_SLOT_EDGE_VISIBILITY, "EDGE VISIBILITY", on);
}

namespace {

// The source object behind ContiguousRow. It borrows the caller's cell bytes and lives on the
// stack of WriteCellArray only for the length of that call.
struct ContiguousRows {
  const uint8_t* rows;
  int32_t rowBytes;
};

const uint8_t* ContiguousRow(void* source, int32_t index) {
  const ContiguousRows* rows = static_cast<const ContiguousRows*>(source);
  // The index is widened before multiplying, so on a 64-bit host the offset of a late row can pass
  // 32 bits.
  return rows->rows + static_cast<size_t>(index) * rows->rowBytes;
}

}  // namespace

// For an image held as one block, rowBytes from one row to the next. It only wraps the block as a
// row source, so both forms share the banding in WriteCellArrayRows.
int16_t WriteCellArray(ExportContext& c, const int32_t corners[4], int32_t nx, int32_t ny, int32_t precision,
                       const uint8_t* rows, int32_t rowBytes) {
  ContiguousRows source = {rows, rowBytes};
  return WriteCellArrayRows(c, corners, nx, ny, precision, ContiguousRow, &source, rowBytes);
}

namespace {

// One CELL ARRAY of rows [first, first + count) of the image, its corners
// the band's share of the whole image's.
int16_t WriteCellBand(ExportContext& c, const int32_t corners[4], int32_t nx, int32_t ny, int32_t precision,
                      CellRowSource rowAt, void* source, int32_t rowBytes, int32_t first, int32_t count) {
  // Fits in 32 bits because WriteCellArrayRows has checked the length of the whole image.
  const int32_t length = kCellArrayParameters + count * rowBytes;
  ElementOut out(c);
  if (int16_t status = out.BeginCellArray(length, rowBytes)) return status;
  const int32_t left = ClampVdc(corners[0]), right = ClampVdc(corners[2]);
  // Taken in 64 bits, as the difference of two corners and its product with a row number can pass
  // 32 bits.
  const int64_t top = corners[1], height = int64_t{corners[3]} - corners[1];
  // The y of a row boundary, rounded to nearest; the half of ny takes the sign of height because
  // division cuts towards zero. With top 0, bottom 100 and 3 rows the boundaries are 0, 33, 67 and
  // 100. A band's bottom and the next band's top come from the same row number, so there is no gap
  // or overlap between them.
  auto at = [&](int32_t row) { return ClampVdc(top + (height * row + (height < 0 ? -ny : ny) / 2) / ny); };
  const int32_t bandTop = at(first), bandBottom = at(first + count);
  // P, Q and R; the counts; the precision; packed list mode.
  const int32_t words[10] = {left, bandTop, right, bandBottom, right, bandTop, nx, count, precision, 1};
  if (int16_t status = out.Words(words, 10)) return status;
  for (int32_t row = first; row < first + count; ++row) {
    // rowAt gets the row number within the whole image, not within the band, and is asked in
    // rising order.
    const uint8_t* bytes = rowAt(source, row);
    if (bytes == nullptr) return CGM_NO_MEMORY;
    if (int16_t status = out.Bytes(bytes, rowBytes)) return status;
  }
  return out.End();
}

}  // namespace

int16_t WriteCellArrayRows(ExportContext& c, const int32_t corners[4], int32_t nx, int32_t ny, int32_t precision,
                           CellRowSource rowAt, void* source, int32_t rowBytes) {
  if (ny <= 0 || rowBytes <= 0) return CGM_OK;
  // In 64 bits, so that too large an image is refused before a single byte goes out instead of the
  // length wrapping round.
  const int64_t length = kCellArrayParameters + static_cast<int64_t>(ny) * rowBytes;
  if (length > INT32_MAX) return CGM_WRITE_FAILED;
  // An image is written as bands of whole rows, each a CELL ARRAY of one
  // partition: readers such as LibreOffice lose a partitioned element and
  // everything after it. Only a row too long for any partition is left to
  // the partitioned form.
  const int32_t rowRoom = kPartitionMax - kCellArrayParameters;
  // At 300 bytes a row, 32747 / 300 = 109 rows fit, so 250 rows go out as bands of 109, 109 and
  // 32. A row over 32747 bytes makes the band the whole image, and the loop runs once.
  const int32_t bandRows = rowBytes <= rowRoom ? rowRoom / rowBytes : ny;
  for (int32_t first = 0; first < ny; first += bandRows) {
    const int32_t count = ny - first < bandRows ? ny - first : bandRows;
    if (int16_t status = WriteCellBand(c, corners, nx, ny, precision, rowAt, source, rowBytes, first, count))
      return status;
  }
  return CGM_OK;
}
