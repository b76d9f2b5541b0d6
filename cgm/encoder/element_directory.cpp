#include "cgm/encoder/element_directory.h"

#include <string.h>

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
  for (int row = 0; row < kElementRows && rows[row].key[0] != '\0'; ++row) {
    if (SameIgnoringCase(rows[row].key, name)) return &rows[row];
  }
  return nullptr;
}
