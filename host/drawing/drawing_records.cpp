/*
 * Packs a drawing's geometry, colours, text and images into the flat little-endian byte records
 * that an export hands to the translator. Most builders start from a zeroed buffer and write
 * fields at set byte offsets through the Put helpers, so whatever they skip reads as zero.
 * Coordinates pass through Fixed, which clamps at its limits, or FixedOffset, which wraps. The
 * functions share no state and can be called in any order.
 */
#include "host/drawing/drawing_records.h"

#include <math.h>
#include <string.h>

#include "common/byteorder.h"
#include "common/rounding.h"

namespace drawhost {
namespace {

// The host's records are little-endian; a field past the end grows the record.
void Put16(Bytes& b, size_t at, int32_t value) {
  if (b.size() < at + 2) b.resize(at + 2);
  PutLE16(&b[at], static_cast<uint32_t>(value));
}

void Put32(Bytes& b, size_t at, int32_t value) {
  if (b.size() < at + 4) b.resize(at + 4);
  PutLE32(&b[at], static_cast<uint32_t>(value));
}

void PutColour(Bytes& b, size_t at, Colour c) {
  Put16(b, at, c.red);
  Put16(b, at + 2, c.green);
  Put16(b, at + 4, c.blue);
}

// Stored y first, the reverse of the member order in Point.
void PutPoint(Bytes& b, size_t at, Point p) {
  Put32(b, at, Fixed(p.y));
  Put32(b, at + 4, Fixed(p.x));
}

// An offset from an object's top-left, taken modulo 65,536 units: the
// point it reaches lies in the 16-bit range, so an offset beyond what a
// 16.16 field holds (the far side of a box wider than 32,767 units) is
// given less 65,536 and the export, adding it to the top-left, lands there.
int32_t FixedOffset(double value) {
  // One wrap is enough for a value within 65,536 units of the range: 40000 becomes -25536. Without
  // it Fixed would clamp the offset to its limit.
  if (value >= 32768) value -= 65536;
  if (value < -32768) value += 65536;
  return Fixed(value);
}

}  // namespace

int32_t Fixed(double value) {
  // Most values are whole numbers of the 16-bit range: exact at once.
  if (value >= -32768 && value <= 32767) {
    const int32_t whole = static_cast<int32_t>(value);
    // Shifted as unsigned because a left shift of a negative signed number is undefined before
    // C++20; -1 gives the bits 0xFFFF0000.
    if (whole == value) return static_cast<int32_t>(static_cast<uint32_t>(whole) << 16);
  }
  const double scaled = value * 65536.0;
  // Tested before rounding, as a larger result would not fit in 32 bits; 40000 gives INT32_MAX.
  if (scaled >= 2147483647.0) return INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return RoundHalfAway(scaled);
}

Colour Rgb8(uint8_t red, uint8_t green, uint8_t blue) {
  // Multiplying by 257 copies the byte into both halves: 0x80 becomes 0x8080, and 255 becomes
  // 65535, so full intensity stays full.
  return {static_cast<uint16_t>(red * 257), static_cast<uint16_t>(green * 257), static_cast<uint16_t>(blue * 257)};
}

void SetBounds(DrawingObject* object, double left, double top, double right, double bottom) {
  object->left = Fixed(left);
  object->top = Fixed(top);
  object->right = Fixed(right);
  object->bottom = Fixed(bottom);
}

Bytes PenWidthRecord(double width, double height) {
  Bytes b(8);
  Put32(b, 0, Fixed(width));
  Put32(b, 4, Fixed(height));
  return b;
}

Bytes PenRecord(int16_t kind, Colour colour) {
  Bytes b(18);
  Put16(b, 0, kind);
  PutColour(b, 12, colour);
  return b;
}

// A null pattern leaves its 8 bytes zero. Byte 28 marks a substitute as present, which tells an
// absent one from one that is all zeros.
Bytes FillRecord(int16_t kind, Colour colour, const uint8_t pattern[8], const uint8_t* substitute) {
  Bytes b(38);
  Put16(b, 0, kind);
  if (pattern != nullptr) memcpy(b.data() + 4, pattern, 8);
  PutColour(b, 12, colour);
  if (substitute != nullptr) {
    b[28] = 1;
    memcpy(b.data() + 30, substitute, 8);
  }
  return b;
}

// The record points into itself: offset 8 holds where the pattern starts and offset 72 where the
// ramp starts. Unlike in FillRecord, pattern must not be null.
Bytes GradientFillRecord(Colour first, Colour second, const uint8_t pattern[8]) {
  constexpr size_t kPatternAt = 76, kRampAt = 84;
  Bytes b(kRampAt + 24);
  Put16(b, 0, 2);
  Put32(b, 8, kPatternAt);
  Put32(b, 72, kRampAt);
  memcpy(b.data() + kPatternAt, pattern, 8);
  // Ramp entries follow an 8-byte head, 8 bytes each with the colour 2 bytes in. The second colour
  // goes into the earlier entry, at 94; the first goes to 102 and ends exactly at the record's 108
  // bytes.
  PutColour(b, kRampAt + 8 + 2, second);
  PutColour(b, kRampAt + 8 + 10, first);
  return b;
}

Bytes DashRecord(double first, double second, int32_t third) {
  Bytes b(20);
  Put32(b, 0, Fixed(first));
  Put32(b, 8, Fixed(second));
  Put32(b, 16, third);
  return b;
}

Bytes RotationRecord(int32_t angle, bool preRotated, double top, double left, double bottom, double right) {
  Bytes b(22);
  // The angle is already in the host's unit, so it does not pass through Fixed as the box does.
  Put32(b, 0, angle);
  b[4] = preRotated ? 1 : 0;
  Put32(b, 6, Fixed(top));
  Put32(b, 10, Fixed(left));
  Put32(b, 14, Fixed(bottom));
  Put32(b, 18, Fixed(right));
  return b;
}

Bytes ArrowRecord(bool atStart, bool atEnd, int16_t kind, double length, double width) {
  Bytes b(12);
  b[0] = atStart;
  b[1] = atEnd;
  Put16(b, 2, kind);
  Put32(b, 4, Fixed(length));
  Put32(b, 8, Fixed(width));
  return b;
}

Bytes TextStyleBytes(const TextStyle& style) {
  Bytes b(56);
  Put16(b, 6, style.size);
  Put16(b, 8, style.ascent);
  Put16(b, 10, style.font);
  Put16(b, 12, style.face);
  Put16(b, 14, style.size * 4);
  PutColour(b, 30, style.colour);
  return b;
}

Bytes TextStyleRecord(const std::vector<TextRun>& runs, const std::vector<TextStyle>& styles,
                      const std::vector<TextParagraph>& paragraphs) {
  // Three tables follow the 24-byte head without gaps, at 6, 56 and 238 bytes an entry. With 2
  // runs, 1 style and 1 paragraph, the styles start at 36, the paragraphs at 92, and the record
  // ends at 330. A changed entry size must be changed here and in the loops below.
  const size_t runsAt = 24, stylesAt = runsAt + 6 * runs.size(), paragraphsAt = stylesAt + 56 * styles.size();
  Bytes b(paragraphsAt + 238 * paragraphs.size());
  Put32(b, 0, static_cast<int32_t>(runs.size()));
  Put32(b, 4, static_cast<int32_t>(runsAt));
  Put32(b, 12, static_cast<int32_t>(stylesAt));
  Put32(b, 20, static_cast<int32_t>(paragraphsAt));
  for (size_t i = 0; i < runs.size(); ++i) {
    Put16(b, runsAt + 6 * i, runs[i].start);
    b[runsAt + 6 * i + 2] = runs[i].isParagraph;
    Put16(b, runsAt + 6 * i + 4, runs[i].index);
  }
  for (size_t i = 0; i < styles.size(); ++i) {
    const Bytes style = TextStyleBytes(styles[i]);
    memcpy(b.data() + stylesAt + 56 * i, style.data(), style.size());
  }
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const size_t at = paragraphsAt + 238 * i;
    Put16(b, at + 2, paragraphs[i].alignment);
    Put32(b, at + 6, Fixed(paragraphs[i].leftIndent));
    Put32(b, at + 14, Fixed(paragraphs[i].rightIndent));
  }
  return b;
}

Bytes RulerRecord(double x, double y, const std::string& text, const TextStyle& style) {
  Bytes b(42);
  Put32(b, 4, Fixed(x));
  Put32(b, 8, Fixed(y));
  // Text is a length byte and at most 25 bytes, cut beyond that, which fills the head to byte 42.
  // The style therefore starts at 42 however short the text is.
  const size_t length = text.size() < 25 ? text.size() : 25;
  b[16] = static_cast<uint8_t>(length);
  memcpy(b.data() + 17, text.data(), length);
  const Bytes styleBytes = TextStyleBytes(style);
  b.insert(b.end(), styleBytes.begin(), styleBytes.end());
  return b;
}

Bytes RoundRectData(bool roundEnds, double diameter) {
  Bytes b(6);
  b[0] = roundEnds;
  Put32(b, 2, Fixed(diameter));
  return b;
}

Bytes ArcData(double begin, double segment, double top, double left, double bottom, double right) {
  Bytes b(24);
  Put32(b, 0, Fixed(begin));
  Put32(b, 4, Fixed(segment));
  // The box wraps through FixedOffset while the two angles above use plain Fixed, since only the
  // box holds offsets from the object's top-left.
  Put32(b, 8, FixedOffset(top));
  Put32(b, 12, FixedOffset(left));
  Put32(b, 16, FixedOffset(bottom));
  Put32(b, 20, FixedOffset(right));
  return b;
}

Bytes LineData(bool startAtRight, bool startAtBottom) { return {startAtRight, startAtBottom}; }

Bytes PointListPairData(bool closeFirst, bool closeLast, const std::vector<Point>& first,
                        const std::vector<Point>& second) {
  Bytes b(12 + 8 * (first.size() + second.size()));
  b[0] = closeFirst;
  b[1] = closeLast;
  Put16(b, 8, static_cast<int32_t>(first.size()));
  Put16(b, 10, static_cast<int32_t>(second.size()));
  size_t at = 12;
  // The expression moves at on by 8 but yields its old value, so the second list continues where
  // the first one ended.
  for (const Point& p : first) PutPoint(b, (at += 8) - 8, p);
  for (const Point& p : second) PutPoint(b, (at += 8) - 8, p);
  return b;
}

Bytes PointData(int32_t pointType) {
  Bytes b(4);
  Put32(b, 0, pointType);
  return b;
}

Bytes PlainPolyData(bool closed, bool curveFit, const std::vector<Point>& points) {
  Bytes b(4 + 8 * points.size());
  b[0] = closed;
  b[1] = curveFit;
  Put16(b, 2, static_cast<int32_t>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) PutPoint(b, 4 + 8 * i, points[i]);
  return b;
}

Bytes FlaggedPolyData(bool closed, uint8_t curveFit, const std::vector<Vertex>& vertices) {
  Bytes b(4);
  b[0] = closed;
  b[1] = curveFit;
  Put16(b, 2, static_cast<int32_t>(vertices.size()));
  for (const Vertex& v : vertices) {
    // Entries vary in size: 26 bytes with flag 0 for three points, 10 bytes with flag 8 for one.
    // One of each makes a 40-byte record. A reader has to walk them in order, as no offsets are
    // stored.
    const size_t at = b.size();
    if (v.threePoint) {
      b.resize(at + 26);
      Put16(b, at, 0);
      PutPoint(b, at + 2, v.in);
      PutPoint(b, at + 10, v.anchor);
      PutPoint(b, at + 18, v.out);
    } else {
      b.resize(at + 10);
      Put16(b, at, 8);
      PutPoint(b, at + 2, v.anchor);
    }
  }
  return b;
}

Bytes TextData(bool caption, const std::string& text, bool note) {
  // A note shifts the whole record by 4 zero bytes. For the text "abc" the length then sits at 6
  // and the characters at 10; no terminator is added.
  Bytes b(note ? 4 : 0);
  const size_t at = b.size();
  b.resize(at + 6);
  b[at] = caption;
  Put32(b, at + 2, static_cast<int32_t>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

Bytes PixmapData(int16_t width, int16_t height, int16_t pixelType, int16_t pixelSize,
                 const std::vector<Colour>& table, const Bytes& rows) {
  Bytes b = PixmapHead(width, height, pixelType, pixelSize, table, rows.size());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

Bytes PixmapHead(int16_t width, int16_t height, int16_t pixelType, int16_t pixelSize,
                 const std::vector<Colour>& table, size_t rowsSize) {
  constexpr size_t kRecord = 54;
  const size_t tableBytes = table.empty() ? 0 : 8 + 8 * table.size();
  Bytes b;
  // Reserving the full size first lets the caller append rowsSize bytes without the buffer moving.
  // A 256-colour table takes 8 + 8 * 256 = 2056 bytes, which puts the rows at 2110.
  b.reserve(kRecord + tableBytes + rowsSize);
  b.resize(kRecord + tableBytes);
  Put16(b, 6, height);
  Put16(b, 8, width);
  Put16(b, 26, pixelType);
  Put16(b, 28, pixelSize);
  if (!table.empty()) {
    Put32(b, 38, static_cast<int32_t>(kRecord));
    Put32(b, 42, static_cast<int32_t>(tableBytes));
    for (size_t i = 0; i < table.size(); ++i) {
      Put16(b, kRecord + 8 + 8 * i, static_cast<int32_t>(i));
      PutColour(b, kRecord + 8 + 8 * i + 2, table[i]);
    }
  }
  // The size is still that of the head and table here, so it is the offset at which the rows will
  // start.
  Put32(b, 46, static_cast<int32_t>(b.size()));
  Put32(b, 50, static_cast<int32_t>(rowsSize));
  return b;
}

// The caller must pass rows already padded to rowBytes; nothing here checks that the sizes agree.
Bytes BitmapData(int16_t rowBytes, int16_t width, int16_t height, const Bytes& rows) {
  Bytes b(10);
  Put16(b, 0, rowBytes);
  Put16(b, 6, height);
  Put16(b, 8, width);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

}  // namespace drawhost
