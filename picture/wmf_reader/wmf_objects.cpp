// The metafile's object table (pens, brushes, fonts, palettes, regions in
// creation order; a slot's position is the object's index) and the
// selection of an object as the current pen, brush, font or palette.
#include <string.h>

#include <algorithm>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

void ReleaseBrush(WmfBrush* brush) {
  RtFree(brush->pattern);
  brush->pattern = nullptr;
  brush->patternSize = 0;
}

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

void FreeSlotData(ObjectSlot* slot) {
  if (slot->data == nullptr) return;
  if (slot->kind == OBJ_BRUSH) ReleaseBrush(static_cast<WmfBrush*>(slot->data));
  RtFree(slot->data);
  slot->data = nullptr;
}

uint32_t PaletteBytes(const uint8_t* palette) {
  return WMF_PALETTE_HEAD + 4u * GetLE16(palette + 2);
}

int16_t SelectPalette(const uint8_t* palette) {
  uint32_t bytes = PaletteBytes(palette);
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
  uint8_t style = 0;
  if (font->weight == 700) style |= 1;
  if (font->italic) style |= 2;
  if (font->underline) style |= 8;
  if (font->strikeOut) style |= 4;
  gWmf.faceStyle = style;
  gWmf.fontHeight = static_cast<int16_t>(font->height);
  gWmf.fontWidth = static_cast<int16_t>(font->width);
  gWmf.fontEscapement = static_cast<int16_t>(font->escapement);
  if (gWmf.fontWidth == 0) gWmf.fontWidth = static_cast<int16_t>(gWmf.fontHeight / 2);

  RtFree(gWmf.faceName);
  size_t length = strnlen(font->faceName, sizeof font->faceName - 1);
  // Without the memory for the copy the text takes the default face.
  gWmf.faceName = static_cast<char*>(RtMalloc(length + 1));
  if (gWmf.faceName != nullptr) {
    memcpy(gWmf.faceName, font->faceName, length);
    gWmf.faceName[length] = '\0';
  }
}

// ---- the heap of freed indices ----------------------------------------------

// Drops the entries that no longer name a free slot, and repeats: what is
// left is distinct free indices below the last slot, in order (a sorted
// array is a heap).
void CompactFreeIndices() {
  ObjectTable& t = gWmf.objects;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < t.freeCount; ++i) {
    const uint32_t index = t.freeIndices[i];
    if (index < t.count && t.slots[index].data == nullptr) t.freeIndices[kept++] = index;
  }
  std::sort(t.freeIndices, t.freeIndices + kept);
  t.freeCount = static_cast<uint32_t>(std::unique(t.freeIndices, t.freeIndices + kept) - t.freeIndices);
}

// The heap has room for as many entries as the table has slots (see
// AddObjectSlot), so once compacted it always takes one more freed index.
void PushFreeIndex(uint32_t index) {
  ObjectTable& t = gWmf.objects;
  if (t.freeCount == t.freeCapacity) CompactFreeIndices();
  if (t.freeCount == t.freeCapacity) return;  // not reached: see above
  uint32_t at = t.freeCount++;
  while (at > 0 && t.freeIndices[(at - 1) / 2] > index) {
    t.freeIndices[at] = t.freeIndices[(at - 1) / 2];
    at = (at - 1) / 2;
  }
  t.freeIndices[at] = index;
}

uint32_t PopFreeIndex() {
  ObjectTable& t = gWmf.objects;
  const uint32_t top = t.freeIndices[0];
  const uint32_t last = t.freeIndices[--t.freeCount];
  uint32_t at = 0;
  for (;;) {
    uint32_t child = 2 * at + 1;
    if (child >= t.freeCount) break;
    if (child + 1 < t.freeCount && t.freeIndices[child + 1] < t.freeIndices[child]) ++child;
    if (t.freeIndices[child] >= last) break;
    t.freeIndices[at] = t.freeIndices[child];
    at = child;
  }
  if (t.freeCount > 0) t.freeIndices[at] = last;
  return top;
}

}  // namespace

ObjectSlot* AddObjectSlot() {
  ObjectTable& t = gWmf.objects;
  while (t.freeCount > 0) {
    const uint32_t index = PopFreeIndex();
    if (index < t.count && t.slots[index].data == nullptr) return &t.slots[index];
  }
  // The last slot may be free: one whose record could not be allocated.
  if (t.count > 0 && t.slots[t.count - 1].data == nullptr) return &t.slots[t.count - 1];
  if (t.count == t.capacity) {
    uint32_t capacity = t.capacity == 0 ? 64 : t.capacity * 2;
    // The heap grows first and with the table, so that a delete never needs
    // memory and the heap is never smaller than the table.
    void* grown = RtRealloc(t.freeIndices, static_cast<size_t>(capacity) * sizeof(uint32_t));
    if (grown == nullptr) return nullptr;
    t.freeIndices = static_cast<uint32_t*>(grown);
    t.freeCapacity = capacity;
    grown = RtRealloc(t.slots, static_cast<size_t>(capacity) * sizeof(ObjectSlot));
    if (grown == nullptr) return nullptr;
    t.slots = static_cast<ObjectSlot*>(grown);
    t.capacity = capacity;
  }
  ObjectSlot* slot = &t.slots[t.count++];
  slot->kind = OBJ_NEW;
  slot->data = nullptr;
  return slot;
}

ObjectSlot* FindObjectSlot(uint32_t index) {
  ObjectTable& t = gWmf.objects;
  return index < t.count ? &t.slots[index] : nullptr;
}

void DeleteObjectSlot(uint32_t index) {
  ObjectTable& t = gWmf.objects;
  ObjectSlot* slot = FindObjectSlot(index);
  if (slot == nullptr || slot->data == nullptr) return;
  FreeSlotData(slot);
  // Free slots at the end of the table go; one before a taken slot keeps
  // the later indices where they are and waits in the heap.
  if (index + 1 == t.count) {
    while (t.count > 0 && t.slots[t.count - 1].data == nullptr) --t.count;
  } else {
    PushFreeIndex(index);
  }
}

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
      if (int16_t result = CopyBrush(&selected, brush)) return result;
      ReleaseBrush(&gWmf.brush);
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

void FreeSavedState(WmfSavedState* state) {
  ReleaseBrush(&state->brush);
  RtFree(state->palette);
  RtFree(state);
}

void ReleaseWmfObjects() {
  ObjectTable& t = gWmf.objects;
  for (uint32_t i = 0; i < t.count; ++i) FreeSlotData(&t.slots[i]);
  RtFree(t.slots);
  RtFree(t.freeIndices);
  t = ObjectTable{};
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
