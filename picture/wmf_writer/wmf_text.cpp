// Labels in the metafile: the font (weight, style, size, rotation, face with
// substitution, character set by TrueType), colour, alignment, the TextOut
// record and the estimate of the text's extent that becomes its frame.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/group_stack.h"
#include "picture/model/mac_charset.h"
#include "picture/entry/options.h"
#include "picture/curves/transform.h"
#include "picture/wmf_writer/wmf_emitters.h"
#include "picture/wmf_writer/wmf_writer.h"

namespace {

// Turns a label symbol into metafile records: text colour, alignment, a new font object and a
// TextOut placed through the open groups. WmfWriteLabel drives the work: it fills the shared
// gWmfWriter.font, has MapFaceName pick the face from one of two tables, estimates the label's
// frame and then emits. The table follows gWmfWriter.trueTypeOn, which the header step must have
// set beforehand. EmitTextOut frees the label's text, so whatever reads the characters has to run
// before it.
struct FaceRow {
  const char* from;  // 0 ends the table
  uint8_t pitchAndFamily;
  const char* to;
};

const FaceRow RasterFaceTable[] = {
    {"systemFont", 0x30, "System"}, {"system", 0x30, "System"},
    {"times", 0x10, "Tms rmn"},     {"tms rmn", 0x10, "Tms rmn"},
    {"helvetica", 0x30, "Helvetica"}, {"helv", 0x30, "Helv"},
    {"courier", 0x30, "Courier"},   {"symbol", 0x30, "Symbol"},
    {nullptr, 0, nullptr},
};

// The first match wins. A row that maps a name to itself still matters: without its own row, Times
// New Roman would fall through MapFaceName to 0x30 instead of 0x10.
const FaceRow TrueTypeFaceTable[] = {
    {"times", 0x10, "Times New Roman"},
    {"tms rmn", 0x10, "Times New Roman"},
    {"Times New Roman", 0x10, "Times New Roman"},
    {"Arial", 0x30, "Arial"},
    {"helvetica", 0x30, "Arial"},
    {"helv", 0x30, "Arial"},
    {"Courier New", 0x30, "Courier New"},
    {"courier", 0x30, "Courier New"},
    {"symbol", 0x10, "Symbol"},
    {nullptr, 0, nullptr},
};

// ASCII letters compared without case; every other byte exactly.
bool SameFace(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    // A shorter name meets its terminator against a letter and fails here, so "helv" does not
    // match "helvetica" and neither string is read past its end.
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// The face field holds 31 characters and the terminator; longer names are cut.
void CopyFace(char out[WMF_FACE_SIZE], const char* face) {
  const size_t n = strnlen(face, WMF_FACE_SIZE - 1);
  memcpy(out, face, n);
  // Clears the whole tail, so no bytes of an earlier, longer name stay in the record. As n is at
  // most 31, at least one terminator is written.
  memset(out + n, 0, WMF_FACE_SIZE - n);
}

// Windows 3.1 reports itself as 3.10.
constexpr uint8_t kTrueTypeMajor = 3;
constexpr uint8_t kTrueTypeMinor = 10;

}  // namespace

int16_t IsTrueTypeEnabled() {
  // The low byte of the version is the major version, the next the minor.
  const DWORD version = GetVersion();
  const uint8_t major = static_cast<uint8_t>(version & 0xFF);
  const uint8_t minor = static_cast<uint8_t>((version >> 8) & 0xFF);
  // The minor version counts only when the major is 3: 3.0 fails, 3.10 passes, and 4.0 passes
  // whatever its minor.
  if (major < kTrueTypeMajor || (major == kTrueTypeMajor && minor < kTrueTypeMinor)) return 0;
  // Windows treats a missing switch as on.
  return static_cast<int16_t>(GetProfileIntA("TrueType", "TTEnable", 1) & 0xFFFF);
}

void MapFaceName(const char* face, uint8_t* pitchAndFamily, char out[WMF_FACE_SIZE],
                 int16_t trueType) {
  const FaceRow* table = trueType != 0 ? TrueTypeFaceTable : RasterFaceTable;
  for (const FaceRow* row = table; row->from != nullptr; ++row) {
    if (SameFace(row->from, face)) {
      CopyFace(out, row->to);
      *pitchAndFamily = row->pitchAndFamily;
      return;
    }
  }
  // An unlisted face is kept under its own name, with 0x30 as pitch and family.
  CopyFace(out, face);
  *pitchAndFamily = 0x30;
}

// Carries a point from the innermost group outwards, first through the path stack, then through
// the composite stack. Scaling comes before the origin is added, so the order of levels matters:
// with xScale 0.5 and originX 100, x = 41 becomes 20 + 100 = 120.
void ScaleTextPoint(SymbolPoint* p) {
  if (gGroupScaling == 0) return;
  for (const GroupStack* stack : {&gPath, &gComp}) {
    for (int i = stack->top; i >= 0; --i) {
      const GroupStackEntry& e = stack->entries[i];
      p->x = static_cast<int16_t>(static_cast<int32_t>(e.xScale * p->x) + e.symbol->originX);
      p->y = static_cast<int16_t>(static_cast<int32_t>(e.yScale * p->y) + e.symbol->originY);
    }
  }
}

void ScaleLabelFrame(SymbolRect* f) {
  if (gGroupScaling == 0) return;
  for (const GroupStack* stack : {&gPath, &gComp}) {
    for (int i = stack->top; i >= 0; --i) {
      const GroupStackEntry& e = stack->entries[i];
      f->left = static_cast<int16_t>(static_cast<int32_t>(e.xScale * f->left));
      f->right = static_cast<int16_t>(static_cast<int32_t>(e.xScale * f->right));
      f->top = static_cast<int16_t>(static_cast<int32_t>(e.yScale * f->top));
      f->bottom = static_cast<int16_t>(static_cast<int32_t>(e.yScale * f->bottom));
      // Both side edges move by the group's left and both horizontal edges by its top, so the
      // shift leaves the scaled width and height unchanged.
      f->left += e.symbol->frame.left;
      f->right += e.symbol->frame.left;
      f->top += e.symbol->frame.top;
      f->bottom += e.symbol->frame.top;
    }
  }
}

int16_t EmitTextOut(Symbol* s) {
  const uint16_t length = static_cast<uint16_t>(s->label.length);
  // Three words of record header, one for the length, two for the point, and the text rounded up
  // to words: 5 characters give 6 + 3 = 9.
  const uint32_t words = 6 + (static_cast<uint32_t>(length) + 1) / 2;
  int16_t rc = WmfRecordHeader(words, META_TEXTOUT);
  if (rc == 0) {
    uint8_t b[2];
    PutLE16(b, length);
    rc = WmfWriteBytes(b, 2);
  }
  if (rc == 0) rc = WmfWriteBytes(s->label.text, length);
  // Released whether or not the write succeeded; clearing the pointer keeps a stale address out of
  // the symbol.
  FreeBlock(s->label.text);
  s->label.text = nullptr;
  // The pad brings the point back to a word boundary. It is part of the record size but not of the
  // stored length.
  if (rc == 0 && (length & 1) != 0) {
    const uint8_t pad = 0xFF;
    rc = WmfWriteBytes(&pad, 1);
  }
  if (rc != 0) return rc;
  SymbolPoint p = {s->originX, s->originY};
  if (s->rotation == 0) ScaleTextPoint(&p);
  // TextOut stores y before x.
  const int32_t point[] = {p.y, p.x};
  return WmfWriteWords(point, 2);
}

int16_t WmfWriteLabel(Symbol* s) {
  LabelShape& label = s->label;
  if (label.length == 0) return 0;
  // Brings the angle, in tenths of a degree, into 0 to 3599 for inputs down to -3600: -900 becomes
  // 2700 and 3600 becomes 0.
  s->rotation = static_cast<int16_t>((s->rotation + 3600) % 3600);
  if (label.text == nullptr) return 0;
  // A length the text cannot hold is cut to the text's block, so no byte
  // beyond it reaches the file; a negative length writes nothing.
  if (label.length < 0) return 0;
  const size_t block = RtSize(label.text);
  if (block != 0 && static_cast<size_t>(label.length) > block)
    label.length = static_cast<int16_t>(block);

  WmfLogFont& font = gWmfWriter.font;
  font = WmfLogFont{};
  font.height = label.height;
  font.width = label.width;
  font.escapement = s->rotation;
  font.orientation = s->rotation;
  // For labels, penStyle holds the text style bits. A value of 9 (1 + 8) gives weight 700 and
  // underline.
  font.weight = 400 + ((s->penStyle & 1) != 0 ? 300 : 0);
  font.italic = (s->penStyle & 2) != 0;
  font.underline = (s->penStyle & 8) != 0;
  font.strikeOut = (s->penStyle & 4) != 0;
  font.clipPrecision = 0x10;
  font.quality = 1;

  uint8_t pitchAndFamily = 0x30;
  if (label.faceName != nullptr)
    MapFaceName(label.faceName, &pitchAndFamily, font.faceName, gWmfWriter.trueTypeOn);
  else
    CopyFace(font.faceName, gWmfWriter.trueTypeOn != 0 ? "Arial" : "system");
  font.pitchAndFamily = pitchAndFamily;

  // The option flag affects the character set and output precision below, while the face table
  // above follows trueTypeOn alone.
  const bool trueType =
      gWmfWriter.trueTypeOn != 0 || (gOptions != nullptr && (gOptions->flags & OPT_TRUETYPE) != 0);
  // A symbol font keeps its character set, so that a renderer does not
  // put a face of letters in its place.
  font.charSet = IsSymbolFont(font.faceName, label.charSet) ? SYMBOL_CHARSET : trueType ? 0 : 0xFF;
  font.outPrecision = trueType ? 4 : 0;

  if (int16_t rc = EmitSetTextColor(s->penColor)) return rc;

  // The extent estimate.
  const int32_t length = label.length;
  int32_t upper = 0;
  for (int32_t i = 0; i < length; ++i)
    if (label.text[i] >= 'A' && label.text[i] <= 'Z') ++upper;
  int32_t charWidth = label.width != 0 ? abs(label.width)
                                       : static_cast<int32_t>(abs(label.height) * 0.45);
  if (charWidth < 1) charWidth = 1;
  // Every four capitals count as one more character. Eleven characters with 6 capitals at height
  // 20 and no width give (11 + 1) * 9 = 108.
  int32_t W = static_cast<int16_t>((length + upper / 4) * charWidth);
  int32_t H = abs(label.height) < 10 ? 10 : abs(label.height);
  if (s->rotation != 0) {
    const RotationAngle a = AngleOfRotation(s->rotation);
    // The unrotated size is copied because W is overwritten before H is computed from both.
    const int32_t w0 = W, h0 = H;
    W = static_cast<int16_t>(static_cast<int32_t>(h0 * a.s + w0 * a.c));
    H = static_cast<int16_t>(static_cast<int32_t>(w0 * a.s - h0 * a.c));
  }
  const int32_t x = s->originX, y = s->originY, Wh = W / 2, Hh = H / 2;
  SymbolRect& f = s->frame;
  int32_t x0 = x, x1 = x + W;
  // With x = 100 and W = 60, the centred cases span 70 to 130, the right-aligned ones 40 to 100
  // and the rest 100 to 160.
  switch (label.alignment) {
    case 1: case 5: case 9: x0 = x - Wh; x1 = x + Wh; break;
    case 2: case 6: case 10: x0 = x - W; x1 = x; break;
    default: break;
  }
  // Rotation can make an extent negative, so the edges are put in order here.
  f.left = x0 < x1 ? x0 : x1;
  f.right = x0 < x1 ? x1 : x0;
  switch (label.alignment) {
    case 4: case 5: case 6:
      f.top = (y - Hh) < (y + Hh) ? y - Hh : y + Hh;
      f.bottom = (y - Hh) < (y + Hh) ? y + Hh : y - Hh;
      break;
    case 8: case 9: case 10:
      f.top = (y - H) < y ? y - H : y;
      f.bottom = (y + H) > y ? y + H : y;
      break;
    // Keeps the frame the symbol came with and stretches it just far enough to take in y + H: 10
    // to 30 with y + H = 40 becomes 10 to 40.
    default: {
      const int32_t t0 = f.top, b0 = f.bottom;
      f.top = (y + H) < t0 ? y + H : t0;
      f.bottom = (y + H) > b0 ? y + H : b0;
      break;
    }
  }
  ScaleLabelFrame(&f);

  if (int16_t rc = EmitSetTextAlign(label.alignment)) return rc;
  // The font slot must be emptied before the create below, because a player puts a new object into
  // the lowest free slot.
  EmitSelectAndDelete(WMF_SLOT_FONT, 3);
  // Runs after the face is mapped and before the font record is written, so a name the hook puts
  // in reaches the file; the character set is not chosen again.
  if (TextHookFn hook = TextHookOf(gOptions)) {
    hook(0, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(font.faceName)));
    // The hook may have written a name that fills the field: keep it terminated.
    font.faceName[WMF_FACE_SIZE - 1] = '\0';
  }
  font.width = 0;
  // A negative height asks for character height rather than cell height, so 12 is written as -12.
  if (font.height > 0) font.height = -font.height;
  EmitCreateFontIndirect(font, WMF_SLOT_FONT);
  const int16_t rc = EmitTextOut(s);
  if (s->rotation != 0) {
    const int32_t d = abs(label.height) > abs(label.width) ? abs(label.height) : abs(label.width);
    f.left -= d;
    f.right += d;
  }
  return rc;
}
