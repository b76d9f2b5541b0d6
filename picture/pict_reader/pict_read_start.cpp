// Finding a PICT picture in its source and reading its header: with or
// without the 512-byte preamble, and with or without a further 128-byte
// block in front of the picture.
#include <string.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "common/byteorder.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"

namespace {

constexpr int32_t kWindowSize = 1024;
constexpr int32_t kPreambleSize = 512;
constexpr int32_t kBlockSize = 128;

int16_t WindowShort(const uint8_t* window, int32_t at) {
  return static_cast<int16_t>(window[at] << 8 | window[at + 1]);
}

// Version 1: the Version opcode and its byte 1 right after the header, and
// a frame that is not empty.
bool Version1At(const uint8_t* window, int32_t o) {
  if (window[o + 10] != 0x11 || window[o + 11] != 0x01) return false;
  const int16_t top = WindowShort(window, o + 2);
  const int16_t left = WindowShort(window, o + 4);
  const int16_t bottom = WindowShort(window, o + 6);
  const int16_t right = WindowShort(window, o + 8);
  return right > left && top < bottom;
}

// Version 2: 00 11 02 FF right after the header.
bool Version2At(const uint8_t* window, int32_t o) {
  return window[o + 10] == 0x00 && window[o + 11] == 0x11 && window[o + 12] == 0x02 &&
         window[o + 13] == 0xFF;
}

bool FindFrom(const uint8_t* window, int32_t c, int32_t* start) {
  const int32_t candidates[2] = {c, c + kBlockSize};
  for (int32_t o : candidates) {
    if (Version1At(window, o) || Version2At(window, o)) {
      *start = o;
      return true;
    }
  }
  return false;
}

// Whether a 128-byte block behind the preamble starts the picture: past the
// header's first ten bytes and any zeros, the Version opcode. The scan never
// looks beyond the n bytes read.
bool BlockStartsPicture(const uint8_t* block, int32_t n) {
  int32_t i = 10;
  while (i < n && block[i] == 0) ++i;
  if (i >= n) return false;
  if (block[i] == 0x11 && i + 1 < n && block[i + 1] == 0x01) return true;
  return block[i - 1] == 0 && block[i] == 0x11;
}

// Reads the block at `offset`: -1 when nothing could be read, else whether
// it starts the picture.
int ScanBlock(int32_t offset) {
  uint8_t block[kBlockSize];
  if (StreamSeek(gPictReader.source, offset, 0) != 0) return -1;
  const int32_t n = StreamRead(block, 1, kBlockSize, gPictReader.source);
  if (n <= 0) return -1;
  return BlockStartsPicture(block, n) ? 1 : 0;
}

}  // namespace

int FindPictStart(Stream* source, int32_t* start) {
  FilterOptions* options = gOptions;
  const uint32_t callerFlags = options != nullptr ? options->flags : 0;

  uint8_t window[kWindowSize];
  memset(window, 0, sizeof window);
  if (StreamSeek(source, 0, 0) != 0) return 0;
  if (StreamRead(window, 1, kWindowSize, source) <= 0) return 0;

  const bool noPreamble = options != nullptr && (options->flags & OPT_NO_PICT_PREAMBLE) != 0;
  const int32_t c = noPreamble ? 0 : kPreambleSize;
  if (FindFrom(window, c, start)) return 1;
  if (c == kPreambleSize) {
    if (options != nullptr) options->flags |= OPT_NO_PICT_PREAMBLE;
    if (FindFrom(window, 0, start)) return 1;
  }
  if (options != nullptr) options->flags = callerFlags;
  return 0;
}

int16_t ReadPictHeader() {
  PictReaderState& r = gPictReader;
  Stream* source = r.source;
  int32_t start = r.pictStart;

  const FilterOptions* options = gOptions;
  if (options != nullptr && (options->flags & OPT_NO_PICT_PREAMBLE) == 0) {
    uint8_t preamble[kPreambleSize];
    if (StreamSeek(source, 0, 0) != 0) return ERR_READ;
    if (StreamRead(preamble, 1, kPreambleSize, source) != kPreambleSize) return ERR_READ;
    int found = ScanBlock(kPreambleSize);
    if (found < 0) return ERR_READ;
    if (found == 1) {
      start = kPreambleSize;
    } else {
      found = ScanBlock(kPreambleSize + kBlockSize);
      if (found < 0) return ERR_READ;
      if (found == 0) return ERR_BAD_FORMAT;
      start = kPreambleSize + kBlockSize;
    }
  }
  r.pictStart = start;
  if (StreamSeek(source, start, 0) != 0) return ERR_READ;

  uint16_t picSize;
  if (PictReadWord(&picSize) != 0) return ERR_READ;
  // A frame cut short keeps the zeros of the words not read.
  ReadPictRect(&r.picFrame);

  pictureBounds.left = r.picFrame.left;
  pictureBounds.top = r.picFrame.top;
  pictureBounds.right = r.picFrame.right + 1;
  pictureBounds.bottom = r.picFrame.bottom + 1;
  r.pictVersion = 1;
  InitBitMapRecord(r.picFrame.top, r.picFrame.left, r.picFrame.bottom, r.picFrame.right);
  return 0;
}

int16_t ReadPict(Stream* source, Symbol** head) {
  InitPictReader();
  PictReaderState& r = gPictReader;
  r.source = source;
  // PICT numbers are big-endian: every value read is swapped.
  gHostBigEndian = 0;

  int16_t result;
  int32_t start = 0;
  if (source == nullptr || !FindPictStart(source, &start)) {
    result = ERR_BAD_FORMAT;
  } else {
    r.pictStart = start;
    result = ReadPictHeader() != 0 ? static_cast<int16_t>(ERR_READ) : ReadPictOpcodes();
  }
  MapSourceToFrame();

  FreePictReaderState();
  *head = r.list.head;
  r.list = {};
  r.sameRectSymbol = r.sameRRectSymbol = r.sameOvalSymbol = nullptr;
  r.source = nullptr;
  return result;
}
