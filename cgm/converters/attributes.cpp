/*
 * Turns an object's pen, dash and fill records into CGM attribute elements. The getters check each
 * record's size before reading it and fall back to a default when it is absent or too short.
 * WriteShapeAttributes combines them: pen elements first, then the fill, stopping at the first
 * writer that returns a nonzero status. It also leaves the hollow flag in the context, which a
 * converter reads afterwards to choose between an open outline and a filled element.
 */
#include "cgm/converters/attributes.h"

#include <string.h>

#include "cgm/converters/coordinates.h"
#include "cgm/converters/fill_patterns.h"

using namespace drawrec;

namespace {

// Does no bounds check of its own, so callers must first make sure that the record holds all six
// bytes from red.
HostColour ColourAt(const RecordView& record, size_t red) {
  return {record.U16(red), record.U16(red + 2), record.U16(red + 4)};
}

}  // namespace

PenSize GetPenWidth(const HostObject& object) {
  PenSize size = {1, 1};
  const RecordView record = object.FindAttribute(ATTR_PEN_WIDTH);
  if (!record.Has(0, kPenWidthSize)) return size;
  size.width = FixedToInt(record.I32(kPenWidthH));
  size.height = FixedToInt(record.I32(kPenWidthV));
  // A size that rounds to zero becomes 1, so in WriteShapeAttributes a zero size can only mean
  // that HasPen was false.
  if (size.width == 0) size.width = 1;
  if (size.height == 0) size.height = 1;
  return size;
}

HostColour GetPenColour(const HostObject& object) {
  const RecordView record = object.FindAttribute(ATTR_PEN_PATTERN);
  // Any kind other than 1 is drawn in black, as is an object whose pen record is absent or short.
  if (!record.Has(0, kPenSize) || record.I16(kPenKind) != 1) return {0, 0, 0};
  return ColourAt(record, kPenRed);
}

Fill GetFill(const HostObject& object) {
  Fill fill;
  const RecordView record = object.FindAttribute(ATTR_FILL_PATTERN);
  if (!record.Has(0, 2)) return fill;
  switch (record.I16(kFillKind)) {
    case 1: {
      if (!record.Has(0, kFillSize)) break;
      fill.hollow = 0;
      fill.foreground = ColourAt(record, kFillRed);
      fill.hasPattern = 1;
      memcpy(fill.pattern, record.data + kFillPattern, 8);
      static constexpr uint8_t kAllSet[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      // A pattern with every bit set is replaced by the record's substitute if it has one;
      // otherwise the fill becomes solid foreground and takes no pattern index.
      if (memcmp(fill.pattern, kAllSet, 8) == 0) {
        if (record.U8(kFillHasSubstitute) != 0) {
          memcpy(fill.pattern, record.data + kFillSubstitute, 8);
        } else {
          memset(fill.pattern, 0, 8);
          fill.hasPattern = 0;
        }
      }
      break;
    }
    case 2: {
      // A gradient: its two colours and a pattern that mixes them.
      if (!record.Has(0, kGradientSize)) break;
      const RecordView pattern = record.FromSigned(record.I32(kGradientPatternOffset));
      // The offset is widened before kRampPair is added, so the sum cannot overflow. Both views
      // are checked before the fill is changed, so a gradient whose parts do not fit stays hollow.
      const RecordView pair = record.FromSigned(static_cast<int64_t>(record.I32(kGradientRampOffset)) + kRampPair);
      if (!pattern.Has(0, 8) || !pair.Has(0, kRampSize - kRampPair)) break;
      fill.hasPattern = 1;
      fill.hollow = 0;
      fill.foreground = ColourAt(pair, kRampFirst);
      fill.background = ColourAt(pair, kRampSecond);
      memcpy(fill.pattern, pattern.data, 8);
      break;
    }
    case 3:
      fill.hollow = 0;
      fill.foreground = {0x7FFF, 0x7FFF, 0x7FFF};
      break;
    default:
      fill.hollow = 1;
      break;
  }
  return fill;
}

int32_t DashToLineType(const HostObject& object) {
  const RecordView record = object.FindAttribute(ATTR_DASHING);
  if (!record.Has(0, kDashSize)) return 1;
  const int32_t first = record.I32(kDashFirst);
  const int32_t second = record.I32(kDashSecond);
  // Equal marks and gaps, or no second value, give a simple pattern: a first value rounding to 4
  // gives type 2 (dash), one rounding to 2 gives type 3 (dot). Unequal values give dash-dot, or
  // dash-dot-dot when the third is also set.
  if (second == 0 || second == first) return FixedToInt(first) > 2 ? 2 : 3;
  return record.I32(kDashThird) == 0 ? 4 : 5;
}

bool HasPen(const HostObject& object) {
  const RecordView record = object.FindAttribute(ATTR_PEN_PATTERN);
  // No record means there is a pen, which then gets the default colour.
  return !record.Has(0, 2) || record.I16(kPenKind) != 0;
}

int16_t WriteShapeAttributes(const HostObject& object, ExportContext& c) {
  PenSize pen = {0, 0};
  if (HasPen(object)) pen = GetPenWidth(object);
  int16_t status;
  if (pen.width != 0 && pen.height != 0) {
    // CGM has one width where the host has two, so their mean is used: a 3 by 2 pen gives 2.
    const int32_t width = (pen.width + pen.height) / 2;
    const HostColour colour = GetPenColour(object);
    const int32_t type = DashToLineType(object);
    // Edge and line attributes are both written because filled elements take their outline from
    // the edge set, while polylines and open arcs take theirs from the line set.
    if ((status = WriteEdgeVisibility(c, 1))) return status;
    if ((status = WriteEdgeWidth(c, width))) return status;
    if ((status = WriteLineWidth(c, width))) return status;
    if ((status = WriteEdgeColour(c, colour))) return status;
    if ((status = WriteLineColour(c, colour))) return status;
    if ((status = WriteLineType(c, type))) return status;
    if ((status = WriteEdgeType(c, type))) return status;
  } else if ((status = WriteEdgeVisibility(c, 0))) {
    return status;
  }
  const Fill fill = GetFill(object);
  c.hollowFill = fill.hollow;
  if (fill.hollow) {
    if ((status = WriteTransparency(c, 1))) return status;
    // Empty, not hollow: a hollow interior has its boundary drawn in the
    // fill colour, which this shape never set, so the outline would take
    // an earlier object's fill colour in place of (or beside) the pen.
    return WriteInteriorStyle(c, kInteriorEmpty);
  }
  if ((status = WriteTransparency(c, 0))) return status;
  // Shapes with the same pattern share its index; once the 16-bit index
  // has none to spare, a new pattern is filled solid in its first colour
  // (as LibreOffice shows every pattern), and the end step says so.
  const PatternSlot slot =
      fill.hasPattern ? FindOrAddPattern(c, fill.pattern, fill.foreground, fill.background) : PatternSlot{0, false};
  // Index 0 also stands for a fill without a pattern, so only a fill that wanted one is counted.
  if (fill.hasPattern && slot.index == 0) ++c.patternsFilledSolid;
  if (slot.index != 0) {
    // The table entry is written once, when the slot is new, and must come before the index that
    // selects it.
    if (slot.isNew && (status = WritePatternTable(c, slot.index, fill.pattern, fill.foreground, fill.background)))
      return status;
    if ((status = WritePatternIndex(c, slot.index))) return status;
    if ((status = WriteInteriorStyle(c, kInteriorPattern))) return status;
  } else if ((status = WriteInteriorStyle(c, kInteriorSolid))) {
    return status;
  }
  if ((status = WriteAuxiliaryColour(c, fill.background))) return status;
  return WriteFillColour(c, fill.foreground);
}
