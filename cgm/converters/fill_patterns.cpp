/*
 * Gives each distinct combination of pattern rows and two colours one index, using a hash table in
 * global memory whose handle, size and fill are kept in the ExportContext. FindOrAddPattern builds
 * a key, makes sure there is space for one more entry, then locks the table and probes it. A key
 * that is found returns its old index; a new one takes nextPatternIndex and is flagged, so that
 * the caller knows its element is still to be written. ReleasePatterns ends the table's life.
 */
#include "cgm/converters/fill_patterns.h"

#include <stdio.h>
#include <string.h>

#include "user/user.h"

namespace {

// A pattern as written: its rows, then the two colours as the file has them.
constexpr size_t kKeyBytes = 8 + 3 + 3;
struct PatternEntry {
  uint8_t key[kKeyBytes];
  int16_t index;  // 0: the slot is empty
};
static_assert(sizeof(PatternEntry) == 16);

// Open addressing, at most half full: enough slots for every index.
constexpr int32_t kFirstSlots = 256;
// Slot counts must stay powers of two, since Find masks the hash. With indices from 13 to 32767
// there are 32755 entries at most, and twice that, 65510, still fits.
constexpr int32_t kMostSlots = 65536;
static_assert(kMostSlots >= 2 * (kLastPatternIndex - kFirstPatternIndex + 1));

void MakeKey(const uint8_t pattern[8], HostColour fore, HostColour back, uint8_t key[kKeyBytes]) {
  memcpy(key, pattern, 8);
  const HostColour colours[2] = {fore, back};
  for (int i = 0; i < 2; ++i) {
    // Colours are keyed by their written bytes, so two host colours that come out the same share
    // an entry. Swapping the two colours gives a different key.
    key[8 + 3 * i] = static_cast<uint8_t>(DirectComponent(colours[i].red));
    key[9 + 3 * i] = static_cast<uint8_t>(DirectComponent(colours[i].green));
    key[10 + 3 * i] = static_cast<uint8_t>(DirectComponent(colours[i].blue));
  }
}

uint32_t Hash(const uint8_t key[kKeyBytes]) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < kKeyBytes; ++i) hash = (hash ^ key[i]) * 16777619u;
  return hash;
}

// The slot holding the key, or the empty one where it belongs.
PatternEntry* Find(PatternEntry* slots, int32_t count, const uint8_t key[kKeyBytes]) {
  // The probe wraps from the last slot to the first and stops only at a match or an empty slot, so
  // the table must never be full.
  const uint32_t mask = static_cast<uint32_t>(count) - 1;
  for (uint32_t at = Hash(key) & mask;; at = (at + 1) & mask) {
    PatternEntry* entry = &slots[at];
    if (entry->index == 0 || memcmp(entry->key, key, kKeyBytes) == 0) return entry;
  }
}

// Moves the entries into a table of `slots` slots; false when memory runs out.
bool Regrow(ExportContext& c, int32_t slots) {
  // GHND zeroes the memory, which makes every new slot empty (index 0).
  HGLOBAL grown = GlobalAlloc(GHND, static_cast<DWORD>(slots * sizeof(PatternEntry)));
  if (grown == nullptr) return false;
  PatternEntry* to = static_cast<PatternEntry*>(GlobalLock(grown));
  if (to == nullptr) {
    GlobalFree(grown);
    return false;
  }
  if (c.patternTableHandle != nullptr) {
    const PatternEntry* from = static_cast<const PatternEntry*>(GlobalLock(c.patternTableHandle));
    if (from != nullptr) {
      for (int32_t i = 0; i < c.patternSlots; ++i) {
        // Entries are placed afresh because the mask has changed: a hash ending in 0x1FF belongs
        // at slot 255 of 256 but at slot 511 of 512.
        if (from[i].index != 0) *Find(to, slots, from[i].key) = from[i];
      }
      GlobalUnlock(c.patternTableHandle);
    }
    GlobalFree(c.patternTableHandle);
  }
  GlobalUnlock(grown);
  c.patternTableHandle = grown;
  c.patternSlots = slots;
  return true;
}

}  // namespace

PatternSlot FindOrAddPattern(ExportContext& c, const uint8_t pattern[8], HostColour foreground,
                             HostColour background) {
  uint8_t key[kKeyBytes];
  MakeKey(pattern, foreground, background, key);
  const bool room = c.nextPatternIndex <= kLastPatternIndex;
  // The 129th entry would need 258 slots, so a table of 256 doubles first. Once the indices are
  // used up nothing is added and growth stops, but known patterns are still found.
  if (room && 2 * (c.patternCount + 1) > c.patternSlots) {
    const int32_t slots = c.patternSlots == 0 ? kFirstSlots : 2 * c.patternSlots;
    if (!Regrow(c, slots)) return {0, false};
  }
  if (c.patternTableHandle == nullptr) return {0, false};
  PatternEntry* slots = static_cast<PatternEntry*>(GlobalLock(c.patternTableHandle));
  if (slots == nullptr) return {0, false};
  PatternEntry* entry = Find(slots, c.patternSlots, key);
  // The result is a copy, as entry may not be used after the unlock. An unknown pattern with no
  // index left returns 0.
  PatternSlot found = {entry->index, false};
  if (entry->index == 0 && room) {
    memcpy(entry->key, key, kKeyBytes);
    entry->index = static_cast<int16_t>(c.nextPatternIndex++);
    ++c.patternCount;
    found = {entry->index, true};
  }
  GlobalUnlock(c.patternTableHandle);
  return found;
}

void ReleasePatterns(ExportContext& c) {
  if (c.patternTableHandle != nullptr) GlobalFree(c.patternTableHandle);
  c.patternTableHandle = nullptr;
  c.patternSlots = c.patternCount = 0;
}

void NotePatternsFilledSolid(int32_t shapes) {
  char note[200];
  snprintf(note, sizeof note,
           "%ld patterned shapes were filled solid in their pattern's first colour: the metafile's pattern index "
           "holds %ld distinct patterns",
           static_cast<long>(shapes), static_cast<long>(kLastPatternIndex - kFirstPatternIndex + 1));
  MessageBoxA(nullptr, note, "CGM export", MB_OK | MB_ICONINFORMATION);
}
