// Lines, with arrowheads at either end and a ruler label.
#include "cgm/converters/arrowhead.h"
#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"
#include "cgm/converters/text_layout.h"

using namespace drawrec;

namespace {

// The ruler label, drawn with or without the line.
int16_t WriteLabel(const HostObject& object, ExportContext& c, const IntBounds& b) {
  int16_t status;
  const RecordView ruler = object.FindAttribute(ATTR_RULER);
  if (ruler.Has(0, kRulerText)) {
    // The label holds at most what its record holds.
    int32_t length = ruler.U8(kRulerLength);
    if (length > static_cast<int32_t>(kRulerTextMax)) length = kRulerTextMax;
    while (length > 0 && !ruler.Has(kRulerText, length)) --length;
    if ((status = WriteTextAttributes(c, ruler.From(kRulerStyle)))) return status;
    int32_t y = FixedToInt(ruler.I32(kRulerY)) + b.top;
    FlipY(c, &y);
    const int32_t x = FixedToInt(ruler.I32(kRulerX)) + b.left;
    const char* text = reinterpret_cast<const char*>(ruler.data + kRulerText);
    if ((status = WriteText(c, x, y, text, length))) return status;
  }
  return CGM_OK;
}

}  // namespace

int16_t ConvertLine(const HostObject& object, ExportContext& c) {
  const RecordView data = object.data();
  if (!data.Has(0, kLineSize)) return CGM_OK;
  const IntBounds b = ObjectBounds(object.block);
  const bool atRight = data.U8(kLineStartAtRight) != 0, atBottom = data.U8(kLineStartAtBottom) != 0;
  CgmPoint start = {atRight ? b.right : b.left, atBottom ? b.bottom : b.top};
  CgmPoint end = {atRight ? b.left : b.right, atBottom ? b.top : b.bottom};

  CgmPoint heads[2][4];
  bool hasHead[2] = {false, false};
  const RecordView arrow = object.FindAttribute(ATTR_ARROW);
  if (arrow.Has(0, kArrowSize)) {
    const int32_t kind = arrow.I16(kArrowKind);
    const int32_t length = FixedToInt(arrow.I32(kArrowLength)), width = FixedToInt(arrow.I32(kArrowWidth));
    const CgmPoint originalStart = start, originalEnd = end;
    if (arrow.U8(kArrowAtStart)) hasHead[0] = BuildArrowhead(&start, originalEnd, heads[0], kind, length, width);
    if (arrow.U8(kArrowAtEnd)) hasHead[1] = BuildArrowhead(&end, originalStart, heads[1], kind, length, width);
  }

  const PenSize pen = GetPenWidth(object);
  const HostColour colour = GetPenColour(object);
  const Rotation rotation = FindRotation(object);
  int16_t status;
  // Without a pen neither the line nor its heads are drawn; its label is.
  if (!HasPen(object)) return WriteLabel(object, c, b);
  if ((status = WriteLineType(c, DashToLineType(object)))) return status;
  if ((status = WriteLineWidth(c, (pen.width + pen.height) / 2))) return status;
  if ((status = WriteLineColour(c, colour))) return status;
  CgmPoint line[2] = {start, end};
  RotateAndFlip(rotation, c, line, 2);
  if ((status = WritePolyline(c, line, 2))) return status;

  if (hasHead[0] || hasHead[1]) {
    if ((status = WriteInteriorStyle(c, kInteriorSolid))) return status;
    if ((status = WriteFillColour(c, colour))) return status;
    if ((status = WriteTransparency(c, 0))) return status;
    if ((status = WriteLineWidth(c, 1))) return status;
    // A head's outline would be an edge, in whatever edge colour and width
    // an earlier shape left; the filled head alone is the arrow.
    if ((status = WriteEdgeVisibility(c, 0))) return status;
    for (int h = 0; h < 2; ++h) {
      if (!hasHead[h]) continue;
      RotateAndFlip(rotation, c, heads[h], 4);
      if ((status = WritePolygon(c, heads[h], 4))) return status;
    }
  }

  return WriteLabel(object, c, b);
}
