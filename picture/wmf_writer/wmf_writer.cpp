// The metafile writer's driver: headers, opening records, the walk over the
// symbols with bounds and progress, closing records and header fix-ups.
#include "picture/wmf_writer/wmf_writer.h"

#include <stdlib.h>
#include <string.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "common/byteorder.h"
#include "picture/model/group_stack.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/model/stream.h"
#include "picture/curves/transform.h"
#include "picture/wmf_writer/wmf_emitters.h"

// Runs a whole conversion on the global gWmfWriter. WriteWmf resets the state, writes headers with
// provisional values, walks the symbols recursively through SymbolToWmfTable, and lets FinishWmf
// go back in the stream to fill in what is known only at the end: sizes, bounds, object count and
// largest record. FinishWmf relies on the positions noted while the header was written, so the
// stream must be seekable and the metafile must start at its offset 0. The first non-zero status
// ends the walk.
WmfWriterState gWmfWriter = {};

// WriteWmfSymbols indexes this table directly by symbol type, so rows must not be moved or
// removed; a type with nothing to write keeps its place with WmfWriteNull.
const WmfSymbolRow SymbolToWmfTable[SYMBOL_TYPE_COUNT + 1] = {
    {"Arc", 0, WmfWriteArc},
    {"Polygon (closed)", 1, WmfWritePolygon},
    {"Composite", 2, WmfWriteComposite},
    {"Ellipse", 3, WmfWriteEllipse},
    {"NULL", 4, WmfWriteNull},
    {"Label", 5, WmfWriteLabel},
    {"Line", 6, WmfWriteLine},
    {"NULL", 7, WmfWriteNull},
    {"Polygon (open)", 8, WmfWritePolyline},
    {"Pie", 9, WmfWritePie},
    {"Rectangle", 10, WmfWriteRectangle},
    {"Round Rect", 11, WmfWriteRoundRect},
    {"NULL", 12, WmfWriteNull},
    {"Chord", 13, WmfWriteChord},
    {"Clockwise_arc", 14, WmfWriteArc},
    {"Closed_parabola", 15, WmfWriteParabola},
    {"Closed_spline", 16, WmfWriteSpline},
    {"Closed_path", 17, WmfWritePath},
    {"Open_parabola", 18, WmfWriteParabola},
    {"Open_spline", 19, WmfWriteSpline},
    {"Open_path", 20, WmfWritePath},
    {"NULL", 21, WmfWriteNull},
    {"Bitmap", 22, WmfWriteBitmap},
    {"Open_bezier", 23, WmfWriteBezier},
    {"Closed_bezier", 24, WmfWriteBezier},
    {"Text", 25, WmfWriteNull},
    {"Vbm", 26, WmfWriteBitmap},
    {"Clip_path", 27, WmfWritePath},
    {"TILED_PATH", 28, WmfWritePath},
    {"NULL", 29, WmfWriteNull},
    {"PaintRgn", 30, WmfWritePaintRgn},
    {"SetROP2", 31, WmfWriteSetROP2},
    {"NULL", 32, WmfWriteNull},
    {"NULL", 33, WmfWriteNull},
    {"NULL", 34, WmfWriteNull},
    {"NULL", 35, WmfWriteNull},
    {"NULL", 36, WmfWriteNull},
    {"NULL", 37, WmfWriteNull},
    {"NULL", 38, WmfWriteNull},
    {"NULL", 39, WmfWriteNull},
    {"NULL", 40, WmfWriteNull},
    {"NULL", 41, WmfWriteNull},
    {"NULL", 42, WmfWriteNull},
    {"NULL", 43, WmfWriteNull},
    {"NULL", 44, WmfWriteNull},
    {"NULL", 45, WmfWriteNull},
    {"NULL", 46, WmfWriteNull},
    {"NULL", 47, WmfWriteNull},
    {"NULL", 48, WmfWriteNull},
    {"NULL", 49, WmfWriteNull},
    {"NULL", 50, WmfWriteNull},
    {"Comment", 51, WmfWriteComment},
    {"Clip", 52, WmfWriteClip},
    {nullptr, 0, nullptr},
};

int16_t WmfWriteNull(Symbol*) { return 0; }

WmfPen DefaultWmfPen() { return WmfPen{0, 1, 0, 0}; }
WmfWriterBrush DefaultWmfBrush() { return WmfWriterBrush{0, 0xFFFFFF, 0}; }
WmfLogFont DefaultWmfFont() {
  WmfLogFont font = {};
  font.weight = 350;
  font.quality = 1;
  font.pitchAndFamily = 0x30;
  return font;
}

namespace {

// Values beyond 16 bits are written at the nearest 16-bit value.
int32_t Clamp16(int64_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int32_t>(v);
}

uint16_t UnitsPerInch() {
  if (gOptions == nullptr || gOptions->wmfUnitsPerInch == 0) return 72;
  return static_cast<uint16_t>(gOptions->wmfUnitsPerInch);
}

// The checksum is computed last because it covers the twenty bytes before it. Bytes 4 to 5 and 16
// to 19 keep the zeros from memset.
void FillPlaceable(uint8_t out[WMF_PLACEABLE_SIZE], int32_t left, int32_t top, int32_t right,
                   int32_t bottom) {
  memset(out, 0, WMF_PLACEABLE_SIZE);
  PutLE32(out, WMF_PLACEABLE_KEY);
  PutLE16(out + 6, static_cast<uint32_t>(left));
  PutLE16(out + 8, static_cast<uint32_t>(top));
  PutLE16(out + 10, static_cast<uint32_t>(right));
  PutLE16(out + 12, static_cast<uint32_t>(bottom));
  PutLE16(out + 14, UnitsPerInch());
  PutLE16(out + 20, PlaceableChecksum(out));
}

bool SeekTo(int32_t offset) { return StreamSeek(gWmfWriter.stream, offset, 0) == 0; }

int16_t WriteWord16(int32_t value) {
  uint8_t b[2];
  PutLE16(b, static_cast<uint32_t>(value));
  return WmfWriteBytes(b, 2);
}

int16_t WriteWord32(uint32_t value) {
  uint8_t b[4];
  PutLE32(b, value);
  return WmfWriteBytes(b, 4);
}

void GrowBounds(const SymbolRect& r, int32_t w) {
  // The frame grows by w on all four sides: 10 to 20 with a width of 2 counts as 8 to 22.
  const SymbolRect c = {r.left - w, r.top - w, r.right + w, r.bottom + w};
  if (gWmfWriter.boundsStarted == 0) {
    pictureBounds = c;
    gWmfWriter.boundsStarted = 1;
    return;
  }
  if (c.left < pictureBounds.left) pictureBounds.left = c.left;
  if (c.top < pictureBounds.top) pictureBounds.top = c.top;
  if (c.right > pictureBounds.right) pictureBounds.right = c.right;
  if (c.bottom > pictureBounds.bottom) pictureBounds.bottom = c.bottom;
}

int16_t ReportWalkProgress() {
  ProgressHookFn hook = ProgressHookOf(gOptions);
  if (hook == nullptr) return 0;
  const int32_t start = gOptions->progressStart;
  const int32_t end = gOptions->progressEnd;
  int16_t step = 0;
  // With start 10, end 90 and 10 of 40 symbols done, the step is 80 * 10 / 40 = 20 and the value
  // 30. A total of 0 leaves the value at start.
  if (progressTotal > 0) step = static_cast<int16_t>((end - start) * progressDone / progressTotal);
  const int16_t v = static_cast<int16_t>(start + step);
  progressDone += 1;
  // The hook is called only when the value changes; a 0 here lets the walk go on.
  if (v == gWmfWriter.lastProgress) return 0;
  gWmfWriter.lastProgress = v;
  return hook(static_cast<uint16_t>(v));
}

bool IsPathGroup(uint8_t type) {
  return type == SYM_CLOSED_PATH || type == SYM_OPEN_PATH || type == SYM_CLIP_PATH ||
         type == SYM_TILED_PATH;
}

}  // namespace

uint16_t PlaceableChecksum(const uint8_t header[WMF_PLACEABLE_SIZE]) {
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= GetLE16(header + 2 * i);
  return sum;
}

int16_t WritePlaceableHeader(Stream* stream) {
  uint8_t header[WMF_PLACEABLE_SIZE];
  // Provisional box: the width and height of the current bounds, placed at 0,0. The absolute value
  // allows for edges in either order.
  FillPlaceable(header, 0, 0, Clamp16(llabs(int64_t{pictureBounds.right} - pictureBounds.left)),
                Clamp16(llabs(int64_t{pictureBounds.top} - pictureBounds.bottom)));
  return StreamWrite(header, WMF_PLACEABLE_SIZE, 1, stream) > 0 ? 0 : ERR_WRITE;
}

int16_t WriteWmfHeader(int16_t withWindowRecords, int16_t parameterCount) {
  if (gOptions == nullptr || (gOptions->flags & OPT_NO_PLACEABLE) == 0) {
    if (int16_t rc = WritePlaceableHeader(gWmfWriter.stream)) return rc;
    gWmfWriter.headerOffset = WMF_PLACEABLE_SIZE;
  } else {
    gWmfWriter.headerOffset = 0;
  }
  // The file size at bytes 6 to 9 and the largest record at 12 to 15 stay zero until FinishWmf
  // fills them in.
  uint8_t header[WMF_HEADER_SIZE] = {};
  PutLE16(header, 1);
  PutLE16(header + 2, 9);
  PutLE16(header + 4, 0x0300);
  PutLE16(header + 10, 6);
  PutLE16(header + 16, static_cast<uint32_t>(parameterCount) & 0xFF);
  if (StreamWrite(header, 2, 9, gWmfWriter.stream) <= 0) return ERR_WRITE;
  gWmfWriter.objectCount = 6;

  gWmfWriter.pen = DefaultWmfPen();
  gWmfWriter.brush = DefaultWmfBrush();
  gWmfWriter.font = DefaultWmfFont();
  gWmfWriter.currentRop2 = 13;

  if (withWindowRecords != 0) {
    // The positions of both window records are kept because their real values depend on bounds
    // that the walk has yet to collect.
    gWmfWriter.windowOrgPos = StreamTell(gWmfWriter.stream);
    if (int16_t rc = EmitSetWindowOrg(0, 0)) return rc;
    gWmfWriter.windowExtPos = StreamTell(gWmfWriter.stream);
    if (int16_t rc = EmitSetWindowExt(0x7FFF, 0x7FFF)) return rc;
  }
  EmitSetBkMode(1);
  // Paired with the RestoreDC in ReleaseWmfWriterObjects.
  int16_t rc = EmitSaveDC();
  // Two rounds of pen, brush and font: base 0 fills slots 0 to 2, base 3 the stock slots 3 to 5.
  // The order of creation fixes the slot numbers, since a player takes the lowest free slot.
  for (uint16_t base = 0; rc == 0 && base <= 3; base += 3) {
    const WmfPen& p = gWmfWriter.pen;
    const WmfWriterBrush& b = gWmfWriter.brush;
    rc = EmitCreatePenIndirect(p.style, p.width, p.height, p.color, base + WMF_SLOT_PEN);
    if (rc == 0) rc = EmitCreateBrushIndirect(b.style, b.color, b.hatch, base + WMF_SLOT_BRUSH);
    if (rc == 0) rc = EmitCreateFontIndirect(gWmfWriter.font, base + WMF_SLOT_FONT);
  }
  gWmfWriter.status = rc;
  if (rc != 0) return rc;
  EmitSetROP2(13);
  gWmfWriter.trueTypeOn = IsTrueTypeEnabled();
  return gWmfWriter.status;
}

int16_t WriteWmfSymbols(Symbol* first) {
  gWmfWriter.status = 0;
  for (Symbol* s = first; s != nullptr && gWmfWriter.status == 0; s = s->next) {
    // A non-zero answer from the hook becomes the status, which also stops the walks of the
    // enclosing groups.
    if (int16_t answer = ReportWalkProgress()) return gWmfWriter.status = answer;

    const uint8_t type = s->type;
    if (type >= SYMBOL_TYPE_COUNT) continue;  // no row: nothing to write
    gWmfWriter.status = SymbolToWmfTable[type].handler(s);
    if (gWmfWriter.status != 0) return gWmfWriter.status;

    // Read again after the handler, so that the steps below follow the type the symbol has now.
    const uint8_t now = s->type;
    // Symbols inside an open group do not count here; the outermost group's frame stands for them
    // below. Once a Clip has been seen, other symbols no longer widen the box at this point.
    if (gComp.top == -1 && gPath.top == -1 && (now < 30 || now == SYM_CLIP) &&
        (gWmfWriter.clipSeen == 0 || now == SYM_CLIP)) {
      SymbolRect r = s->frame;
      // A bitmap's frame has inclusive right and bottom edges, as in WriteBitmapRecords, so its
      // box is one unit larger.
      if (now == SYM_BITMAP || now == SYM_VBM) {
        r.right += 1;
        r.bottom += 1;
      }
      GrowBounds(r, s->penWidth);
    }

    if (IsPathGroup(now)) {
      // A top of 0 with no composite open means this is the outermost group, so nested paths do
      // not add their frames.
      if ((now == SYM_OPEN_PATH || now == SYM_CLOSED_PATH) && gPath.top == 0 && gComp.top == -1)
        GrowBounds(s->frame, 0);
      // The children are walked while the group is still on its stack, because the label scaling
      // reads the open groups from there.
      gWmfWriter.status = WriteWmfSymbols(s->children);
      if (gWmfWriter.status != 0) return gWmfWriter.status;
      const Symbol* top = GroupStackTop(&gPath);
      // A closed path still pending after its children is written as a polygon here, before
      // PopGroup takes away the entry this test looks at.
      if (pathPending == 1 && top != nullptr && top->type == SYM_CLOSED_PATH) {
        gWmfWriter.status = FlushWmfPathPolygon(pathSymbol);
        if (gWmfWriter.status != 0) return gWmfWriter.status;
        pathPending = 0;
      }
      PopGroup(&gPath);
    } else if (now == SYM_COMPOSITE) {
      if (gComp.top == 0 && gPath.top == -1) GrowBounds(s->frame, 0);
      gWmfWriter.status = WriteWmfSymbols(s->children);
      if (gWmfWriter.status != 0) return gWmfWriter.status;
      PopGroup(&gComp);
    }
  }
  return gWmfWriter.status;
}

int16_t ReleaseWmfWriterObjects() {
  // Ends the scope opened in WriteWmfHeader first, so that the objects selected in it are out of
  // use before their slots are deleted.
  if (int16_t rc = EmitRestoreDC(-1)) return rc;
  for (uint16_t slot = 0; slot <= WMF_SLOT_STOCK_FONT; ++slot)
    if (int16_t rc = EmitDeleteObject(slot)) return rc;
  return 0;
}

int16_t FinishWmf(int16_t withWindowRecords) {
  // A Clip's scope lies inside the header's, and RestoreDC(-1) undoes just the latest SaveDC, so
  // the inner one has to be closed first.
  int16_t status = CloseWmfClipScope();
  // A failure here does not stop the end record and the fix-ups; it is returned after them.
  if (status == 0) status = ReleaseWmfWriterObjects();

  uint8_t end[6];
  PutLE32(end, 3);
  PutLE16(end + 4, 0);
  if (WmfWriteBytes(end, sizeof end) != 0) return ERR_WRITE;
  NoteRecordWords(3);

  // Has to be read before the first seek, while the stream still stands at its end.
  uint32_t fileWords = static_cast<uint32_t>(StreamTell(gWmfWriter.stream)) / 2;
  const SymbolRect b = pictureBounds;
  const int32_t left = Clamp16(b.left), top = Clamp16(b.top);
  const int32_t right = Clamp16(b.right), bottom = Clamp16(b.bottom);

  if (gWmfWriter.headerOffset == WMF_PLACEABLE_SIZE) {
    uint8_t header[WMF_PLACEABLE_SIZE];
    FillPlaceable(header, left, top, right, bottom);
    // Only the four edges and the checksum are replaced; the key and the units per inch stay as
    // first written.
    if (!SeekTo(6) || WmfWriteBytes(header + 6, 8) != 0) return ERR_WRITE;
    if (!SeekTo(20) || WmfWriteBytes(header + 20, 2) != 0) return ERR_WRITE;
    // The size in the header leaves out the 22-byte placeable header, which is 11 words: a file of
    // 1022 bytes gives 511 - 11 = 500.
    fileWords -= 11;
  }
  // The object count directly follows the file size, so one seek serves both writes.
  if (!SeekTo(gWmfWriter.headerOffset + 6) || WriteWord32(fileWords) != 0 ||
      WriteWord16(gWmfWriter.objectCount) != 0)
    return ERR_WRITE;
  if (withWindowRecords != 0) {
    int32_t orgY = top, extY = Clamp16(int64_t{b.bottom} - b.top);
    // With an orientation set, the origin moves to the bottom and the height turns negative, which
    // flips the y axis: top 0 and bottom 200 give origin 200 and extent -200.
    if (gOrientation != 0) {
      orgY = bottom;
      extY = Clamp16(int64_t{b.top} - b.bottom);
    }
    const int32_t extX = Clamp16(int64_t{b.right} - b.left);
    // Six bytes skip the record's size and function number; the y value comes before x.
    if (!SeekTo(gWmfWriter.windowExtPos + 6) || WriteWord16(extY) != 0 || WriteWord16(extX) != 0)
      return ERR_WRITE;
    if (!SeekTo(gWmfWriter.windowOrgPos + 6) || WriteWord16(orgY) != 0 || WriteWord16(left) != 0)
      return ERR_WRITE;
  }
  if (!SeekTo(gWmfWriter.headerOffset + 12) || WriteWord32(gWmfWriter.largestRecord) != 0)
    return ERR_WRITE;
  return status;
}

int16_t WriteWmf(Stream* destination, Symbol* root) {
  WmfWriterState& w = gWmfWriter;
  // Saved across the reset below, so that a value already reported by the previous conversion is
  // not sent again.
  const int16_t lastProgress = w.lastProgress;
  w = WmfWriterState{};
  w.lastProgress = lastProgress;
  w.stream = destination;
  ResetGroupsAndPath();
  gMirrorMode = -1;

  w.status = WriteWmfHeader(1, 0);
  if (w.status == 0) {
    progressTotal = 0;
    progressDone = 0;
    // Counting goes through the symbols an extra time, so it is done only when a hook wants the
    // progress.
    if (ProgressHookOf(gOptions) != nullptr) CountSymbols(root, &progressTotal);
    w.status = WriteWmfSymbols(root);
  }
  // A failed walk may leave groups on the stacks and a path collecting.
  ResetGroupsAndPath();
  // After a failed header or walk, the file is left without its end record and fix-ups.
  if (w.status == 0 && w.stream != nullptr) w.status = FinishWmf(1);
  if (w.status == 0) {
    // The end value is reported only after success, and the hook's answer no longer matters.
    if (ProgressHookFn hook = ProgressHookOf(gOptions)) hook(gOptions->progressEnd);
  }
  return w.status;
}
