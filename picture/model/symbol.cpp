#include "picture/model/symbol.h"

#include "kernel/kernel.h"

SymbolLayout SymbolLayoutOf(uint32_t type) {
  switch (type) {
    case SYM_POLYGON_CLOSED:
    case SYM_POLYGON_OPEN:
    case SYM_CLOSED_SPLINE:
    case SYM_OPEN_SPLINE:
    case SYM_OPEN_BEZIER:
    case SYM_CLOSED_BEZIER:
    case SYM_PAINT_RGN:
      return LAYOUT_POINTS;
    case SYM_CLOSED_PARABOLA:
    case SYM_OPEN_PARABOLA:
      return LAYOUT_PARABOLA;
    case SYM_ELLIPSE:
    case SYM_RECTANGLE:
    case SYM_ROUND_RECT:
      return LAYOUT_BOX;
    case SYM_ARC:
    case SYM_CLOCKWISE_ARC:
    case SYM_PIE:
    case SYM_CHORD:
      return LAYOUT_ARC;
    case SYM_LINE:
      return LAYOUT_LINE;
    case SYM_LABEL:
      return LAYOUT_LABEL;
    case SYM_BITMAP:
    case SYM_VBM:
      return LAYOUT_BITMAP;
    case SYM_COMPOSITE:
    case SYM_CLOSED_PATH:
    case SYM_OPEN_PATH:
    case SYM_CLIP_PATH:
    case SYM_TILED_PATH:
      return LAYOUT_GROUP;
    default:
      return LAYOUT_NONE;
  }
}

bool IsFilledShape(uint32_t type) {
  SymbolLayout layout = SymbolLayoutOf(type);
  return layout == LAYOUT_POINTS || layout == LAYOUT_PARABOLA || layout == LAYOUT_BOX ||
         layout == LAYOUT_ARC;
}

bool IsGroupSymbol(uint32_t type) { return SymbolLayoutOf(type) == LAYOUT_GROUP; }

Symbol* AllocSymbol(uint8_t type) {
  void* block = RtCalloc(1, sizeof(Symbol));
  if (block == nullptr) {
    GlobalCompact(0xFFFFFFFFu);
    block = RtCalloc(1, sizeof(Symbol));
    if (block == nullptr) return nullptr;
  }
  Symbol* symbol = static_cast<Symbol*>(block);
  symbol->type = type;
  return symbol;
}

SymbolPoint* AllocPoints(int32_t count) {
  if (count <= 0) return nullptr;
  size_t bytes = static_cast<size_t>(count) * sizeof(SymbolPoint);
  void* block = RtMalloc(bytes);
  if (block == nullptr) {
    GlobalCompact(0xFFFFFFFFu);
    block = RtMalloc(bytes);
  }
  return static_cast<SymbolPoint*>(block);
}

void CountSymbols(const Symbol* head, int32_t* total) {
  for (const Symbol* s = head; s != nullptr; s = s->next) {
    *total += 1;
    if (s->type == SYM_COMPOSITE || s->type == SYM_CLOSED_PATH || s->type == SYM_OPEN_PATH)
      CountSymbols(s->children, total);
  }
}

void FreeBlock(void* block) {
  if (block != nullptr) RtFree(block);
}

// Whether `fill.poly.points` is an owned array for this symbol.
static bool OwnsPointArray(const Symbol* s) {
  switch (SymbolLayoutOf(s->type)) {
    case LAYOUT_POINTS:
      return true;
    case LAYOUT_PARABOLA:
      return s->fill.parabola.flattened != 0;
    default:
      // A Closed_path holds the polygon collected from its members until a
      // writer flushes it; a walk that stopped early leaves it here.
      return s->type == SYM_CLOSED_PATH;
  }
}

static void FreeOwnedBlocks(Symbol* s) {
  // Pattern DIBs, hatch patterns (which the PICT writer attaches to hatched
  // fills too) and comment bytes: owned whatever the fill style.
  FreeBlock(s->extraData);
  s->extraData = nullptr;

  if (OwnsPointArray(s)) {
    FreeBlock(s->fill.poly.points);
    s->fill.poly.points = nullptr;
  }

  switch (SymbolLayoutOf(s->type)) {
    case LAYOUT_LABEL:
      FreeBlock(s->label.faceName);
      FreeBlock(s->label.text);
      FreeBlock(s->label.spacing);
      break;
    case LAYOUT_BITMAP:
      if (s->bitmap.image != nullptr && s->penStyle == BITMAP_IN_FILE)
        DeleteFileA(static_cast<const char*>(s->bitmap.image));
      FreeBlock(s->bitmap.image);
      break;
    default:
      break;
  }
}

void FreeSymbolList(Symbol* head) {
  Symbol* s = head;
  while (s != nullptr) {
    Symbol* next = s->next;
    // The members of every group type go too. They are spliced in ahead of
    // the rest of this level, so nesting costs no stack.
    if (IsGroupSymbol(s->type) && s->children != nullptr) {
      Symbol* last = s->children;
      while (last->next != nullptr) last = last->next;
      last->next = next;
      next = s->children;
      s->children = nullptr;
    }
    FreeOwnedBlocks(s);
    RtFree(s);
    s = next;
  }
}
