// The document's font list: WordPerfect keeps the fonts a document uses in
// its prefix (a pool of names and an 86-byte descriptor for each), and each
// font group names its font by its place in that list. Readers such as
// libwpd take a font group's size only from a document that has the list.
// The fonts are known only as the runs come, so the list goes in when the
// document is finished: the text after the fixed prefix moves up to make
// room for it.
#include <string.h>

#include "common/byteorder.h"
#include "documents/support/support.h"
#include "documents/wp51/format/wp_memory.h"
#include "documents/wp51/writer/writer_state.h"

namespace {

constexpr int32_t kFontGrowth = 16;
constexpr int32_t kMaxFonts = 256;  // a font group names its font in one byte
constexpr int32_t kDescriptorBytes = 86;
constexpr int32_t kPrefixBytes = 76;
constexpr int32_t kPoolEntryAt = 46;        // the prefix's two free index entries
constexpr int32_t kDescriptorEntryAt = 56;
constexpr uint16_t kPoolPacket = 7;
constexpr uint16_t kDescriptorPacket = 15;
const char kDefaultFace[] = "Courier";

bool SameFont(const WpOutFont& font, const char* name, const WpFontCodes& codes) {
  return strcmp(font.name, name) == 0 && font.fontNumber == codes.fontNumber && font.typeByte == codes.typeByte &&
         font.code == codes.code;
}

void PutDescriptor(const WpOutFont& font, uint16_t nameAt, uint8_t* d) {
  memset(d, 0, kDescriptorBytes);
  PutLE16(d + 18, nameAt);
  PutLE16(d + 23, font.size);
  d[35] = font.styleByte;
  PutLE16(d + 36, font.code);
  d[38] = font.typeByte;
  d[39] = font.fontNumber;
  PutLE16(d + 47, font.size);
  d[49] = font.typeByte;
}

// Moves the bytes after the prefix up by `gap`, the last piece first, and
// leaves the file positioned at the prefix's end.
bool MakeRoomAfterPrefix(WpWriterState* w, int32_t gap) {
  int32_t at = w->position;
  while (at > kPrefixBytes) {
    int32_t piece = at - kPrefixBytes < kWpOutBytes ? at - kPrefixBytes : kWpOutBytes;
    at -= piece;
    int32_t count = piece;
    if (FileSeekSet(w->file, at) != 0 || FileRead(w->file, &count, w->out) != 0 || count != piece ||
        FileSeekSet(w->file, at + gap) != 0 || FileWrite(w->file, &count, w->out) != 0) {
      return false;
    }
  }
  return FileSeekSet(w->file, kPrefixBytes) == 0;
}

}  // namespace

uint8_t WpFontListIndex(WpWriterState* w, const char* face, const WpFontCodes& codes, uint16_t size) {
  char name[32] = {};
  strncpy(name, face != nullptr && face[0] != 0 ? face : kDefaultFace, sizeof(name) - 1);
  for (int32_t i = 0; i < w->fontCount; ++i) {
    if (SameFont(w->fonts[i], name, codes)) return static_cast<uint8_t>(i);
  }
  // A list that is full, or cannot grow, lends its first font.
  if (w->fontCount >= kMaxFonts || !GrowWpTable(&w->fonts, &w->fontCapacity, w->fontCount, kFontGrowth)) return 0;
  WpOutFont& font = w->fonts[w->fontCount];
  memcpy(font.name, name, sizeof(font.name));
  font.code = codes.code;
  font.fontNumber = codes.fontNumber;
  font.typeByte = codes.typeByte;
  font.styleByte = codes.styleByte;
  font.size = size;
  return static_cast<uint8_t>(w->fontCount++);
}

void WriteWpFontList(WpWriterState* w) {
  // A second finish must not put a second list in front of the first.
  if (w->fontCount == 0 || w->fontListWritten || (w->errorRef != nullptr && *w->errorRef != 0)) return;
  w->fontListWritten = 1;
  int32_t poolLength = 0;
  for (int32_t i = 0; i < w->fontCount; ++i) poolLength += static_cast<int32_t>(strlen(w->fonts[i].name)) + 1;
  int32_t descriptorsLength = kDescriptorBytes * w->fontCount;
  int32_t length = poolLength + descriptorsLength;
  uint8_t* list = static_cast<uint8_t*>(AllocLocked(static_cast<uint32_t>(length)));
  if (list == nullptr) {
    SetWpWriteError(w, NoMemoryError());
    return;
  }
  int32_t nameAt = 0;
  for (int32_t i = 0; i < w->fontCount; ++i) {
    int32_t nameLength = static_cast<int32_t>(strlen(w->fonts[i].name)) + 1;
    memcpy(list + nameAt, w->fonts[i].name, static_cast<size_t>(nameLength));
    PutDescriptor(w->fonts[i], static_cast<uint16_t>(nameAt), list + poolLength + kDescriptorBytes * i);
    nameAt += nameLength;
  }
  FlushWpOutput(w);
  int32_t written = length;
  if (!MakeRoomAfterPrefix(w, length) || FileWrite(w->file, &written, list) != 0) {
    FreeLocked(&list);
    SetWpWriteError(w, DOC_ERR_BAD_FILE);
    return;
  }
  FreeLocked(&list);
  w->position += length;
  if (FileSeekSet(w->file, w->position) != 0) SetWpWriteError(w, DOC_ERR_BAD_FILE);

  // The text now starts after the list; the prefix's free entries point at it.
  uint8_t textStart[4];
  PutLE32(textStart, static_cast<uint32_t>(kPrefixBytes + length));
  PatchWpOutput(w, 4, textStart, sizeof(textStart));
  uint8_t entries[20] = {};
  PutLE16(entries, kPoolPacket);
  PutLE32(entries + 2, static_cast<uint32_t>(poolLength));
  PutLE32(entries + 6, static_cast<uint32_t>(kPrefixBytes));
  PutLE16(entries + 10, kDescriptorPacket);
  PutLE32(entries + 12, static_cast<uint32_t>(descriptorsLength));
  PutLE32(entries + 16, static_cast<uint32_t>(kPrefixBytes + poolLength));
  static_assert(kDescriptorEntryAt == kPoolEntryAt + 10);
  PatchWpOutput(w, kPoolEntryAt, entries, sizeof(entries));
}
