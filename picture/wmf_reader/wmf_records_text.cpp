// The three text records. Each makes one Label carrying the text, the
// current font (or the default face when none is selected) and alignment.
#include <stdlib.h>
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

uint32_t EvenLength(uint32_t count) { return (count + 1) & ~1u; }

char* CopyText(const uint8_t* bytes, uint32_t count) {
  char* text = static_cast<char*>(RtMalloc(count + 1));
  if (text == nullptr) return nullptr;
  memcpy(text, bytes, count);
  text[count] = '\0';
  return text;
}

// A new Label with the text, the font and the text layout; frame and
// reference point are the caller's.
int16_t NewLabel(const uint8_t* bytes, uint32_t count, Symbol** out) {
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(SYM_LABEL, &s)) return result;
  s->penStyle = gWmf.faceStyle;
  s->penColor = gWmf.textColor;
  s->rotation = gWmf.fontEscapement;
  LabelShape& label = s->label;
  label.text = CopyText(bytes, count);
  if (label.text == nullptr) return ReportError(ERR_NO_MEMORY);
  const char* face = gWmf.faceName != nullptr ? gWmf.faceName : kWmfDefaultFace;
  label.faceName = CopyText(reinterpret_cast<const uint8_t*>(face), static_cast<uint32_t>(strlen(face)));
  if (label.faceName == nullptr) return ReportError(ERR_NO_MEMORY);
  label.length = static_cast<int16_t>(count);
  label.height = MapCoordIfActive(gWmf.fontHeight, WMF_AXIS_Y);
  label.width = MapCoordIfActive(gWmf.fontWidth, WMF_AXIS_X);
  label.angle = gWmf.fontEscapement;
  label.alignment = gWmf.alignment;
  label.charSet = gWmf.fontSelected ? gWmf.font.charSet : 0;
  *out = s;
  return 0;
}

// Maps the frame and puts the Label's reference point at its left and top.
void PlaceLabel(Symbol* s, WmfRect frame) {
  MapIfActive(&frame);
  s->frame = ToSymbolRect(frame);
  s->originX = static_cast<int16_t>(frame.left);
  s->originY = static_cast<int16_t>(frame.top);
}

// The reference point of TextOut and ExtTextOut.
void ReferencePoint(int16_t x, int16_t y, int32_t* rx, int32_t* ry) {
  if (gWmf.updateCurrentPosition) {
    *rx = gWmf.curX;
    *ry = gWmf.curY;
  } else {
    *rx = x;
    *ry = y;
  }
}

// The box of `count` characters of the current font from the reference point.
WmfRect TextBox(int32_t rx, int32_t ry, uint32_t count) {
  int32_t width = static_cast<int32_t>(count) * abs(static_cast<int32_t>(gWmf.fontWidth));
  return {rx, ry, rx + width, ry + abs(static_cast<int32_t>(gWmf.fontHeight))};
}

// The width of text without spacing, in the metafile's units: the picture
// has no font metrics, so each character is the font's width, or half its
// height when the font gives none, plus the character extra.
int32_t EstimatedWidth(uint32_t count) {
  int32_t each = abs(static_cast<int32_t>(gWmf.fontWidth));
  if (each == 0) each = abs(static_cast<int32_t>(gWmf.fontHeight)) / 2;
  return static_cast<int32_t>(count) * (each + gWmf.charExtra);
}

// Text drawn at the current position moves it past itself: to the end of
// left-aligned text, to the start of right-aligned text; centred text
// leaves it where it was.
void AdvanceCurrentPosition(int32_t width) {
  if (!gWmf.updateCurrentPosition) return;
  switch (gWmf.alignment & 3) {
    case 0: gWmf.curX = static_cast<int16_t>(gWmf.curX + width); break;
    case 2: gWmf.curX = static_cast<int16_t>(gWmf.curX - width); break;
    default: break;
  }
}

// The x of a point `offset` units along the text from the reference
// point, in picture units.
int32_t MappedX(int32_t rx, int32_t ry, int32_t offset) {
  WmfRect at{rx + offset, ry, rx + offset, ry};
  MapIfActive(&at);
  return at.left;
}

}  // namespace

int16_t MetaTextOut() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  uint32_t count = NextParamU16();
  if (count == 0) return 0;
  if (count > 0x7FFF || !HaveParams(EvenLength(count) + 4)) return ERR_BAD_FORMAT;
  const uint8_t* bytes = NextParamBytes(EvenLength(count));
  int16_t y = NextParam16();
  int16_t x = NextParam16();

  Symbol* s;
  if (int16_t result = NewLabel(bytes, count, &s)) return result;
  s->label.charExtra = gWmf.charExtra;
  int32_t rx, ry;
  ReferencePoint(x, y, &rx, &ry);
  PlaceLabel(s, TextBox(rx, ry, count));
  AdvanceCurrentPosition(EstimatedWidth(count));
  return 0;
}

int16_t MetaExtTextOut() {
  if (!HaveParams(8)) return ERR_BAD_FORMAT;
  int16_t y = NextParam16();
  int16_t x = NextParam16();
  uint32_t count = NextParamU16();
  uint16_t options = NextParamU16();
  // Nothing to draw; an opaque rectangle alone is not kept either.
  if (count == 0) return 0;
  if (count > 0x7FFF) return ERR_BAD_FORMAT;
  bool hasRect = options != 0;
  if (hasRect && NextParamBytes(8) == nullptr) return ERR_BAD_FORMAT;
  const uint8_t* bytes = NextParamBytes(EvenLength(count));
  if (bytes == nullptr) return ERR_BAD_FORMAT;

  Symbol* s;
  if (int16_t result = NewLabel(bytes, count, &s)) return result;
  int32_t rx, ry;
  ReferencePoint(x, y, &rx, &ry);
  // With the rectangle (which may clip or merely paint behind the text) the
  // frame is the box of the text itself, as for TextOut.
  WmfRect frame = hasRect ? TextBox(rx, ry, count) : WmfRect{rx, ry, rx, ry + abs(static_cast<int32_t>(gWmf.fontHeight))};
  PlaceLabel(s, frame);

  // Advance widths follow the text when the record holds them all.
  if (!HaveParams(count * 2)) {
    AdvanceCurrentPosition(EstimatedWidth(count));
    return 0;
  }
  int16_t* spacing = static_cast<int16_t*>(RtMalloc(count * sizeof(int16_t)));
  if (spacing == nullptr) return ReportError(ERR_NO_MEMORY);
  // Each advance is kept in picture units, as the difference of the mapped
  // positions of the characters, so that the writers place character i at
  // the reference point plus the sum of the advances before it without
  // the rounding of each step adding up.
  int32_t sum = 0;
  int32_t start = MappedX(rx, ry, 0);
  int32_t previous = start;
  for (uint32_t i = 0; i < count; ++i) {
    sum += NextParam16();
    int32_t next = MappedX(rx, ry, sum);
    spacing[i] = static_cast<int16_t>(next - previous);
    previous = next;
  }
  s->label.spacing = spacing;
  s->label.spacingCount = static_cast<uint8_t>(count);
  int16_t mapped = MapCoordIfActive(static_cast<int16_t>(sum), WMF_AXIS_X);
  if (s->frame.right == s->frame.left) s->frame.right = s->frame.left + mapped;
  s->label.charExtra = static_cast<int16_t>(mapped / static_cast<int32_t>(count));
  AdvanceCurrentPosition(sum);
  return 0;
}

int16_t MetaDrawText() {
  if (!HaveParams(12)) return ERR_BAD_FORMAT;
  NextParam16();  // the format flags
  uint32_t count = NextParamU16();
  int16_t left = NextParam16();
  int16_t top = NextParam16();
  int16_t right = NextParam16();
  int16_t bottom = NextParam16();
  if (count > 0x7FFF) return ERR_BAD_FORMAT;
  const uint8_t* bytes = NextParamBytes(count);
  if (bytes == nullptr) return ERR_BAD_FORMAT;

  Symbol* s;
  if (int16_t result = NewLabel(bytes, count, &s)) return result;
  s->label.charExtra = gWmf.charExtra;
  PlaceLabel(s, WmfRect{left, top, right, bottom});
  return 0;
}
