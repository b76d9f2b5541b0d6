// Records that create, select and delete the metafile's objects. Each
// created object takes the first free slot of the object table.
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

constexpr uint32_t kPenBytes = 10;
constexpr uint32_t kBrushBytes = 8;
constexpr uint32_t kFontFixedBytes = 18;
constexpr int16_t kPenInsideFrame = 6;
constexpr int16_t kPenSolid = 0;

// Takes a slot and gives it `kind` and a fresh zeroed record of `bytes`.
int16_t NewObject(int16_t kind, size_t bytes, void** record) {
  ObjectSlot* slot = AddObjectSlot();
  if (slot == nullptr) return ReportError(ERR_NO_MEMORY);
  void* data = RtCalloc(1, bytes);
  if (data == nullptr) return ReportError(ERR_NO_MEMORY);
  slot->kind = kind;
  slot->data = data;
  *record = data;
  return 0;
}

int16_t SelectSlot() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  ObjectSlot* slot = FindObjectSlot(NextParamU16());
  if (slot == nullptr || slot->data == nullptr) return 0;
  return SelectWmfObject(slot->kind, slot->data);
}

}  // namespace

int16_t MetaCreatePenIndirect() {
  if (!HaveParams(kPenBytes)) return ERR_BAD_FORMAT;
  uint16_t style = NextParamU16();
  uint16_t widthX = NextParamU16();
  uint16_t widthY = NextParamU16();
  uint32_t color = NextParam32();
  void* record = nullptr;
  if (int16_t result = NewObject(OBJ_PEN, sizeof(WmfPen), &record)) return result;
  WmfPen* pen = static_cast<WmfPen*>(record);
  pen->style = style & 0xFF;
  if (pen->style == kPenInsideFrame) pen->style = kPenSolid;
  pen->width = widthX;
  pen->height = widthY != 0 ? widthY : widthX;
  pen->color = color;
  return 0;
}

int16_t MetaCreateBrushIndirect() {
  if (!HaveParams(kBrushBytes)) return ERR_BAD_FORMAT;
  uint16_t style = NextParamU16();
  uint32_t color = NextParam32();
  uint16_t hatch = NextParamU16();
  void* record = nullptr;
  if (int16_t result = NewObject(OBJ_BRUSH, sizeof(WmfBrush), &record)) return result;
  WmfBrush* brush = static_cast<WmfBrush*>(record);
  brush->style = style;
  brush->color = color;
  brush->hatch = style == BRUSH_HATCHED ? hatch : 0;
  return 0;
}

int16_t MetaCreateFontIndirect() {
  if (!HaveParams(kFontFixedBytes)) return ERR_BAD_FORMAT;
  WmfLogFont font{};
  // The 16-bit values are kept as they are: a negative height comes back
  // negative when the font is selected.
  font.height = NextParam16();
  font.width = NextParam16();
  font.escapement = NextParam16();
  font.orientation = NextParam16();
  font.weight = NextParam16();
  const uint8_t* bytes = NextParamBytes(8);
  font.italic = bytes[0];
  font.underline = bytes[1];
  font.strikeOut = bytes[2];
  font.charSet = bytes[3];
  font.outPrecision = bytes[4];
  font.clipPrecision = bytes[5];
  font.quality = bytes[6];
  font.pitchAndFamily = bytes[7];
  uint32_t nameBytes = ParamBytesLeft();
  if (nameBytes > sizeof font.faceName - 1) nameBytes = sizeof font.faceName - 1;
  const uint8_t* name = NextParamBytes(nameBytes);
  for (uint32_t i = 0; i < nameBytes && name[i] != 0; ++i) font.faceName[i] = static_cast<char>(name[i]);

  void* record = nullptr;
  if (int16_t result = NewObject(OBJ_FONT, sizeof(WmfLogFont), &record)) return result;
  *static_cast<WmfLogFont*>(record) = font;
  return 0;
}

int16_t MetaCreatePalette() {
  if (!HaveParams(WMF_PALETTE_HEAD)) return ERR_BAD_FORMAT;
  uint32_t count = GetLE16(gWmf.params + gWmf.cursor + 2);
  uint32_t bytes = WMF_PALETTE_HEAD + 4 * count;
  const uint8_t* palette = NextParamBytes(bytes);
  if (palette == nullptr) return ERR_BAD_FORMAT;
  void* record = nullptr;
  if (int16_t result = NewObject(OBJ_PALETTE, bytes, &record)) return result;
  memcpy(record, palette, bytes);
  return 0;
}

int16_t MetaCreateRegion() {
  // The region itself is not used, but its slot must stay taken so that
  // the indices of later objects do not shift.
  void* record = nullptr;
  return NewObject(OBJ_REGION, sizeof(WmfRegion), &record);
}

int16_t MetaDeleteObject() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  DeleteObjectSlot(NextParamU16());
  return 0;
}

int16_t MetaSelectObject() { return SelectSlot(); }

int16_t MetaSelectPalette() { return SelectSlot(); }
