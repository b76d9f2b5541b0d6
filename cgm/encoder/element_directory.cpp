#include "cgm/encoder/element_directory.h"

#include <string.h>

#include <array>

namespace {

struct ElementClassNames {
  uint8_t elementClass;
  const char* const* names;  // identifiers 1, 2, ... in order; null ends
};

// Three keys are spelt as the directory has always spelt them; a writer
// looks them up by these spellings. The width and size modes go by short
// names: only the class and identifier reach the file.
constexpr const char* kDelimiters[] = {"BEGIN METAFILE", "END METAFILE", "BEGIN PICTURE", "BEGIN PICTURE BODY",
                                       "END PICTURE", nullptr};
constexpr const char* kMetafileDescriptors[] = {
    "METAFILE VERSION", "METAFILE DESCRIPTION", "VDC TYPE", "INTEGER PRECISION", "REAL PRECISION",
    "INDEX PRECISION", "COLOUR PRECISION", "COLOUR INDEX PRECISION", "MAXIMUM COLOUR INDEX",
    "COLOUR VALUE EXTENT", "METAFILE ELEMENT LIST", "METAFILE DEFAULTS REPLACEMENT", "FONT LIST",
    "CHARACTER SET LIST", "CHARACTER CODING ANNOUNCER", nullptr};
constexpr const char* kPictureDescriptors[] = {"SCALING MODE", "COLOUR SELECTION MODE",
                                               "LINE WIDTH SPEC MODE", "MARKER SIZE SPEC MODE",
                                               "EDGE WIDTH SPEC MODE", "VDC EXTENT", "BACKGROUND COLOUR",
                                               nullptr};
constexpr const char* kControl[] = {"VDC INTEGER PRECISION", "VDC REAL PRECISION", "AUZILIARY COLOUR",
                                    "TRANSPARENCY", "CLIP RECTANGLE", "CLIP INDICATOR", nullptr};
constexpr const char* kPrimitives[] = {"POLYLINE", "DISJOINT POLYLINE", "POLYMARKER", "TEXT", "RESTRICTED TEXT",
                                       "APPEND TEXT", "POLYGON", "POLYGON SET", "CELL ARRAY",
                                       "GENERALIZED DRAWING PRIMITIVE", "RECTANGLE", "CIRCLE",
                                       "CIRCULAR ARC 3 POINT", "CIRCULAR ARC 3 POINT CLOSE", "CIRCULAR ARC CENTRE",
                                       "CIRCULAR ARC CENTRE CLCOSE", "ELLIPSE", "ELLIPTICAL ARC",
                                       "ELLIPTICAL ARC CLOSE", nullptr};
// Identifier 20 is skipped: ALTERNATE CHARACTER SET INDEX is 21 and the
// rest follow from there.
constexpr const char* kAttributesLow[] = {
    "LINE BUNDLE INDEX", "LINE TYPE", "LINE WIDTH", "LINE COLOUR", "MARKER BUNDLE INDEX", "MARKER TYPE",
    "MARKER SIZE", "MARKER COLOUR", "TEXT BUNDLE INDEX", "TEXT FONT INDEX", "TEXT PRECISION",
    "CHARACTER cbANSION FACTOR", "CHARACTER SPACING", "TEXT COLOUR", "CHARACTER HEIGHT",
    "CHARACTER ORIENTATION", "TEXT PATH", "TEXT ALIGNMENT", "CHARACTER SET INDEX", nullptr};
constexpr const char* kAttributesHigh[] = {
    "ALTERNATE CHARACTER SET INDEX", "INTERIOR STYLE", "FILL COLOUR", "HATCH INDEX", "PATTERN INDEX",
    "EDGE BUNDLE INDEX", "EDGE TYPE", "EDGE WIDTH", "EDGE COLOUR", "EDGE VISIBILITY", "FILL REFERENCE POINT",
    "PATTERN TABLE", "PATTERN SIZE", "COLOUR TABLE", "ASPECT SOURCE FLAGS", nullptr};
constexpr const char* kEscape[] = {"ESCAPE", nullptr};
constexpr const char* kExternal[] = {"MESSAGE", "APPLICATION DATA", nullptr};

struct ElementGroup {
  uint8_t elementClass;
  uint8_t firstId;
  const char* const* names;
};

constexpr ElementGroup kGroups[] = {
    {0, 1, kDelimiters}, {1, 1, kMetafileDescriptors}, {2, 1, kPictureDescriptors}, {3, 1, kControl},
    {4, 1, kPrimitives}, {5, 1, kAttributesLow},       {5, 21, kAttributesHigh},    {6, 1, kEscape},
    {7, 1, kExternal},
};

bool SameIgnoringCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The writers look elements up by name for every element they write; a
// scan of the directory costs more than the writing. A fixed table, built
// at compile time from the same lists that fill the directory, gives the
// row to check. The hash sets bit 5 of every byte, so names that differ
// only in the case of their letters hash alike; what else it merges, the
// comparison of the row sorts out.
constexpr uint32_t HashFolded(const char* name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (; *name != '\0'; ++name) hash = (hash ^ (static_cast<uint8_t>(*name) | 0x20u)) * 16777619u;
  return hash;
}

struct IndexSlot {
  uint32_t hash = 0;
  uint8_t rowPlusOne = 0;  // 0: an empty slot, which ends a probe
};

constexpr size_t kIndexSlots = 256;  // a power of two, well above the 89 rows

constexpr std::array<IndexSlot, kIndexSlots> BuildIndex() {
  std::array<IndexSlot, kIndexSlots> index{};
  int row = 0;
  for (const ElementGroup& group : kGroups) {
    for (const char* const* name = group.names; *name != nullptr; ++name, ++row) {
      const uint32_t hash = HashFolded(*name);
      size_t slot = hash & (kIndexSlots - 1);
      while (index[slot].rowPlusOne != 0) slot = (slot + 1) & (kIndexSlots - 1);
      index[slot] = {hash, static_cast<uint8_t>(row + 1)};
    }
  }
  return index;
}

constexpr int CountNames() {
  int count = 0;
  for (const ElementGroup& group : kGroups)
    for (const char* const* name = group.names; *name != nullptr; ++name) ++count;
  return count;
}
static_assert(CountNames() == kElementRows - 1, "the directory keeps its last row empty");
static_assert(CountNames() < 255 && kIndexSlots >= 2 * CountNames());

constexpr std::array<IndexSlot, kIndexSlots> kIndex = BuildIndex();

}  // namespace

void FillElementDirectory(ElementRow* rows) {
  int row = 0;
  for (const ElementGroup& group : kGroups) {
    uint8_t id = group.firstId;
    for (const char* const* name = group.names; *name != nullptr; ++name, ++id, ++row) {
      rows[row].elementClass = group.elementClass;
      rows[row].elementId = id;
      strncpy(rows[row].key, *name, sizeof rows[row].key - 1);
    }
  }
}

const ElementRow* FindElement(const ElementRow* rows, const char* name) {
  // The index says where FillElementDirectory put a name; the row itself
  // decides, so a directory not (yet) filled finds nothing.
  const uint32_t hash = HashFolded(name);
  for (size_t slot = hash & (kIndexSlots - 1); kIndex[slot].rowPlusOne != 0; slot = (slot + 1) & (kIndexSlots - 1)) {
    if (kIndex[slot].hash != hash) continue;
    const ElementRow& row = rows[kIndex[slot].rowPlusOne - 1];
    if (SameIgnoringCase(row.key, name)) return &row;
  }
  return nullptr;
}
