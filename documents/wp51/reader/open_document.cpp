// DOC_IMPORT_OPEN: the state, the prefix, the index and a first scan of the
// text for the page setup and the header and footer stories.
#include <stdio.h>
#include <string.h>

#include "common/byteorder.h"
#include "documents/support/support.h"
#include "documents/wp51/format/wp_fonts.h"
#include "documents/wp51/format/wp_units.h"
#include "documents/wp51/reader/document.h"
#include "documents/wp51/reader/read_window.h"
#include "user/user.h"

WpReaderState* gWpReader = nullptr;

namespace {

constexpr int32_t kPrefixBytes = 16;
constexpr int32_t kIndexHeaderBytes = 10;
constexpr int32_t kIndexEntryBytes = 10;
constexpr int32_t kFontDescriptorBytes = 86;
constexpr int16_t kPacketEnd = 0;
constexpr int16_t kPacketFontNames = 7;
constexpr int16_t kPacketFontDescriptors = 15;
// Font-name offsets are 16-bit: a longer pool could not be addressed.
constexpr int32_t kMaxNamePool = 65535;

// The state goes into gWpReader before its buffers are asked for, so that a half-built state can
// still be handed to CloseWpDocument. When this returns false the caller must make that call:
// nothing is freed here.
bool AllocateReader() {
  WpReaderState* s = static_cast<WpReaderState*>(AllocLocked(sizeof(WpReaderState)));
  if (s == nullptr) return false;
  gWpReader = s;
  s->window = static_cast<uint8_t*>(AllocLocked(kWpWindowBytes + kWpAllocSlack));
  s->work = static_cast<uint8_t*>(AllocLocked(kWpWorkBytes + kWpAllocSlack));
  s->fonts = static_cast<WpFontEntry*>(AllocLocked(sizeof(WpFontEntry) * kWpMaxFonts));
  s->notes = static_cast<WpNoteEntry*>(AllocLocked(sizeof(WpNoteEntry) * kWpNoteGrowth));
  s->workSize = kWpWorkBytes;
  s->noteCapacity = kWpNoteGrowth;
  return s->window != nullptr && s->work != nullptr && s->fonts != nullptr && s->notes != nullptr;
}

void ReadNamePool(WpReaderState* s, const WpIndexEntry& entry) {
  // The first usable pool wins. The offset is tested against the file length less the pool's
  // length, so no sum can overflow: in a file of 1000 bytes a pool of 100 may start at 900 but not
  // at 901.
  if (s->namePool != nullptr || entry.length <= 0 || entry.length > kMaxNamePool || entry.offset < 0 ||
      entry.offset > s->fileLength - entry.length) {
    return;  // a second pool, or one that does not lie within the file
  }
  s->namePool = static_cast<char*>(AllocLocked(static_cast<uint32_t>(entry.length + kWpAllocSlack)));
  if (s->namePool == nullptr) return;
  SeekWpReader(s, entry.offset);
  for (int32_t i = 0; i < entry.length; ++i) s->namePool[i] = static_cast<char>(ReadWpByte(s));
  s->namePoolLength = entry.length;
}

// Fonts beyond the table's 256 are passed over.
void LoadWpFontDescriptors(WpReaderState* s, const WpIndexEntry& entry) {
  if (entry.length <= 0 || entry.offset < 0 || entry.offset >= s->fileLength) return;
  // Whole descriptors count: a packet of 200 bytes gives 200 / 86 = 2, and its last 28 bytes are
  // ignored. The packet may run past the file, since the loop stops there; a descriptor cut off by
  // the end is still stored, with 0 in the fields that were not read.
  int32_t count = entry.length / kFontDescriptorBytes;
  SeekWpReader(s, entry.offset);
  for (int32_t i = 0; i < count && s->fontCount < kWpMaxFonts && !AtWpEnd(s); ++i) {
    ReadWpBytes(s, kFontDescriptorBytes);
    WpFontEntry& font = s->fonts[s->fontCount];
    font.fontNumber = WorkByte(s, 39);
    font.size = static_cast<int16_t>(WorkU16(s, 47));
    font.attributes = WorkByte(s, 49);
    // The name itself is looked up by ResolveWpFontNames after the index walk, because the pool's
    // packet may follow this one.
    s->fontNameOffsets[s->fontCount] = WorkU16(s, 18);
    ++s->fontCount;
  }
}

void ResolveWpFontNames(WpReaderState* s) {
  for (int32_t i = 0; i < s->fontCount; ++i) {
    int32_t at = s->fontNameOffsets[i];
    // An offset outside the pool falls back to the pool's first name.
    if (at >= s->namePoolLength) at = 0;
    int n = 0;
    while (n < 31 && at + n < s->namePoolLength && s->namePool[at + n] != 0) {
      s->fonts[i].name[n] = s->namePool[at + n];
      ++n;
    }
    s->fonts[i].name[n] = 0;
  }
}

// Hands the scan's results to the host, so it must run after ScanWpDocument. The column count fits
// its byte, as ScanColumns keeps it from 1 to 10.
void SetWpPageDefaults(WpReaderState* s, WpImportView* view) {
  view->marginLeft = 0;
  view->marginRight = 0;
  view->marginTop = s->marginTop;
  view->marginBottom = s->marginBottom;
  // The host takes 16-bit numbers, and a first page of at least 1.
  view->firstPageNumber = static_cast<int16_t>(s->firstPageNumber < 1 ? 1 : s->firstPageNumber > 32767 ? 32767 : s->firstPageNumber);
  view->firstNoteNumber = static_cast<int16_t>(s->firstNoteNumber > 32767 ? 32767 : s->firstNoteNumber);
  view->columnCount = static_cast<uint8_t>(s->columnCount);
  view->columnGap = WpUnitsToFixed(s->columnGap);
  view->docSettings[0] = 1;
  view->docSettings[DOC_SETTING_FACING_PAGES] = s->facingPages;
  for (int i = 2; i <= 6; ++i) view->docSettings[i] = 0;
  view->docSettings[7] = 1;
  view->openSettingA = 1;
  view->openSettingB = 1;
  SetWpDefaultFont(s);
  view->charFlags = 0;
  WpFontToHost(s, view);
}

}  // namespace

// Expects 16 readable bytes. Bytes 4 to 7 are not tested: they hold the offset of the text, which
// OpenWpDocument checks against the file length.
bool IsWpPrefix(const uint8_t* p) {
  static const uint8_t kId[4] = {0xFF, 'W', 'P', 'C'};
  static const uint8_t kKind[4] = {1, 10, 0, 1};
  if (memcmp(p, kId, 4) != 0 || memcmp(p + 8, kKind, 4) != 0) return false;
  // Bytes 12 to 15: the encryption key and a reserved word, both 0 in a
  // document this reader can read.
  return GetLE16(p + 12) == 0 && GetLE16(p + 14) == 0;
}

// Walks the chain of index blocks from the reader's position, which must be just behind the
// prefix. False means a block without its 0xFFFB mark or too near the end of the file; fonts
// loaded before it stay, and OpenWpDocument goes on either way.
bool ReadWpIndexPackets(WpReaderState* s) {
  int32_t blockOffset = s->position;
  // Each block lies after the last: no cycles, and no more blocks than the
  // file has room for.
  for (int32_t blocks = 0; blockOffset > 0 && blocks <= s->fileLength / kIndexHeaderBytes; ++blocks) {
    if (blockOffset > s->fileLength - kIndexHeaderBytes) return false;
    SeekWpReader(s, blockOffset);
    if (ReadWpU16(s) != 0xFFFB) return false;
    int32_t count = ReadWpU16(s);
    SkipWpBytes(s, 2);  // block size
    int32_t next = static_cast<int32_t>(ReadWpU16(s) | (static_cast<uint32_t>(ReadWpU16(s)) << 16));
    // The entries must lie within the file.
    int32_t room = (s->fileLength - blockOffset - kIndexHeaderBytes) / kIndexEntryBytes;
    // The count includes the block's own header, hence the 1 taken off. In a file of 100 bytes
    // with a block at 16, room is (100 - 16 - 10) / 10 = 7: a count of 5 gives 4 entries, a count
    // of 50 gives 7, and a count of 0 gives -1, so the loop does not run.
    int32_t entries = count - 1 < room ? count - 1 : room;
    for (int32_t i = 0; i < entries; ++i) {
      // Loading a packet moves the reader away, so the position is set anew for each entry.
      SeekWpReader(s, blockOffset + kIndexHeaderBytes + i * kIndexEntryBytes);
      WpIndexEntry& entry = s->index[i % kWpIndexRoom];
      entry.type = static_cast<int16_t>(ReadWpU16(s));
      entry.length = static_cast<int32_t>(ReadWpU16(s) | (static_cast<uint32_t>(ReadWpU16(s)) << 16));
      entry.offset = static_cast<int32_t>(ReadWpU16(s) | (static_cast<uint32_t>(ReadWpU16(s)) << 16));
      // Ends the whole walk, not just this block: later blocks are not visited.
      if (entry.type == kPacketEnd) return true;
      if (entry.type == kPacketFontNames) ReadNamePool(s, entry);
      if (entry.type == kPacketFontDescriptors) LoadWpFontDescriptors(s, entry);
    }
    if (next <= blockOffset) return true;
    blockOffset = next;
  }
  return true;
}

void OpenWpDocument(WpImportView* view) {
  CloseWpDocument();  // an open without a close before it starts afresh
  if (!AllocateReader()) {
    CloseWpDocument();
    view->errorCode = NoMemoryError();
    return;
  }
  WpReaderState* s = gWpReader;
  s->file = static_cast<uint16_t>(view->fileHandle);
  int32_t length = 0;
  if (FileSize(s->file, &length) != 0) {
    CloseWpDocument();
    view->errorCode = DOC_ERR_BAD_FILE;
    return;
  }
  s->fileLength = length;
  s->inMainText = 1;
  s->atParagraphStart = 1;
  // One before the first note, so that the first OpenNextWpNote steps to note 0.
  s->currentNote = -1;
  s->pageWidth = kWpPageWidth;
  SeekWpReader(s, 0);

  uint8_t prefix[kPrefixBytes];
  for (int32_t i = 0; i < kPrefixBytes; ++i) prefix[i] = ReadWpByte(s);
  if (AtWpEnd(s) || !IsWpPrefix(prefix)) {
    CloseWpDocument();
    view->errorCode = DOC_ERR_BAD_FILE;
    return;
  }
  s->textStart = static_cast<int32_t>(GetLE32(prefix + 4));
  // A start equal to the file length passes: the document then has no text. An offset too large
  // for a signed 32-bit number turns negative and fails the first test.
  if (s->textStart < kPrefixBytes || s->textStart > s->fileLength) {
    CloseWpDocument();
    view->errorCode = DOC_ERR_BAD_FILE;
    return;
  }
  if (s->textStart > kPrefixBytes) ReadWpIndexPackets(s);
  if (s->namePool != nullptr) ResolveWpFontNames(s);

  // The defaults go in before the scan, which overwrites those the document sets. At 1200 units to
  // the inch, 600 are 36 points and 1200 are 72.
  s->columnGap = 600;  // 36 points
  s->columnCount = 1;
  s->marginTop = WpUnitsToFixed(1200);
  s->marginBottom = WpUnitsToFixed(1200);
  s->firstPageNumber = 1;
  s->firstNoteNumber = 1;
  SeekWpReader(s, s->textStart);
  ScanWpDocument(s);
  // The scan has run through the text. This seek goes back and clears the end flag, which would
  // otherwise make later reads give 0.
  SeekWpReader(s, s->textStart);
  SetWpPageDefaults(s, view);
  view->selector = DOC_SELECTOR_DONE;
}

namespace {

constexpr char kMessageTitle[] = "WordPerfect 5.1 Translator";

// Names each header and footer whose later definition for the same pages
// was left out: "header A on every page", ...
void SayRedefinitions(uint32_t redefined) {
  static const char* const kNames[4] = {"header A", "header B", "footer A", "footer B"};
  static const char* const kPages[kWpStorySlots] = {"", "every page", "odd pages", "even pages"};
  // Room for the longest list: ScanHeaderFooter sets no bit for occurrence 0, which leaves 12
  // entries of at most 24 characters with their commas, 288 in all. Longer names need a larger
  // array, because `used` grows by the full length of each entry.
  char named[320] = "";
  size_t used = 0;
  int count = 0;
  for (int bit = 0; bit < 4 * kWpStorySlots; ++bit) {
    if (!(redefined & (1u << bit))) continue;
    // Undoes the bit number made in ScanHeaderFooter: bit 6 gives 6 / 4 = 1, header B, and 6 % 4 =
    // 2, odd pages.
    int n = snprintf(named + used, sizeof named - used, "%s%s on %s", count > 0 ? ", " : "", kNames[bit / kWpStorySlots],
                     kPages[bit % kWpStorySlots]);
    if (n > 0) used += static_cast<size_t>(n);
    ++count;
  }
  char text[512];
  snprintf(text, sizeof text, "%s of %s %s left out (the first definition for the same pages is kept)",
           count == 1 ? "a later definition" : "later definitions", named, count == 1 ? "was" : "were");
  MessageBoxA(nullptr, text, kMessageTitle, MB_ICONINFORMATION);
}

}  // namespace

// The messages come before the close because their counts live in the state that it frees.
void FinishWpImport() {
  WpReaderState* s = gWpReader;
  if (s != nullptr && s->charactersLeftOut > 0) {
    char text[96];
    snprintf(text, sizeof text, "%d %s no Windows-1252 form and %s left out", static_cast<int>(s->charactersLeftOut),
             s->charactersLeftOut == 1 ? "character has" : "characters have", s->charactersLeftOut == 1 ? "was" : "were");
    MessageBoxA(nullptr, text, kMessageTitle, MB_ICONINFORMATION);
  }
  if (s != nullptr && s->redefined != 0) SayRedefinitions(s->redefined);
  CloseWpDocument();
}

void CloseWpDocument() {
  WpReaderState* s = gWpReader;
  if (s == nullptr) return;
  // The blocks go before the state, whose fields hold their addresses. The file handle came from
  // the host and is not closed here.
  FreeLocked(&s->window);
  FreeLocked(&s->work);
  FreeLocked(&s->fonts);
  FreeLocked(&s->namePool);
  FreeLocked(&s->notes);
  FreeLocked(&gWpReader);
}
