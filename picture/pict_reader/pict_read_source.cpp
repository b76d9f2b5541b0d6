// Reading the picture's data: every handler goes through these, so a short
// read is always ERR_READ and nothing ever moves past the end of the data.
#include <string.h>

#include "hostif/converter_codes.h"
#include "common/byteorder.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"

// Supplies the opcode handlers with data from gPictReader.source, starting at the stream's current
// position. The typed readers all go through PictRead, which turns any shortage into ERR_READ, and
// PictSkip checks the bytes left before it seeks.
uint32_t PictBytesLeft() {
  const Stream* s = gPictReader.source;
  if (s == nullptr || s->position >= s->size) return 0;
  return static_cast<uint32_t>(s->size - s->position);
}

// A count of zero or less succeeds even without a source.
int16_t PictRead(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  if (gPictReader.source == nullptr) return ERR_READ;
  const int32_t got = StreamRead(buffer, 1, count, gPictReader.source);
  return got == count ? 0 : ERR_READ;
}

int16_t PictReadByte(uint8_t* value) { return PictRead(value, 1); }

// On failure *value keeps its old content.
int16_t PictReadWord(uint16_t* value) {
  uint8_t bytes[2];
  if (PictRead(bytes, 2) != 0) return ERR_READ;
  uint16_t raw;
  memcpy(&raw, bytes, 2);
  *value = HostOrder16(raw);
  return 0;
}

// Reinterprets the word as signed, so 0xFFFF gives -1.
int16_t PictReadShort(int16_t* value) {
  uint16_t word;
  if (PictReadWord(&word) != 0) return ERR_READ;
  *value = static_cast<int16_t>(word);
  return 0;
}

int16_t PictReadLong(uint32_t* value) {
  uint8_t bytes[4];
  if (PictRead(bytes, 4) != 0) return ERR_READ;
  uint32_t raw;
  memcpy(&raw, bytes, 4);
  *value = HostOrder32(raw);
  return 0;
}

int16_t PictSkip(uint32_t count) {
  Stream* s = gPictReader.source;
  if (s == nullptr) return count == 0 ? 0 : ERR_READ;
  if (count > PictBytesLeft()) {
    // Moves to the end, so later reads fail too instead of taking leftover bytes for opcodes.
    if (s->position < s->size) StreamSeek(s, 0, 2);
    return ERR_READ;
  }
  if (count == 0) return 0;
  return StreamSeek(s, static_cast<int32_t>(count), 1) == 0 ? 0 : ERR_READ;
}

// Sides are stored one by one, so a short read leaves the later ones unchanged; ReadLastRect and
// ReadPictHeader rely on this.
int16_t ReadPictRect(PictRect* rect) {
  int16_t* sides[4] = {&rect->top, &rect->left, &rect->bottom, &rect->right};
  for (int16_t* side : sides)
    if (PictReadShort(side) != 0) return ERR_READ;
  return 0;
}
