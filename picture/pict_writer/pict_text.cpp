/*
 * Turns a face name, style, size and text run into PICT text opcodes on the writer's stream.
 * PutFontName works on a local copy of the face, which PictFontNumber rewrites to the Mac name and
 * numbers, adding unknown faces to the list in gPictWriter so that later calls find them again.
 * LongText and DHText differ only in the position bytes before the count and share PutTextChars. A
 * text hook, when set, may change the name, number, style byte or characters before they are
 * written.
 */
#include "picture/pict_writer/pict_text.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/mac_charset.h"
#include "picture/entry/options.h"
#include "picture/pict_writer/pict_opcodes.h"
#include "picture/pict_writer/pict_writer.h"

namespace {

// Bounded copy into a FACE_NAME_BUFFER-byte buffer.
void CopyFace(char* buffer, const char* face) {
  size_t n = strnlen(face, FACE_NAME_BUFFER - 1);
  memcpy(buffer, face, n);
  buffer[n] = 0;
}

char* HeapCopy(const char* text) {
  size_t bytes = strlen(text) + 1;
  char* copy = static_cast<char*>(RtMalloc(bytes));
  if (copy != nullptr) memcpy(copy, text, bytes);
  return copy;
}

void CallTextHook(uint32_t selector, void* address) {
  TextHookFn hook = TextHookOf(gOptions);
  if (hook != nullptr) hook(selector, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)));
}

}  // namespace

int16_t PictFontNumber(char* name, uint16_t* number) {
  *number = 0xFFFF;
  if (const MacFontRow* row = FindMacFont(name)) {
    CopyFace(name, row->macName);
    *number = row->number;
  } else {
    // Unknown faces are matched on winName, so a face met twice keeps its first number.
    PictWriterState& w = gPictWriter;
    int i = 0;
    while (i < w.extraFontCount && !FaceNamesEqual(name, w.extraFonts[i].winName)) ++i;
    if (i < w.extraFontCount) {
      CopyFace(name, w.extraFonts[i].macName);
      *number = w.extraFonts[i].number;
    } else if (w.extraFontCount >= EXTRA_FONT_LIMIT) {
      *number = 1;
    } else {
      // Two separate copies, because FreeExtraFontList releases each pointer on its own.
      char* macName = HeapCopy(name);
      char* winName = HeapCopy(name);
      if (macName == nullptr || winName == nullptr) {
        FreeBlock(macName);
        FreeBlock(winName);
        return ReportError(ERR_NO_MEMORY);
      }
      ExtraFontRow& row = w.extraFonts[w.extraFontCount];
      row.macName = macName;
      row.winName = winName;
      // The first unknown face gets 256, the twentieth 275.
      row.number = static_cast<uint16_t>(EXTRA_FONT_FIRST_NUMBER + w.extraFontCount);
      *number = row.number;
      // Counted only once the row is complete, so FreeExtraFontList never meets a half-filled one.
      ++w.extraFontCount;
    }
  }
  // The number is already settled here: a name the hook rewrites is not looked up again.
  CallTextHook(0, name);
  name[FACE_NAME_BUFFER - 1] = 0;  // whatever the callback left, the name ends in the buffer
  CallTextHook(2, number);
  return 0;
}

int16_t PutFontName(const char* face) {
  int16_t status = PutOpcode(PICT_FONT_NAME);
  if (status != 0) return status;
  char name[FACE_NAME_BUFFER] = {};
  uint16_t number = 0;
  if (face != nullptr && face[0] != 0) {
    CopyFace(name, face);
    status = PictFontNumber(name, &number);
    if (status != 0) return status;
  }
  // Also reached when the hook emptied the name; a number it set is then dropped for 0.
  if (name[0] == 0) {
    CopyFace(name, "system");
    number = 0;
  }
  size_t n = strlen(name);
  uint8_t record[5 + FACE_NAME_BUFFER] = {};
  // Counts the number (2), the length byte (1) and the name. For "system", n is 6: the word holds
  // 9 and 12 bytes go out, pad included.
  PutBE16(record, static_cast<uint32_t>(n + 3));  // the pad byte is not counted
  PutBE16(record + 2, number);
  record[4] = static_cast<uint8_t>(n);
  memcpy(record + 5, name, n);
  size_t length = 5 + n + (n % 2 == 0 ? 1 : 0);  // the record ends on a word boundary
  status = PutBytes(record, static_cast<int32_t>(length));
  if (status == 0) status = PutOpcode(PICT_TX_FONT);
  if (status == 0) status = PutWord(number);
  return status;
}

// For example 0x0D (bold, strike-out, underline) becomes 0x05.
uint8_t QuickDrawFace(uint8_t windowsStyle) {
  uint8_t face = windowsStyle & 0x03;      // bold, italic
  if (windowsStyle & 0x08) face |= 0x04;   // underline
  return static_cast<uint8_t>(face | (windowsStyle & 0xF0));
}

int16_t PutTxFace(uint8_t style) {
  uint8_t face = QuickDrawFace(style);
  // The hook gets the byte after the mapping, in QuickDraw's bits.
  CallTextHook(1, &face);
  int16_t status = PutOpcode(PICT_TX_FACE);
  uint8_t bytes[2] = {face, 0};
  return status != 0 ? status : PutBytes(bytes, 2);
}

int16_t PutTxSize(int16_t size) {
  int16_t status = PutOpcode(PICT_TX_SIZE);
  return status != 0 ? status : PutWord(static_cast<uint16_t>(size));
}

namespace {

// The counted characters of a text opcode and the pad byte that evens the
// opcode's data (`leadBytes` before the count). The callback sees the
// characters written, before they are mapped; emptying them keeps them
// from being mapped.
int16_t PutTextChars(int32_t n, const char* text, int32_t leadBytes, bool symbolFont) {
  int16_t status = PutByte(static_cast<uint8_t>(n));
  if (status != 0) return status;
  // A copy, since the hook and the mapping work in place and the caller's text must stay as it is.
  // The two extra bytes hold the terminator and room for the pad.
  char* copy = static_cast<char*>(RtMalloc(static_cast<size_t>(n) + 2));
  if (copy == nullptr) return ReportError(ERR_NO_MEMORY);
  memcpy(copy, text, static_cast<size_t>(n));
  copy[n] = 0;
  copy[n + 1] = 0;
  bool hooked = TextHookOf(gOptions) != nullptr;
  if (hooked) CallTextHook(4, copy);
  if (!symbolFont && (!hooked || copy[0] != 0)) WinToMacChars(copy);
  // LongText leads with 4 point bytes: 2 characters make 7 and need a pad, 3 make 8 and do not.
  bool pad = (leadBytes + 1 + n) % 2 != 0;
  if (pad) copy[n] = 0;
  // Exactly n characters go out even if the hook shortened the text, because the count byte is
  // already written.
  status = PutBytes(copy, n + (pad ? 1 : 0));
  RtFree(copy);
  return status;
}

int32_t RunLength(int32_t n) { return std::clamp(n, 0, PICT_MAX_TEXT_RUN); }  // the count is one byte

}  // namespace

int16_t PutLongText(SymbolPoint point, int32_t n, const char* text, bool symbolFont) {
  n = RunLength(n);
  int16_t status = PutOpcode(PICT_LONG_TEXT);
  if (status == 0) status = PutPoint(point);
  return status != 0 ? status : PutTextChars(n, text, 4, symbolFont);
}

int16_t PutDHText(uint8_t dh, int32_t n, const char* text, bool symbolFont) {
  n = RunLength(n);
  int16_t status = PutOpcode(PICT_DH_TEXT);
  if (status == 0) status = PutByte(dh);
  return status != 0 ? status : PutTextChars(n, text, 1, symbolFont);
}

void AnchorTextPoint(SymbolPoint* point, const SymbolRect& box, uint8_t alignment, int16_t height) {
  int64_t w = static_cast<int64_t>(box.right) - box.left;
  int64_t h = static_cast<int64_t>(box.bottom) - box.top;
  if (w < 0) w = -w;
  if (h < 0) h = -h;
  int64_t left = 0;
  int64_t up = 0;
  // The low two bits choose the horizontal move (1 half the width, 2 all of it), the next two the
  // vertical one (4 half the height, 8 all of it). Values outside the listed cases, 0 included,
  // leave only the downward move.
  switch (alignment & 0x0F) {
    case 1: left = w / 2; break;
    case 2: left = w; break;
    case 4: up = h / 2; break;
    case 5: left = w / 2; up = h / 2; break;
    case 6: left = w; up = h / 2; break;
    case 8: up = h; break;
    case 9: left = w / 2; up = h; break;
    case 10: left = w; up = h; break;
    default: break;
  }
  // Down by the text height in picture units. The point keeps only its low
  // 16 bits; the move is pinned so that an absurd divisor cannot overflow.
  double down = std::min(trunc(fabs(static_cast<double>(height)) * gPictWriter.divisorY), 1.0e9);
  // PutPoint later divides by the divisor, which undoes the multiplication: height -12 at divisorY
  // 1.5 moves the point 18 down, which is 12 in the picture.
  point->x = static_cast<int16_t>(point->x - left);
  point->y = static_cast<int16_t>(point->y - up + static_cast<int64_t>(down));
}
