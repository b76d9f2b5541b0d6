// Clipping, the saved drawing states of SaveDC and RestoreDC, and picture
// comments carried by Escape records.
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

// The one Escape function whose data is kept; MetaEscape answers 0 for the others and adds
// nothing.
constexpr uint16_t kPictureComment = 15;

// Takes a frame that is already mapped and leaves the clip fields of gWmf alone; both callers set
// those themselves.
int16_t NewClip(const WmfRect& frame) {
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(SYM_CLIP, &s)) return result;
  s->frame = ToSymbolRect(frame);
  return 0;
}

// The entry count is the little-endian word at offset 2 and each entry takes 4 bytes, so 16
// entries give the head plus 64 bytes. Null when memory runs out; otherwise the caller owns the
// copy.
uint8_t* CopyPalette(const uint8_t* palette) {
  uint32_t bytes = WMF_PALETTE_HEAD + 4u * GetLE16(palette + 2);
  uint8_t* copy = static_cast<uint8_t*>(RtMalloc(bytes));
  if (copy != nullptr) memcpy(copy, palette, bytes);
  return copy;
}

// Back to "no font selected": text takes the default face again.
void ForgetFont() {
  gWmf.font = WmfLogFont{};
  gWmf.fontSelected = false;
  RtFree(gWmf.faceName);
  // Cleared at once, so that nothing later reads or frees the released name.
  gWmf.faceName = nullptr;
  gWmf.fontHeight = gWmf.fontWidth = gWmf.fontEscapement = 0;
  gWmf.faceStyle = 0;
}

}  // namespace

int16_t MetaIntersectClipRect() {
  if (!HaveParams(8)) return ERR_BAD_FORMAT;
  WmfRect frame = NextParamRect();
  // Mapped before it is stored: the clip fields hold mapped coordinates, which is why
  // MetaRestoreDC can build a clip frame from them without mapping again.
  MapIfActive(&frame);
  // The clip is replaced, not intersected.
  gWmf.clipLeft = frame.left;
  gWmf.clipTop = frame.top;
  gWmf.clipWidth = frame.right - frame.left;
  gWmf.clipHeight = frame.bottom - frame.top;
  return NewClip(frame);
}

// Pushes a copy of the drawing state on the list at gWmf.saved. Brush and palette get copies of
// their own, so the saved state does not depend on what later records do to the current ones.
int16_t MetaSaveDC() {
  WmfSavedState* state = static_cast<WmfSavedState*>(RtCalloc(1, sizeof(WmfSavedState)));
  if (state == nullptr) return ReportError(ERR_NO_MEMORY);
  state->pen = gWmf.pen;
  if (CopyBrush(&state->brush, &gWmf.brush) != 0) {
    RtFree(state);
    return ReportError(ERR_NO_MEMORY);
  }
  state->font = gWmf.font;
  state->fontSelected = gWmf.fontSelected;
  // Without a palette the field stays null from RtCalloc, and MetaRestoreDC then leaves the
  // current palette as it is.
  if (gWmf.palette != nullptr) {
    state->palette = CopyPalette(gWmf.palette);
    if (state->palette == nullptr) {
      // By now the state owns a brush copy too, so RtFree alone would leak it.
      FreeSavedState(state);
      return ReportError(ERR_NO_MEMORY);
    }
  }
  state->rop2 = gWmf.rop2;
  state->bkMode = gWmf.bkMode;
  state->patternColor = gWmf.patternColor;
  state->backColor = gWmf.backColor;
  state->clipLeft = gWmf.clipLeft;
  state->clipTop = gWmf.clipTop;
  state->clipWidth = gWmf.clipWidth;
  state->clipHeight = gWmf.clipHeight;
  state->winExtX = gWmf.winExtX;
  state->winExtY = gWmf.winExtY;
  state->winOrgX = gWmf.winOrgX;
  state->winOrgY = gWmf.winOrgY;
  // Linked only when complete: a failure above leaves the list as it was.
  state->previous = gWmf.saved;
  gWmf.saved = state;
  return 0;
}

// Always one level back, whatever the record's argument says.
int16_t MetaRestoreDC() {
  WmfSavedState* state = gWmf.saved;
  // A restore without a matching save is ignored.
  if (state == nullptr) return 0;
  // Unlinked first, so that a failure below cannot leave the list pointing at the state freed at
  // the end.
  gWmf.saved = state->previous;
  int16_t result = SelectWmfObject(OBJ_PEN, &state->pen);
  if (result == 0) result = SelectWmfObject(OBJ_BRUSH, &state->brush);
  if (result == 0) {
    if (state->fontSelected)
      SelectWmfObject(OBJ_FONT, &state->font);
    else
      ForgetFont();
  }
  // Must come before the clip fields are overwritten, as it compares the saved clip with the
  // current one. With a saved left of 0 and a current left of 10, a new clip symbol is made.
  if (result == 0 && (state->clipLeft < gWmf.clipLeft || state->clipTop < gWmf.clipTop ||
                      state->clipWidth > gWmf.clipWidth || state->clipHeight > gWmf.clipHeight)) {
    result = NewClip(WmfRect{state->clipLeft, state->clipTop, state->clipLeft + state->clipWidth,
                             state->clipTop + state->clipHeight});
  }
  // Restored even when a step above failed; only the first error is kept and returned.
  gWmf.clipLeft = state->clipLeft;
  gWmf.clipTop = state->clipTop;
  gWmf.clipWidth = state->clipWidth;
  gWmf.clipHeight = state->clipHeight;
  gWmf.winExtX = state->winExtX;
  gWmf.winExtY = state->winExtY;
  gWmf.winOrgX = state->winOrgX;
  gWmf.winOrgY = state->winOrgY;
  if (result == 0 && state->palette != nullptr) result = SelectWmfObject(OBJ_PALETTE, state->palette);
  gWmf.bkMode = state->bkMode;
  gWmf.rop2 = state->rop2;
  gWmf.patternColor = state->patternColor;
  gWmf.backColor = state->backColor;
  // Comes last because the selections above read pen, brush, font and palette out of this state.
  FreeSavedState(state);
  return result;
}

int16_t MetaEscape() {
  if (!HaveParams(4)) return ERR_BAD_FORMAT;
  uint16_t function = NextParamU16();
  uint32_t count = NextParamU16();
  if (function != kPictureComment) return 0;
  const uint8_t* bytes = NextParamBytes(count);
  if (bytes == nullptr) return ERR_BAD_FORMAT;
  // One byte more for the closing zero. The count was widened to 32 bits, so even 65535 + 1 does
  // not wrap.
  uint8_t* copy = static_cast<uint8_t*>(RtMalloc(count + 1));
  if (copy == nullptr) return ReportError(ERR_NO_MEMORY);
  memcpy(copy, bytes, count);
  copy[count] = 0;
  // The copy has no owner until a symbol takes it, so it is freed here on failure.
  if (int16_t result = NewWmfSymbol()) {
    RtFree(copy);
    return result;
  }
  Symbol* s = gWmf.tail;
  s->type = SYM_COMMENT;
  s->extraData = copy;
  // A comment symbol carries its length in penColor, without the closing zero: 5 bytes of data
  // give 5 here and 6 allocated.
  s->penColor = count;
  return 0;
}
