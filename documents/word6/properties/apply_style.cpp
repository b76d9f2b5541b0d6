// Styles applied along their based-on chains, and the states' defaults.
#include <string.h>

#include "documents/word6/properties/property_engine.h"

void ResetCharDefaults(const PropertyEngine& engine, CharState& state) {
  state = CharState{};
  state.color = 1;
  state.font = engine.defaultFont;
  state.size = 20;
}

void ResetSection(SectionState& section) {
  section = SectionState{};
  section.pageWidth = 12240;
  section.pageHeight = 15840;
  section.marginLeft = 1800;
  section.marginRight = 1800;
  section.marginTop = 1440;
  section.marginBottom = 1440;
  section.pageNumberX = 720;
  section.pageNumberY = 720;
  section.headerDistance = 720;
  section.footerDistance = 720;
  section.notesAtEnd = 1;
}

void ResetEngine(PropertyEngine& engine) {
  for (StyleEntry& entry : engine.styles) entry = StyleEntry{};
  engine.styleSheet.Reset();
  memset(engine.fonts, 0, sizeof engine.fonts);
  engine.defaultFont = 0;
  engine.defaultTabWidth = 0;
  ResetCharDefaults(engine, engine.styleLevel);
  engine.runLevel = engine.styleLevel;
  engine.para = ParaState{};
  ResetSection(engine.section);
  engine.paragraphChanged = engine.charChanged = engine.sectionChanged = false;
  engine.charRebuiltAtBoundary = false;
  engine.autoNumberPending = false;
  memset(engine.numberDescriptor, 0, sizeof engine.numberDescriptor);
  engine.numbering = NumberingState{};
  engine.numbering.previousFormat = -1;
  engine.numbering.previousStartAt = -1;
  for (PropertyEngine::RecordPage& page : engine.recordPages) page.page = -1;
}

namespace {

void ApplyCharUpx(PropertyEngine& engine, const StyleEntry& style) {
  if (style.charUpxLength <= 0) return;
  const uint8_t* sheet = engine.styleSheet.get();
  ApplySprms(engine, sheet + style.charUpx, style.charUpxLength, style.charUpxLength, engine.styleLevel);
}

// A paragraph UPX starts with the style number; one of 3 bytes or less
// holds no modifier.
void ApplyParaUpx(PropertyEngine& engine, const StyleEntry& style) {
  if (style.paraUpxLength <= 3) return;
  const uint8_t* sheet = engine.styleSheet.get() + style.paraUpx + 2;
  int32_t length = style.paraUpxLength - 2;
  ApplySprms(engine, sheet, length, length, engine.styleLevel);
}

bool HasUpx(const StyleEntry& style) { return style.charUpxLength > 0 || style.paraUpxLength > 0; }

}  // namespace

void ApplyStyle(PropertyEngine& engine, int style, bool paragraphToo) {
  if (style < 0 || style >= kStyleCount) return;
  // While a style is applied its modifiers name no further style to apply
  // (see the character-style code); the depth tells them so.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(engine.styleDepth);
  if (paragraphToo) {
    ResetCharDefaults(engine, engine.styleLevel);
    ResetCharDefaults(engine, engine.runLevel);
    engine.para = ParaState{};
  }
  const StyleEntry& own = engine.styles[style];
  if (own.basedOn == kNoBaseStyle) {
    ApplyCharUpx(engine, own);
    ApplyParaUpx(engine, own);
    if (!HasUpx(own)) ResetCharDefaults(engine, engine.styleLevel);
    return;
  }
  // The chain from the style towards its farthest base; a base outside the
  // table ends it as "no base" would.
  int chain[kStyleChainLimit];
  int length = 0;
  int current = style;
  while (length < kStyleChainLimit) {
    chain[length++] = current;
    uint16_t base = engine.styles[current].basedOn;
    if (base == kNoBaseStyle || base >= kStyleCount) break;
    current = base;
  }
  for (int i = length - 1; i >= 0; --i) {
    const StyleEntry& entry = engine.styles[chain[i]];
    ApplyCharUpx(engine, entry);
    if (paragraphToo) {
      ApplyParaUpx(engine, entry);
      if (!HasUpx(entry)) ResetCharDefaults(engine, engine.styleLevel);
    }
  }
}
