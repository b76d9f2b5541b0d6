// The opcode loop: reads each opcode (one byte until the Version opcode
// switches to two), reports progress and calls the opcode's handler. Every
// pass consumes at least the opcode itself, so the loop always ends at the
// end of the data.
#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/entry/options.h"
#include "picture/model/conversion_note.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"

namespace {

// The last progress value reported; kept from one conversion to the next.
uint16_t gLastProgress = 0;

// Reads the next opcode: 0, 1 when the data has ended, or ERR_BAD_FORMAT
// for a picture version that gives no opcode width.
int16_t ReadOpcode(uint16_t* opcode) {
  uint8_t bytes[2];
  if (gPictReader.pictVersion == 1) {
    if (PictRead(bytes, 1) != 0) return 1;
    *opcode = bytes[0];  // 0xFF is the end opcode 0x00FF
    return 0;
  }
  if (gPictReader.pictVersion != 2) return ERR_BAD_FORMAT;
  const uint32_t left = PictBytesLeft();
  if (left == 0) return 1;
  if (left == 1) {
    // An odd last byte is an opcode by itself.
    PictRead(bytes, 1);
    *opcode = bytes[0];
    return 0;
  }
  PictRead(bytes, 2);
  *opcode = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  return 0;
}

// Where the reader is, from the start of the picture (after any preamble).
uint64_t PictOffset() {
  const Stream* s = gPictReader.source;
  if (s == nullptr || s->position < gPictReader.pictStart) return 0;
  return static_cast<uint64_t>(s->position - gPictReader.pictStart);
}

// What a failure code says of an opcode.
const char* OpcodeFault(int16_t result) {
  switch (result) {
    case ERR_READ: return "runs past the end of the picture";
    case ERR_BAD_FORMAT: return "holds data that is not valid for it";
    case ERR_BMP_LAYOUT: return "holds an image whose layout cannot be used";
    default: return nullptr;
  }
}

bool IsRectangleOpcode(uint16_t opcode) { return opcode >= 0x30 && opcode <= 0x3C; }

bool IsDrawing(const Symbol* s) {
  return s->type != SYM_COMMENT && s->type != SYM_CLIP && s->type != SYM_SET_ROP2;
}

}  // namespace

int16_t ReportPictProgress() {
  const FilterOptions* options = gOptions;
  const ProgressHookFn hook = ProgressHookOf(options);
  const Stream* s = gPictReader.source;
  if (hook == nullptr || s == nullptr) return 0;
  const uint32_t length = static_cast<uint32_t>(s->size - s->baseOffset);
  const uint32_t position = static_cast<uint32_t>(s->position - s->baseOffset);
  if (length == 0) return 0;
  const uint32_t range = static_cast<uint32_t>(options->progressEnd - options->progressStart);
  const uint16_t value =
      static_cast<uint16_t>(options->progressStart + range * position / length);
  if (value == gLastProgress) return 0;
  gLastProgress = value;
  return hook(value);
}

int16_t ReadPictOpcodes() {
  PictReaderState& r = gPictReader;
  for (;;) {
    uint16_t opcode = 0;
    const uint64_t at = PictOffset();
    const int16_t read = ReadOpcode(&opcode);
    if (read == 1) {
      // Data that stops between opcodes converts as far as it goes, but
      // the person learns that the picture is incomplete.
      ShowConversionNote("The picture ends after %s bytes without its end opcode: it may be cut short; "
                         "what it holds up to there was converted.", Grouped(at).text);
      return 0;
    }
    if (read != 0) return read;

    const int16_t answer = ReportPictProgress();
    if (answer != 0) return answer;

    r.currentOpcode = opcode;
    if (opcode == PICT_OP_END) return 0;
    if (opcode == 0xFF00 && PictBytesLeft() == 0) return 0;

    int row;
    if (opcode < 0x00A2) {
      // Only consecutive line opcodes extend one polyline.
      if (opcode < 0x20 || opcode > 0x23) r.polylineOpen = false;
      row = opcode;
    } else {
      row = FindOpcodeRow(opcode);
      if (row < 0) continue;
    }

    Symbol* const tailBefore = r.list.tail;
    const int16_t result = PictOpcodeTable[row].handler();

    // TextBackground may paint only the rectangle drawn right before the
    // text; any drawing in between makes that rectangle unrelated.
    if (IsRectangleOpcode(opcode)) {
      r.rectBeforeText = true;
    } else if (r.list.tail != tailBefore) {
      for (Symbol* s = tailBefore != nullptr ? tailBefore->next : r.list.head; s != nullptr;
           s = s->next)
        if (IsDrawing(s)) r.rectBeforeText = false;
    }
    if (const char* fault = OpcodeFault(result))
      ShowConversionNote("The picture's opcode 0x%04X at byte %s of the picture %s.", opcode, Grouped(at).text, fault);
    if (result != 0) return result;
  }
}
