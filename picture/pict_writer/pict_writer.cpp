#include "picture/pict_writer/pict_writer.h"

#include <math.h>
#include <string.h>

#include <utility>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/options.h"
#include "picture/pict_writer/pict_opcodes.h"
#include "picture/pict_writer/pict_symbols.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/curves/transform.h"
#include "picture/wmf_reader/wmf_reader.h"

PictWriterState gPictWriter = {};
int32_t progressTotal = 0;
int32_t progressDone = 0;

namespace {

bool PreambleWanted() { return gOptions == nullptr || (gOptions->flags & OPT_NO_PICT_PREAMBLE) == 0; }

// The larger of two quotients, the first when they are equal.
float Larger(float first, float second) { return second > first ? second : first; }

float Quotient(int64_t numerator, double denominator) {
  return static_cast<float>(static_cast<double>(numerator) / denominator);
}

// The 54 header bytes with the frame (top, left, bottom, right as written).
void BuildHeader(uint8_t* h, uint16_t picSize, int16_t left, int16_t top, int16_t right,
                 int16_t bottom) {
  memset(h, 0, PICT_HEADER_SIZE);
  PutBE16(h + 0, picSize);
  PutBE16(h + 2, static_cast<uint16_t>(top));
  PutBE16(h + 4, static_cast<uint16_t>(left));
  PutBE16(h + 6, static_cast<uint16_t>(bottom));
  PutBE16(h + 8, static_cast<uint16_t>(right));
  PutBE16(h + 10, PICT_VERSION_OP);
  PutBE16(h + 12, PICT_VERSION_2);
  PutBE16(h + 14, PICT_HEADER_OP);
  PutBE32(h + 16, 0xFFFFFFFFu);
  // The frame again as 16.16 values (fractions 0): left, top, right, bottom.
  PutBE16(h + 20, static_cast<uint16_t>(left));
  PutBE16(h + 24, static_cast<uint16_t>(top));
  PutBE16(h + 28, static_cast<uint16_t>(right));
  PutBE16(h + 32, static_cast<uint16_t>(bottom));
  PutBE16(h + 40, PICT_DEF_HILITE);
  PutBE16(h + 42, PICT_CLIP);
  PutBE16(h + 44, 10);  // the clip region's size
  PutBE16(h + 46, static_cast<uint16_t>(top));
  PutBE16(h + 48, static_cast<uint16_t>(left));
  PutBE16(h + 50, static_cast<uint16_t>(bottom));
  PutBE16(h + 52, static_cast<uint16_t>(right));
}

int16_t ReportProgress() {
  ProgressHookFn hook = ProgressHookOf(gOptions);
  if (hook == nullptr) return 0;
  int64_t start = gOptions->progressStart;
  int64_t span = static_cast<int64_t>(gOptions->progressEnd) - start;
  int64_t value = start;
  if (progressTotal > 0) value = start + span * progressDone / progressTotal;
  progressDone += 1;
  int16_t progress = static_cast<int16_t>(value);
  if (progress == gPictWriter.lastProgress) return 0;
  gPictWriter.lastProgress = progress;
  return hook(static_cast<uint16_t>(progress));
}

// A shape the picture cannot hold (geometry without a curve, more points
// than an opcode or a point array carries) is refused before its drawing
// opcode is written. It is left out, as other readers leave out what they
// cannot draw, and the rest of the picture is written; groups and images
// keep their result.
bool IsShapeLeftOut(const Symbol* s, int16_t result) {
  if (result != ERR_BAD_FORMAT && result != ERR_ARC_POINTS) return false;
  switch (s->type) {
    case SYM_COMPOSITE:
    case SYM_CLOSED_PATH:
    case SYM_OPEN_PATH:
    case SYM_CLIP_PATH:
    case SYM_TILED_PATH:
    case SYM_BITMAP:
    case SYM_VBM:
      return false;
    default:
      return true;
  }
}

}  // namespace

void FreeExtraFontList() {
  PictWriterState& w = gPictWriter;
  for (int i = 0; i < w.extraFontCount && i < EXTRA_FONT_LIMIT; ++i) {
    FreeBlock(w.extraFonts[i].macName);
    FreeBlock(w.extraFonts[i].winName);
    w.extraFonts[i] = {};
  }
  w.extraFontCount = 0;
}

void ResetPictWriter() {
  FreeExtraFontList();
  int16_t lastProgress = gPictWriter.lastProgress;
  gPictWriter = {};
  gPictWriter.lastProgress = lastProgress;
  gPictWriter.outputVersion = 2;
  gPictWriter.divisorX = 1.0f;
  gPictWriter.divisorY = 1.0f;
  gPictWriter.lastForeColor = 0;          // black
  gPictWriter.lastBackColor = 0xFFFFFF;   // white
  progressTotal = 0;
  progressDone = 0;
}

void ChoosePictDivisors() {
  int64_t w = windowExt.x;
  int64_t h = windowExt.y;
  int64_t absW = w < 0 ? -w : w;
  int64_t absH = h < 0 ? -h : h;
  // The sizes decide, whichever way the window's axes run: a negative
  // extent would give a divisor too small for the picture to fit, or one
  // of 0 or below that divides by zero or turns every coordinate's sign.
  const float bySize = Larger(Quotient(absW + 719, 720.0), Quotient(absH + 539, 540.0));
  float divisor = bySize;
  if (placeableHeader.key == WMF_PLACEABLE_KEY) {
    // A pen's width is a length in the same units as the coordinates: it
    // is divided as they are, by magnitude.
    penDivisor = static_cast<int16_t>(truncf(bySize));
    // A placeable picture that fits keeps its coordinates; only the pens
    // are divided.
    if (absW <= 720 && absH <= 540) divisor = 1.0f;
  }
  gPictWriter.divisorX = divisor;
  gPictWriter.divisorY = divisor;
}

int16_t WritePictHeader() {
  gHostBigEndian = 0;
  uint8_t* buffer = static_cast<uint8_t*>(RtCalloc(1, PICT_PREAMBLE_SIZE));
  if (buffer == nullptr) return ReportError(ERR_NO_MEMORY);
  int16_t result = 0;
  if (PreambleWanted()) result = PutBytes(buffer, PICT_PREAMBLE_SIZE);
  if (result == 0) {
    int32_t start = StreamTell(gPictWriter.stream);
    gPictWriter.headerStart = start > 0 ? start : 0;
    BuildHeader(buffer, 0xFFFF, 0, 0, -1, -1);
    result = PutBytes(buffer, PICT_HEADER_SIZE);
  }
  RtFree(buffer);
  return result;
}

int16_t WritePictSymbols(Symbol* first) {
  int16_t result = 0;
  for (Symbol* s = first; s != nullptr && result == 0; s = s->next) {
    result = ReportProgress();
    if (result != 0) break;
    // The pen mode goes before every symbol, whatever its type.
    result = PutPenMode(s->rop2);
    if (result != 0) break;
    if (s->type < SYMBOL_TYPE_COUNT) result = SymbolToPictTable[s->type].handler(s);
    if (IsShapeLeftOut(s, result)) result = 0;
    if (result != 0) break;

    switch (s->type) {
      case SYM_CLOSED_PATH:
      case SYM_OPEN_PATH:
        result = WritePictSymbols(s->children);
        if (result != 0) break;
        if (pathPending == 1) {
          Symbol* top = GroupStackTop(&gPath);
          if (top != nullptr && top->type == SYM_CLOSED_PATH) {
            result = FlushPathPolygon(pathSymbol);
            pathPending = 0;
            if (result != 0) break;
          }
        }
        PopGroup(&gPath);
        break;
      case SYM_CLIP_PATH:
      case SYM_TILED_PATH:
        PopGroup(&gPath);  // its members are not written
        break;
      case SYM_COMPOSITE:
        result = WritePictSymbols(s->children);
        if (result != 0) break;
        PopGroup(&gComp);
        break;
      default:
        break;
    }
  }
  gPictWriter.status = result;
  return result;
}

int16_t FinishPict() {
  PictWriterState& w = gPictWriter;
  if (PutOpcode(PICT_END) != 0) return ERR_WRITE;
  int32_t end = StreamTell(w.stream);
  // The size counts from the header: the preamble is not part of the picture
  // handed on.
  uint16_t picSize = static_cast<uint16_t>(end - w.headerStart);
  if (StreamSeek(w.stream, w.headerStart, 0) != 0) return ERR_WRITE;

  int64_t left = windowOrg.x;
  int64_t top = windowOrg.y;
  int64_t right = left + windowExt.x;
  int64_t bottom = top + windowExt.y;
  // Ordered whatever the orientation: the symbols are mirrored into the
  // ordered frame, so the picture's frame must be ordered too.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  auto scale = [](int64_t v, float divisor) {
    double q = static_cast<double>(v) / (divisor != 0.0f ? divisor : 1.0f);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(trunc(q))));
  };
  int16_t l = scale(left, w.divisorX), r = scale(right, w.divisorX);
  int16_t t = scale(top, w.divisorY), b = scale(bottom, w.divisorY);

  uint8_t header[PICT_HEADER_SIZE];
  BuildHeader(header, picSize, l, t, r, b);
  return PutBytes(header, PICT_HEADER_SIZE) == 0 ? 0 : ERR_WRITE;
}

int16_t WritePict(Stream* destination, Symbol* root) {
  ResetPictWriter();
  PictWriterState& w = gPictWriter;
  w.stream = destination;
  gHostBigEndian = 0;
  ResetGroupsAndPath();
  gGroupScaling = 1;

  gMirrorFrame = {pictureFrame.left < pictureFrame.right ? pictureFrame.left : pictureFrame.right,
                  pictureFrame.top < pictureFrame.bottom ? pictureFrame.top : pictureFrame.bottom,
                  pictureFrame.left < pictureFrame.right ? pictureFrame.right : pictureFrame.left,
                  pictureFrame.top < pictureFrame.bottom ? pictureFrame.bottom : pictureFrame.top};
  ChoosePictDivisors();

  int16_t result = WritePictHeader();
  if (result == 0) {
    progressTotal = 0;
    progressDone = 0;
    if (ProgressHookOf(gOptions) != nullptr) CountSymbols(root, &progressTotal);
    result = WritePictSymbols(root);
  }
  if (result == 0) result = FinishPict();
  w.status = result;
  // A walk that stopped inside a Closed_path leaves its collected points with
  // the path symbol, where FreeSymbolList finds them.
  pathPending = 0;
  pathSymbol = nullptr;
  return result;
}
