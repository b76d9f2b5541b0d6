// The metafile's object table (pens, brushes, fonts, palettes, regions in
// creation order; a slot's position is the object's index) and the
// selection of an object as the current pen, brush, font or palette.
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "picture/byteorder.h"
#include "picture/wmf_records.h"
#include "picture/wmf_state.h"

// Frees only the pattern bytes; the WmfBrush itself stays with its owner. The pointer and size are
// cleared because gWmf.brush outlives its pattern.
void ReleaseBrush(WmfBrush* brush) {
  RtFree(brush->pattern);
  brush->pattern = nullptr;
  brush->patternSize = 0;
}

// Makes a deep copy, so each brush owns its own pattern. The old contents of "to" are overwritten
// unreleased, so it must not own a pattern on entry. If memory runs out, "to" is left with no
// pattern rather than sharing that of "from".
int16_t CopyBrush(WmfBrush* to, const WmfBrush* from) {
  *to = *from;
  to->pattern = nullptr;
  to->patternSize = 0;
  if (from->pattern == nullptr || from->patternSize == 0) return 0;
  uint8_t* copy = static_cast<uint8_t*>(RtMalloc(from->patternSize));
  if (copy == nullptr) return ReportError(ERR_NO_MEMORY);
  memcpy(copy, from->pattern, from->patternSize);
  to->pattern = copy;
  to->patternSize = from->patternSize;
  return 0;
}

namespace {

// The slot stays in the list; null data is what marks it free for AddObjectSlot. A brush gives up
// its pattern first, since freeing the data drops the only pointer to it.
void FreeSlotData(ObjectSlot* slot) {
  if (slot->data == nullptr) return;
  if (slot->kind == OBJ_BRUSH) ReleaseBrush(static_cast<WmfBrush*>(slot->data));
  RtFree(slot->data);
  slot->data = nullptr;
}

// The entry count is the word at offset 2, at four bytes an entry: 16 entries give the head plus
// 64. The block must hold them all, as SelectPalette copies this many bytes.
uint32_t PaletteBytes(const uint8_t* palette) {
  return WMF_PALETTE_HEAD + 4u * GetLE16(palette + 2);
}

int16_t SelectPalette(const uint8_t* palette) {
  uint32_t bytes = PaletteBytes(palette);
  // The buffer only grows, so a smaller palette reuses it and leaves old bytes past its own end.
  if (gWmf.palette == nullptr || gWmf.paletteCapacity < bytes) {
    uint32_t capacity = bytes > WMF_PALETTE_MIN_COPY ? bytes : WMF_PALETTE_MIN_COPY;
    void* grown = RtRealloc(gWmf.palette, capacity);
    if (grown == nullptr) return ReportError(ERR_NO_MEMORY);
    gWmf.palette = static_cast<uint8_t*>(grown);
    gWmf.paletteCapacity = capacity;
  }
  memcpy(gWmf.palette, palette, bytes);
  return 0;
}

void SelectFont(const WmfLogFont* font) {
  gWmf.font = *font;
  gWmf.fontSelected = true;
  // The bits add up: weight 700 with underline gives 1 + 8 = 9.
  uint8_t style = 0;
  if (font->weight == 700) style |= 1;
  if (font->italic) style |= 2;
  if (font->underline) style |= 8;
  if (font->strikeOut) style |= 4;
  gWmf.faceStyle = style;
  gWmf.fontHeight = static_cast<int16_t>(font->height);
  gWmf.fontWidth = static_cast<int16_t>(font->width);
  gWmf.fontEscapement = static_cast<int16_t>(font->escapement);
  // Width 0 becomes half the height with its sign kept: height -24 gives width -12.
  if (gWmf.fontWidth == 0) gWmf.fontWidth = static_cast<int16_t>(gWmf.fontHeight / 2);

  RtFree(gWmf.faceName);
  // The name may fill its field with no terminator, so the search is bounded.
  size_t length = strnlen(font->faceName, sizeof font->faceName - 1);
  // Without the memory for the copy the text takes the default face.
  gWmf.faceName = static_cast<char*>(RtMalloc(length + 1));
  if (gWmf.faceName != nullptr) {
    memcpy(gWmf.faceName, font->faceName, length);
    gWmf.faceName[length] = '\0';
  }
}

}  // namespace

// The first free slot is reused: with slots 0 to 2 and 1 deleted, the next object gets index 1.
// The slot counts as free until the caller sets its data, and a reused one still has its old kind.
ObjectSlot* AddObjectSlot() {
  ObjectSlot** link = &gWmf.objects;
  for (ObjectSlot* slot = gWmf.objects; slot != nullptr; slot = slot->next) {
    if (slot->data == nullptr) return slot;
    link = &slot->next;
  }
  ObjectSlot* slot = static_cast<ObjectSlot*>(RtCalloc(1, sizeof(ObjectSlot)));
  if (slot == nullptr) return nullptr;
  slot->kind = OBJ_NEW;
  *link = slot;
  return slot;
}

// Gives null past the end of the list, but a free slot is returned like a taken one, with null
// data.
ObjectSlot* FindObjectSlot(uint32_t index) {
  ObjectSlot* slot = gWmf.objects;
  while (slot != nullptr && index > 0) {
    slot = slot->next;
    --index;
  }
  return slot;
}

void DeleteObjectSlot(uint32_t index) {
  ObjectSlot* slot = FindObjectSlot(index);
  if (slot == nullptr) return;
  FreeSlotData(slot);
  // Free slots at the end of the list go; those before a taken slot keep
  // the later indices where they are.
  ObjectSlot* lastTaken = nullptr;
  // With 0 taken and 1 already free, deleting 2 leaves slot 0 as the last taken, so 1 and 2 both
  // go.
  for (ObjectSlot* s = gWmf.objects; s != nullptr; s = s->next)
    if (s->data != nullptr) lastTaken = s;
  ObjectSlot* rest = lastTaken != nullptr ? lastTaken->next : gWmf.objects;
  if (lastTaken != nullptr)
    lastTaken->next = nullptr;
  else
    gWmf.objects = nullptr;
  while (rest != nullptr) {
    ObjectSlot* next = rest->next;
    RtFree(rest);
    rest = next;
  }
}

// The record's type must match kind, as it is cast unchecked. What is selected is copied, so the
// object can be deleted while it is still current.
int16_t SelectWmfObject(int16_t kind, const void* record) {
  switch (kind) {
    case OBJ_PEN: {
      const WmfPen* pen = static_cast<const WmfPen*>(record);
      gWmf.penStyle = static_cast<uint8_t>(pen->style & 0xFF);
      gWmf.penWidth = static_cast<int16_t>(pen->width);
      gWmf.penHeight = static_cast<int16_t>(pen->height);
      gWmf.penColor = pen->color;
      gWmf.pen = *pen;
      return 0;
    }
    case OBJ_BRUSH: {
      const WmfBrush* brush = static_cast<const WmfBrush*>(record);
      WmfBrush selected;
      // Copying before releasing keeps the current brush intact when memory runs out.
      if (int16_t result = CopyBrush(&selected, brush)) return result;
      ReleaseBrush(&gWmf.brush);
      // The pattern now belongs to gWmf.brush, so "selected" must not be released.
      gWmf.brush = selected;
      gWmf.fillColor = brush->color;
      switch (brush->style) {
        case BRUSH_SOLID:
          gWmf.fillKind = FILL_SOLID;
          break;
        case BRUSH_NULL:
          gWmf.fillKind = FILL_HOLLOW;
          break;
        case BRUSH_HATCHED:
          gWmf.fillKind = static_cast<uint8_t>(FILL_HATCHED + brush->hatch);
          break;
        case BRUSH_PATTERN:
        case BRUSH_DIB_PATTERN:
          gWmf.fillKind = FILL_PATTERN;
          break;
        default:
          gWmf.fillKind = static_cast<uint8_t>(brush->style);
          break;
      }
      return 0;
    }
    case OBJ_FONT:
      SelectFont(static_cast<const WmfLogFont*>(record));
      return 0;
    case OBJ_PALETTE:
      return SelectPalette(static_cast<const uint8_t*>(record));
    default:
      return 0;
  }
}

// Does not unlink the state, so the caller must read "previous" first.
void FreeSavedState(WmfSavedState* state) {
  ReleaseBrush(&state->brush);
  RtFree(state->palette);
  RtFree(state);
}

void ReleaseWmfObjects() {
  ObjectSlot* slot = gWmf.objects;
  while (slot != nullptr) {
    ObjectSlot* next = slot->next;
    FreeSlotData(slot);
    RtFree(slot);
    slot = next;
  }
  gWmf.objects = nullptr;
  while (gWmf.saved != nullptr) {
    WmfSavedState* previous = gWmf.saved->previous;
    FreeSavedState(gWmf.saved);
    gWmf.saved = previous;
  }
  ReleaseBrush(&gWmf.brush);
}

int16_t MetaEOFwmf() {
  ReleaseWmfObjects();
  return WMF_END_OF_RECORDS;
}
