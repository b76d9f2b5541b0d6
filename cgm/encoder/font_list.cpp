/*
 * Keeps an in-memory table of font names in step with the list in the metafile, so that a name's
 * slot number plus one is its CGM font index. The table is filled first, then written out as an
 * element with spare room at its end. Later lookups search the table and append unknown names to
 * both, using the two file offsets that writing the element left in the context. Slots fill from
 * the front without gaps, so the first free one ends every scan.
 */
#include "cgm/encoder/font_list.h"

#include <string.h>

#include "cgm/encoder/element_stream.h"
#include "cgm/encoder/file_io.h"

namespace {

// The order fixes the indexes: "System" is 1 and "Arial" 36. "MODERN" stands twice, and a search
// finds the earlier, index 10.
constexpr const char* kPresetFonts[kFontPresets] = {
    "System", "HELV", "HELV ITALIC", "HELV BOLD", "HELV BOLD ITALIC", "TMS RMN", "TMS RMN ITALIC",
    "TMS RMN BOLD", "TMS RMN BOLD ITALIC", "MODERN", "MODERN ITALIC", "MODERN BOLD", "MODERN BOLD ITALIC",
    "HELVETICA", "HELVE", "COURE", "TMSRE", "SYMBOLE", "ROMAN", "SCRIPT", "MODERN", "VGASYS", "VGAOEM",
    "VGAFIX", "CGAFIX", "CGAOEM", "CGASYS", "EGAFIX", "EGAOEM", "EGASYS", "8514OEM", "8514SYS", "8514FIX",
    "MS Sans Serif", "MS Serif", "Arial", "Bookman Old Style", "Symbol", "Monotype Sort"};

const char* Slot(const char* table, int slot) { return table + slot * kFontSlotSize; }
bool SlotFree(const char* table, int slot) { return Slot(table, slot)[0] == ' '; }
// A slot's name: up to its terminator, never past the slot.
size_t SlotNameLength(const char* table, int slot) { return strnlen(Slot(table, slot), kFontSlotSize); }

}  // namespace

void FillFontTable(char* table) {
  memset(table, ' ', kFontSlots * kFontSlotSize);
  for (int slot = 0; slot < kFontPresets; ++slot) {
    memcpy(table + slot * kFontSlotSize, kPresetFonts[slot], strlen(kPresetFonts[slot]) + 1);
  }
}

int16_t WriteFontList(ExportContext& context, const char* table) {
  int names = 0;
  int32_t nameBytes = 0;
  while (names < kFontSlots && !SlotFree(table, names)) {
    // One more byte for the count that precedes each name.
    nameBytes += static_cast<int32_t>(SlotNameLength(table, names)) + 1;
    ++names;
  }
  ElementOut out(context);
  if (int16_t status = out.Begin("FONT LIST", nameBytes + kFontListReserve)) return status;
  for (int slot = 0; slot < names; ++slot) {
    if (int16_t status = out.String(Slot(table, slot), static_cast<int32_t>(SlotNameLength(table, slot))))
      return status;
  }
  // Taken before the zeros go out, so both offsets mark the reserve's first byte.
  FileTell(context, &context.fontListOffset);
  context.fontNamesEnd = context.fontListOffset;
  const uint8_t zeros[kFontListReserve] = {};
  if (int16_t status = out.Bytes(zeros, kFontListReserve)) return status;
  return out.End();
}

int16_t FindOrAddFont(ExportContext& context, const char* name, int32_t* index) {
  *index = 1;
  const size_t length = strlen(name);
  if (length == 0) return CGM_OK;
  char* table = context.fontTable;
  int slot = 0;
  for (; slot < kFontSlots && !SlotFree(table, slot); ++slot) {
    if (strncasecmp(Slot(table, slot), name, kFontSlotSize) == 0 && length < kFontSlotSize) {
      *index = slot + 1;
      return CGM_OK;
    }
  }
  // A new name needs a free slot that holds it with its terminator, and
  // room in the reserve for its count byte and characters.
  if (slot == kFontSlots || length >= kFontSlotSize) return CGM_OK;
  // The count byte makes >= the right test: with 167 bytes used, 32 characters fill the reserve
  // exactly, while 33 are refused.
  if (context.fontNamesEnd + static_cast<int32_t>(length) - context.fontListOffset >= kFontListReserve)
    return CGM_OK;
  int16_t status = CGM_OK;
  int32_t position = 0;
  FileTell(context, &position);
  // The seek flushes buffered elements first, so they land at their own place and not in the
  // reserve.
  if (FileSeek(context, SEEK_FROM_START, context.fontNamesEnd) == 0) {
    const uint8_t count = static_cast<uint8_t>(length);
    context.writeCount = 1;
    status = FileWriteBytes(context, &count);
    if (status == CGM_OK) {
      context.writeCount = static_cast<int32_t>(length);
      status = FileWriteBytes(context, name);
    }
    if (status == CGM_OK) {
      // Advanced together with the table, only after both writes succeed, so slots and file names
      // keep the same order.
      context.fontNamesEnd += static_cast<int32_t>(length) + 1;
      memcpy(table + slot * kFontSlotSize, name, length + 1);
      *index = slot + 1;
    }
  }
  // Back to the end of the metafile, where the next element goes.
  FileSeek(context, SEEK_FROM_START, position);
  return status;
}
