// Record emitters of the metafile writer: the size table, the object bodies
// and the single-record emitters.
#include "picture/wmf_writer/wmf_emitters.h"

#include <string.h>

#include <memory>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/model/stream.h"

// Turns drawing state and shapes into the binary records of a Windows metafile and sends them to
// the stream held in gWmfWriter. A record begins with WmfRecordHeader, which also tracks the
// largest size seen, and its body follows through WmfWriteBytes, either directly or by way of
// EmitWordRecord. The size is written first and not patched afterwards, so it must match the body
// exactly. The create emitters finish by selecting the new object, so the caller has to free its
// slot beforehand with EmitSelectAndDelete. Sizes are worked out in the emitters themselves; the
// table serves lookups through WmfRecordWords.
const WmfRecordSizeRow WmfRecordSizeTable[WMF_RECORD_SIZE_ROWS + 1] = {
    {"Arc", 0x0817, 11},
    {"Chord", 0x0830, 11},
    {"DeleteObject", 0x01F0, 4},
    {"Ellipse", 0x0418, 7},
    {"ExcludeClipRect", 0x0415, 7},
    {"FloodFill", 0x0419, 8},
    {"IntersectClipRect", 0x0416, 7},
    {"LineTo", 0x0213, 5},
    {"MoveTo", 0x0214, 5},
    {"OffsetClipRgn", 0x0220, 5},
    {"OffsetViewportOrg", 0x0211, 5},
    {"OffsetWindowOrg", 0x020F, 5},
    {"PatBlt", 0x061D, 9},
    {"Pie", 0x081A, 11},
    {"RealizePalette", 0x0035, 3},
    {"ResizePalette", 0x0139, 4},
    {"Rectangle", 0x041B, 7},
    {"RestoreDC", 0x0127, 4},
    {"RoundRect", 0x061C, 9},
    {"SaveDC", 0x001E, 3},
    {"ScaleViewportExt", 0x0412, 7},
    {"ScaleWindowExt", 0x0400, 7},
    {"SetBkColor", 0x0201, 5},
    {"SetBkMode", 0x0102, 4},
    {"SetMapMode", 0x0103, 4},
    {"SetMapperFlags", 0x0231, 5},
    {"SetPixel", 0x041F, 7},
    {"SetPolyFillMode", 0x0106, 4},
    {"SetRelAbs", 0x0105, 4},
    {"SetROP2", 0x0104, 4},
    {"SetStretchBltMode", 0x0107, 4},
    {"SetTextAlign", 0x012E, 4},
    {"SetTextCharExtra", 0x0108, 4},
    {"SetTextColor", 0x0209, 5},
    {"SetTextJustification", 0x020A, 5},
    {"SetViewportExt", 0x020E, 5},
    {"SetViewportOrg", 0x020D, 5},
    {"SetWindowExt", 0x020C, 5},
    {"SetWindowOrg", 0x020B, 5},
    {"AnimatePalette", 0x0436, 0},
    {"BitBlt", 0x0922, 0},
    {"BitBlt", 0x0940, 0},
    {"CreateBrushIndirect", 0x02FC, 7},
    {"CreateDIBPatternBrush", 0x0142, 0},
    {"CreateFontIndirect", 0x02FB, 28},
    {"CreatePatternBrush", 0x01F9, 0},
    {"CreatePatternBrush", 0x0142, 0},
    {"CreatePenIndirect", 0x02FA, 8},
    {"CreateRegion", 0x06FF, 0},
    {"DrawText", 0x062F, 0},
    {"Escape", 0x0626, 0},
    {"ExtTextOut", 0x0A32, 0},
    {"Polygon", 0x0324, 4},
    {"PolyPolygon", 0x0538, 0},
    {"Polyline", 0x0325, 4},
    {"SelectClipRegion", 0x012C, 4},
    {"SelectPalette", 0x0234, 4},
    {"SelectObject", 0x012D, 4},
    {"SetDIBitsToDevice", 0x0D33, 0},
    {"SetPaletteEntries", 0x0037, 0},
    {"StretchBlt", 0x0B23, 0},
    {"StretchDiBits", 0x0F43, 0},
    {"TextOut", 0x0521, 0},
    {"InvertRegion", 0x012A, 4},
    {"CreatePalette", 0x00F7, 0},
    {"", 0, 0},
};

// Scans the table in order up to its closing row, so the first match wins where a function is
// listed twice, as 0x0142 is. A result of 0 means either a variable size or an unknown function;
// the caller cannot tell which.
int32_t WmfRecordWords(uint16_t function) {
  for (const WmfRecordSizeRow* row = WmfRecordSizeTable; row->name[0] != '\0'; ++row)
    if (row->function == function) return static_cast<int16_t>(row->words);
  return 0;
}

namespace {

// Blocks from RtMalloc must go back through RtFree, so the default delete would not do here.
struct RtFreeDeleter {
  void operator()(void* block) const noexcept { RtFree(block); }
};
using RtBuffer = std::unique_ptr<uint8_t, RtFreeDeleter>;

// A colour above 0xFFFFFF is not a COLORREF; it is written as black.
uint32_t ValidColor(uint32_t color) { return color > 0xFFFFFFu ? 0 : color; }

// The high byte 0x02 marks a COLORREF as palette-relative. Pen, text and background colours get
// it; the brush body writes its colour without it.
constexpr uint32_t kPaletteRelative = 0x02000000u;

}  // namespace

void NoteRecordWords(uint32_t words) {
  if (words > gWmfWriter.largestRecord) gWmfWriter.largestRecord = words;
}

// An empty write counts as success, which lets records without parameters or with an empty colour
// table pass through unharmed.
int16_t WmfWriteBytes(const void* bytes, int32_t count) {
  if (count <= 0) return 0;
  return StreamWrite(bytes, count, 1, gWmfWriter.stream) > 0 ? 0 : ERR_WRITE;
}

// The size counts 16-bit words and includes the three words written here. A caller that passes 7
// must therefore follow up with exactly 8 bytes, or a reader will look for the next record in the
// wrong place.
int16_t WmfRecordHeader(uint32_t words, uint16_t function) {
  NoteRecordWords(words);
  uint8_t head[6];
  PutLE32(head, words);
  PutLE16(head + 4, function);
  return WmfWriteBytes(head, sizeof head);
}

// Works in batches of 16 words to keep the buffer small: 20 values go out as 16 and then 4. The
// cast keeps the low bits of negative values, so -1 is stored as 0xFFFF.
int16_t WmfWriteWords(const int32_t* values, int32_t count) {
  uint8_t bytes[2 * 16];
  while (count > 0) {
    const int32_t n = count < 16 ? count : 16;
    for (int32_t i = 0; i < n; ++i) PutLE16(bytes + 2 * i, static_cast<uint32_t>(values[i]));
    if (int16_t rc = WmfWriteBytes(bytes, 2 * n)) return rc;
    values += n;
    count -= n;
  }
  return 0;
}

// values may be null when count is 0, because the word loop then never runs; SaveDC and
// RealizePalette rely on this.
int16_t EmitWordRecord(uint16_t function, const int32_t* values, int32_t count) {
  if (int16_t rc = WmfRecordHeader(3 + static_cast<uint32_t>(count), function)) return rc;
  return WmfWriteWords(values, count);
}

int16_t EmitPolyRecord(uint16_t function, const SymbolPoint* points, int32_t count) {
  int32_t first = 0;
  // Runs while at least one segment is still unwritten, with a special case for a lone point. With
  // 40000 points the first record takes 32767 and first becomes 32766; the second takes 7234 and
  // first becomes 39999, which ends the loop.
  while (first < count - 1 || (first == 0 && count == 1)) {
    int32_t n = count - first;
    if (n > WMF_MAX_RECORD_POINTS) n = WMF_MAX_RECORD_POINTS;
    // Three header words, one word for the point count and two for each point.
    if (int16_t rc = WmfRecordHeader(4 + 2 * static_cast<uint32_t>(n), function)) return rc;
    uint8_t word[2];
    PutLE16(word, static_cast<uint32_t>(n));
    if (int16_t rc = WmfWriteBytes(word, 2)) return rc;
    // Points are converted 256 at a time, so the stack use stays at 1 KB however long the record
    // is.
    uint8_t chunk[4 * 256];
    for (int32_t done = 0; done < n;) {
      const int32_t m = (n - done) < 256 ? (n - done) : 256;
      for (int32_t i = 0; i < m; ++i) {
        PutLE16(chunk + 4 * i, static_cast<uint16_t>(points[first + done + i].x));
        PutLE16(chunk + 4 * i + 2, static_cast<uint16_t>(points[first + done + i].y));
      }
      if (int16_t rc = WmfWriteBytes(chunk, 4 * m)) return rc;
      done += m;
    }
    // With a single point n - 1 is 0, so first would stay at 0 and the loop would not end.
    if (count == 1) break;
    // The next record starts at this one's last point, so the run stays joined.
    first += n - 1;
  }
  return 0;
}

// ---- bodies ----------------------------------------------------------------------

int16_t WriteLogBrushBody(int32_t style, uint32_t color, uintptr_t hatch) {
  uint8_t body[8];
  PutLE16(body, static_cast<uint32_t>(style));
  PutLE32(body + 2, color);
  // Only the low 16 bits of hatch are kept, so a DIB address must not come this way;
  // EmitCreateBrushIndirect diverts style 5 before it gets here.
  PutLE16(body + 6, static_cast<uint32_t>(hatch));
  return WmfWriteBytes(body, sizeof body) == 0 ? 0 : ERR_NO_MEMORY;
}

int16_t WriteLogPenBody(int32_t style, int32_t width, int32_t height, uint32_t color) {
  uint8_t body[10];
  PutLE16(body, static_cast<uint32_t>(style));
  PutLE16(body + 2, static_cast<uint32_t>(width));
  PutLE16(body + 4, static_cast<uint32_t>(height));
  PutLE32(body + 6, color | kPaletteRelative);
  return WmfWriteBytes(body, sizeof body) == 0 ? 0 : ERR_NO_MEMORY;
}

int16_t WriteLogFontBody(const WmfLogFont& font) {
  // The zero fill pads a short face name up to the end of the record. These 50 bytes and the
  // 6-byte header make the 28 words that EmitCreateFontIndirect announces.
  uint8_t body[50] = {};
  PutLE16(body, static_cast<uint32_t>(font.height));
  PutLE16(body + 2, static_cast<uint32_t>(font.width));
  PutLE16(body + 4, static_cast<uint32_t>(font.escapement));
  PutLE16(body + 6, static_cast<uint32_t>(font.orientation));
  PutLE16(body + 8, static_cast<uint32_t>(font.weight));
  body[10] = font.italic;
  body[11] = font.underline;
  body[12] = font.strikeOut;
  body[13] = font.charSet;
  body[14] = font.outPrecision;
  body[15] = font.clipPrecision;
  body[16] = font.quality;
  body[17] = font.pitchAndFamily;
  memcpy(body + 18, font.faceName, strnlen(font.faceName, WMF_FACE_SIZE));
  return WmfWriteBytes(body, sizeof body) == 0 ? 0 : ERR_NO_MEMORY;
}

// ---- emitters ----------------------------------------------------------------------

int16_t EmitSelectObject(uint16_t slot) {
  const int32_t v[] = {slot};
  return EmitWordRecord(META_SELECTOBJECT, v, 1);
}

int16_t EmitDeleteObject(uint16_t slot) {
  const int32_t v[] = {slot};
  return EmitWordRecord(META_DELETEOBJECT, v, 1);
}

namespace {
// The colour is one 32-bit value, so it is written as a dword after the header: 3 + 2 = 5 words.
int16_t EmitColorRecord(uint16_t function, uint32_t color) {
  if (int16_t rc = WmfRecordHeader(5, function)) return rc;
  uint8_t body[4];
  PutLE32(body, color | kPaletteRelative);
  return WmfWriteBytes(body, 4);
}
}  // namespace

int16_t EmitSetBkColor(uint32_t color) { return EmitColorRecord(META_SETBKCOLOR, color); }
int16_t EmitSetTextColor(uint32_t color) { return EmitColorRecord(META_SETTEXTCOLOR, color); }

int16_t EmitSetBkMode(int16_t mode) {
  const int32_t v[] = {mode};
  return EmitWordRecord(META_SETBKMODE, v, 1);
}

// Codes 4 to 6 give the same flags as 0 to 2: left (0), centre (6) and right (2). Codes 8 to 10
// add the bottom flag, 8, so 9 becomes 8 + 6 = 14. Other codes pass through unchanged.
uint16_t WmfTextAlignFlags(uint8_t alignment) {
  switch (alignment) {
    case 0: case 4: return 0;
    case 1: case 5: return 6;
    case 2: case 6: return 2;
    case 8: return 8;
    case 9: return 14;
    case 10: return 10;
    default: return alignment;
  }
}

int16_t EmitSetTextAlign(uint8_t alignment) {
  const int32_t v[] = {WmfTextAlignFlags(alignment)};
  return EmitWordRecord(META_SETTEXTALIGN, v, 1);
}

int16_t EmitSetWindowOrg(int32_t x, int32_t y) {
  const int32_t v[] = {y, x};
  return EmitWordRecord(META_SETWINDOWORG, v, 2);
}

int16_t EmitSetWindowExt(int32_t x, int32_t y) {
  const int32_t v[] = {y, x};
  return EmitWordRecord(META_SETWINDOWEXT, v, 2);
}

// The create record carries no slot number. On playback the object goes into the lowest free entry
// of the object table, so slot must name that entry for the closing SelectObject to pick the new
// brush.
int16_t EmitCreateBrushIndirect(int32_t style, uint32_t color, uintptr_t hatch, uint16_t slot) {
  color = ValidColor(color);
  // For style 5, hatch holds the address of a packed DIB. Null for the two colours means the DIB's
  // own colour table is written.
  if (style == 5)
    return EmitCreateDIBPatternBrush(reinterpret_cast<const uint8_t*>(hatch), nullptr, slot);
  if (int16_t rc = WmfRecordHeader(7, META_CREATEBRUSHINDIRECT)) return rc;
  if (int16_t rc = WriteLogBrushBody(style, color, hatch)) return rc;
  return EmitSelectObject(slot);
}

int16_t EmitCreateFontIndirect(const WmfLogFont& font, uint16_t slot) {
  if (int16_t rc = WmfRecordHeader(28, META_CREATEFONTINDIRECT)) return rc;
  if (int16_t rc = WriteLogFontBody(font)) return rc;
  return EmitSelectObject(slot);
}

int16_t EmitCreatePenIndirect(int32_t style, int32_t width, int32_t height, uint32_t color,
                              uint16_t slot) {
  if (int16_t rc = WmfRecordHeader(8, META_CREATEPENINDIRECT)) return rc;
  // ValidColor has to run before the body writer adds the palette-relative byte, since any value
  // with that byte set is above 0xFFFFFF and would turn black.
  if (int16_t rc = WriteLogPenBody(style, width, height, ValidColor(color))) return rc;
  return EmitSelectObject(slot);
}

int16_t EmitCreatePalette(uint16_t slot) {
  const uint16_t count = CurrentDib.colourCount;
  // Checked before the header goes out, so a refusal leaves no partial record, and the body array
  // below is large enough for the loop.
  if (count > DIB_MAX_COLOURS) return ERR_BMP_LAYOUT;
  // Three header words, the version, the entry count and two words per colour: 16 colours give 37.
  if (int16_t rc = WmfRecordHeader(2u * count + 5, META_CREATEPALETTE)) return rc;
  uint8_t body[4 + 4 * DIB_MAX_COLOURS];
  // 0x0300 is the version number a logical palette starts with.
  PutLE16(body, 0x0300);
  PutLE16(body + 2, count);
  for (uint16_t i = 0; i < count; ++i) {
    const RgbQuad& q = CurrentDib.colourTable[i];
    body[4 + 4 * i] = q.rgbRed;
    body[5 + 4 * i] = q.rgbGreen;
    body[6 + 4 * i] = q.rgbBlue;
    body[7 + 4 * i] = q.rgbReserved;
  }
  if (int16_t rc = WmfWriteBytes(body, 4 + 4 * count)) return rc;
  // Slots 0 to 2 hold the current pen, brush and font, and 3 to 5 the objects selected in their
  // place, so a palette brings the object table to seven entries.
  if (gWmfWriter.objectCount < 7) gWmfWriter.objectCount = 7;
  return EmitSelectPalette(slot);
}

int16_t EmitSelectPalette(uint16_t slot) {
  const int32_t v[] = {slot};
  return EmitWordRecord(META_SELECTPALETTE, v, 1);
}

int16_t EmitRealizePalette() { return EmitWordRecord(META_REALIZEPALETTE, nullptr, 0); }

int16_t EmitCreateDIBPatternBrush(const uint8_t* dib, const uint32_t* twoColours, uint16_t slot) {
  RtBuffer work(static_cast<uint8_t*>(RtMalloc(1024)));
  if (!work) return ReportError(ERR_NO_MEMORY);
  // This and the layout checks below come before the record header. A rejected pattern thus leaves
  // nothing in the stream, and SelectWmfBrush can still fill the slot with a solid brush.
  if (dib == nullptr) return ERR_BAD_FORMAT;
  BitmapInfoHeader info;
  GetBitmapInfoHeader(info, dib);
  const uint32_t count = DibColorCount(info);
  if (info.biClrUsed > DIB_MAX_COLOURS || count > DIB_MAX_COLOURS) return ERR_BMP_LAYOUT;
  // The pixels must lie within the block the pattern came in.
  const uint64_t dataBytes = BMP_INFO_HEADER_SIZE + 4ull * count + info.biSizeImage;
  const size_t blockSize = RtSize(dib);
  if (blockSize != 0 && dataBytes > blockSize) return ERR_BMP_LAYOUT;
  // The limit keeps the sum with 10 within 32 bits and the later casts to int32_t positive.
  if (dataBytes > 0x7FFF0000ull) return ERR_BMP_LAYOUT;
  // The 10 extra bytes are the 6-byte header and the two words for style and colour usage. A DIB
  // of 40 + 8 + 32 = 80 bytes gives 90, or 45 words; 79 bytes give 89, which rounds up to 45 and
  // needs the pad byte below.
  const uint32_t totalBytes = static_cast<uint32_t>(dataBytes) + 10;
  if (int16_t rc = WmfRecordHeader((totalBytes + 1) / 2, META_CREATEDIBPATTERNBRUSH)) return rc;
  uint8_t* w = work.get();
  // A DIB pattern that paints with its colour table: readers that take the
  // colours of a bitmap pattern from its table too (LibreOffice) and those
  // that take the text and background colours then agree.
  PutLE16(w, BRUSH_DIB_PATTERN);
  PutLE16(w + 2, DIB_RGB_COLOURS);
  PutBitmapInfoHeader(info, w + 4);
  if (int16_t rc = WmfWriteBytes(w, 4 + BMP_INFO_HEADER_SIZE)) return rc;
  // The replacement must have exactly two entries, because the record size already counts 4 bytes
  // for each colour of the DIB's own table.
  if (twoColours != nullptr && count == 2) {
    uint8_t table[8];
    for (int i = 0; i < 2; ++i) PutColorRefQuad(table + 4 * i, ValidColor(twoColours[i]));
    if (int16_t rc = WmfWriteBytes(table, sizeof table)) return rc;
  } else if (int16_t rc = WmfWriteBytes(dib + BMP_INFO_HEADER_SIZE, static_cast<int32_t>(4 * count))) {
    return rc;
  }
  // The pixels start after the DIB's own table even when twoColours was written in its place.
  if (int16_t rc = WmfWriteBytes(dib + BMP_INFO_HEADER_SIZE + 4 * count,
                                 static_cast<int32_t>(info.biSizeImage)))
    return rc;
  // Records are whole words, so an odd total gets one zero byte to match the rounded-up size.
  if ((totalBytes & 1) != 0) {
    const uint8_t pad = 0;
    if (int16_t rc = WmfWriteBytes(&pad, 1)) return rc;
  }
  return EmitSelectObject(slot);
}

int16_t EmitSetStretchBltMode() {
  // Mode 1 (black on white) keeps the black pixels when a monochrome bitmap shrinks; mode 3
  // (colour on colour) simply drops rows and columns.
  const int32_t v[] = {CurrentDib.infoHeader.biBitCount == 1 ? 1 : 3};
  return EmitWordRecord(META_SETSTRETCHBLTMODE, v, 1);
}

int16_t EmitSetROP2(int16_t mode) {
  const int32_t v[] = {mode};
  return EmitWordRecord(META_SETROP2, v, 1);
}

// The snapshot is taken only once the record is written. A second save overwrites the first, so
// nested saves do not each get their own copy.
int16_t EmitSaveDC() {
  if (int16_t rc = EmitWordRecord(META_SAVEDC, nullptr, 0)) return rc;
  gWmfWriter.savedPen = gWmfWriter.pen;
  gWmfWriter.savedBrush = gWmfWriter.brush;
  gWmfWriter.savedFont = gWmfWriter.font;
  return 0;
}

int16_t EmitRestoreDC(int16_t n) {
  const int32_t v[] = {n};
  if (int16_t rc = EmitWordRecord(META_RESTOREDC, v, 1)) return rc;
  // SelectWmfPen and SelectWmfBrush emit nothing when the wanted object equals the one remembered
  // here. Without this step they would compare against objects the playback state no longer has
  // selected.
  gWmfWriter.pen = gWmfWriter.savedPen;
  gWmfWriter.brush = gWmfWriter.savedBrush;
  gWmfWriter.font = gWmfWriter.savedFont;
  return 0;
}

int16_t EmitMoveTo(int32_t x, int32_t y) {
  const int32_t v[] = {y, x};
  return EmitWordRecord(META_MOVETO, v, 2);
}

int16_t EmitLineTo(int32_t x, int32_t y) {
  const int32_t v[] = {y, x};
  return EmitWordRecord(META_LINETO, v, 2);
}

// Selecting the object at slot + offset first means the one in slot is no longer in use when it is
// deleted. The freed slot is then ready for the create record that follows.
int16_t EmitSelectAndDelete(uint16_t slot, uint16_t offset) {
  if (int16_t rc = EmitSelectObject(static_cast<uint16_t>(slot + offset))) return rc;
  return EmitDeleteObject(slot);
}
