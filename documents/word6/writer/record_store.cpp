/*
 * Packs export calls into chunks, each call stored as its difference from the one before, and
 * unpacks them in the same order. Encode writes a flag byte, three fixed numbers and just the
 * groups that changed; Decode applies them to the preceding copy. StoreRecord keeps that preceding
 * copy in the store, and NextRecord keeps its own in the cursor. Both must start from the same
 * zeroed copy, and no call can be decoded without those before it.
 */
#include "documents/word6/writer/record_store.h"

#include <string.h>

#include <initializer_list>

namespace {

// What follows a call's fixed part (selector, story, note position).
constexpr uint8_t kHasText = 1;       // length and characters; else as before
// A change in one of these values writes the whole group again.
constexpr uint8_t kHasFormats = 2;    // flags, size, colour, alignment, face, paragraph, tabs
constexpr uint8_t kHasMargins = 4;    // the five margins
constexpr uint8_t kHasNoteMark = 8;   // the mark's length and characters

// Numbers are written in 7-bit groups, low first, the top bit marking that
// more follow; signed ones are folded first so that small negative
// numbers stay short. A 32-bit number takes at most five bytes.
constexpr int kNumber = 5;
// The flag byte and three numbers, at most 16 bytes.
constexpr int kFixedPart = 1 + 3 * kNumber;
constexpr int kTextPart = kNumber + kRunTextSlot;
// The five numbers are the flags, size, colour, alignment and the length of the face name.
constexpr int kFormatPart = 5 * kNumber + kFaceNameSlot +
                            static_cast<int>(sizeof(ParagraphRecord) + sizeof(TabEntry) * kDocTabCount);
constexpr int kMarginPart = 5 * kNumber;
// This bounds the stack buffer in StoreRecord. Encode does no bounds checks of its own, so a field
// added there must be counted here too.
constexpr int kMaxEncoded = kFixedPart + kTextPart + kFormatPart + kMarginPart + 1 + kMaxNoteMark;
static_assert(kMaxEncoded <= kRecordChunkSize, "a call fits in one chunk");

struct Writer {
  uint8_t* at;
  void Put(const void* bytes, size_t length) {
    memcpy(at, bytes, length);
    at += length;
  }
  void Unsigned(uint32_t value) {
    // For example, 300 is written as 0xAC 0x02: the low seven bits 0x2C with the top bit set, then
    // 300 >> 7 = 2.
    while (value >= 0x80) {
      *at++ = static_cast<uint8_t>(value | 0x80);
      value >>= 7;
    }
    *at++ = static_cast<uint8_t>(value);
  }
  void Signed(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    // Folding gives 0, -1, 1, -2 the codes 0, 1, 2, 3. It works on the unsigned bits, so no
    // negative number is shifted.
    Unsigned((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0));
  }
};

// Reads back what Writer wrote, in the same order. It holds no end pointer and relies on the bytes
// being a complete encoded call.
struct Reader {
  const uint8_t* at;
  void Get(void* bytes, size_t length) {
    memcpy(bytes, at, length);
    at += length;
  }
  uint32_t Unsigned() {
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t byte = *at++;
      value |= static_cast<uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
  }
  int32_t Signed() {
    const uint32_t bits = Unsigned();
    // Undoes the fold: code 3 gives 1 ^ 0xFFFFFFFF, which is -2.
    return static_cast<int32_t>((bits >> 1) ^ (0u - (bits & 1)));
  }
};

// Encode and Decode both size the characters with this, which keeps them in step when a length is
// out of range: 310 is stored as 310 but followed by 300 characters.
int TextBytes(int32_t textLength) {
  if (textLength < 0) return 0;
  return textLength > kRunTextSlot ? kRunTextSlot : textLength;
}

size_t FaceLength(const ExportRecordCopy& copy) { return strnlen(copy.faceName, kFaceNameSlot - 1); }

size_t MarkLength(const ExportRecordCopy& copy) { return copy.noteMark[0] > kMaxNoteMark ? kMaxNoteMark : copy.noteMark[0]; }

bool SameMark(const ExportRecordCopy& a, const ExportRecordCopy& b) {
  // The length bytes are compared first, so the length of `a` serves for both marks.
  return a.noteMark[0] == b.noteMark[0] && memcmp(a.noteMark + 1, b.noteMark + 1, MarkLength(a)) == 0;
}

bool SameText(const ExportRecordCopy& a, const ExportRecordCopy& b) {
  return a.textLength == b.textLength && memcmp(a.text, b.text, static_cast<size_t>(TextBytes(a.textLength))) == 0;
}

bool SameFormats(const ExportRecordCopy& a, const ExportRecordCopy& b) {
  // Comparing the paragraph and tabs as raw bytes can at worst store the group needlessly; it
  // cannot miss a change.
  return a.charFlags == b.charFlags && a.fontSize == b.fontSize && a.colorIndex == b.colorIndex &&
         a.alignment == b.alignment && strncmp(a.faceName, b.faceName, kFaceNameSlot - 1) == 0 &&
         memcmp(&a.paragraph, &b.paragraph, sizeof a.paragraph) == 0 && memcmp(a.tabs, b.tabs, sizeof a.tabs) == 0;
}

bool SameMargins(const ExportRecordCopy& a, const ExportRecordCopy& b) {
  return a.marginTop == b.marginTop && a.marginBottom == b.marginBottom && a.marginLeft == b.marginLeft &&
         a.marginRight == b.marginRight && a.columnGap == b.columnGap;
}

// Returns the bytes written (at most kMaxEncoded).
int Encode(const ExportRecordCopy& copy, const ExportRecordCopy& previous, uint8_t* bytes) {
  uint8_t what = 0;
  if (!SameText(copy, previous)) what |= kHasText;
  if (!SameFormats(copy, previous)) what |= kHasFormats;
  if (!SameMargins(copy, previous)) what |= kHasMargins;
  if (!SameMark(copy, previous)) what |= kHasNoteMark;

  Writer out{bytes};
  *out.at++ = what;
  // From here the order of the fields is the format. Decode reads them in this order, so a change
  // here needs the same change there.
  out.Signed(copy.selector);
  out.Signed(copy.storyKind);
  out.Signed(copy.noteRefPosition);
  if (what & kHasText) {
    out.Signed(copy.textLength);
    out.Put(copy.text, static_cast<size_t>(TextBytes(copy.textLength)));
  }
  if (what & kHasFormats) {
    out.Unsigned(copy.charFlags);
    out.Signed(copy.fontSize);
    out.Unsigned(copy.colorIndex);
    out.Signed(copy.alignment);
    const size_t face = FaceLength(copy);
    out.Unsigned(static_cast<uint32_t>(face));
    out.Put(copy.faceName, face);
    out.Put(&copy.paragraph, sizeof copy.paragraph);
    out.Put(copy.tabs, sizeof copy.tabs);
  }
  if (what & kHasMargins) {
    for (int32_t margin : {copy.marginTop, copy.marginBottom, copy.marginLeft, copy.marginRight, copy.columnGap}) {
      out.Signed(margin);
    }
  }
  if (what & kHasNoteMark) out.Put(copy.noteMark, 1 + MarkLength(copy));
  return static_cast<int>(out.at - bytes);
}

// Applies the call at `bytes` to `copy` (the call before it); returns the
// bytes read.
int Decode(const uint8_t* bytes, ExportRecordCopy* copy) {
  Reader in{bytes};
  const uint8_t what = *in.at++;
  copy->selector = in.Signed();
  copy->storyKind = static_cast<int16_t>(in.Signed());
  copy->noteRefPosition = in.Signed();
  if (what & kHasText) {
    copy->textLength = in.Signed();
    const int length = TextBytes(copy->textLength);
    // Clearing the slot first removes the tail of a longer text from the call before.
    memset(copy->text, 0, sizeof copy->text);
    in.Get(copy->text, static_cast<size_t>(length));
  }
  if (what & kHasFormats) {
    copy->charFlags = in.Unsigned();
    copy->fontSize = static_cast<int16_t>(in.Signed());
    copy->colorIndex = static_cast<uint8_t>(in.Unsigned());
    copy->alignment = in.Signed();
    const size_t face = in.Unsigned();
    memset(copy->faceName, 0, sizeof copy->faceName);
    // The name carries no NUL in the stream; the cleared slot supplies it, as FaceLength stops at
    // 259 of 260 bytes.
    in.Get(copy->faceName, face);
    in.Get(&copy->paragraph, sizeof copy->paragraph);
    in.Get(copy->tabs, sizeof copy->tabs);
  }
  if (what & kHasMargins) {
    for (int32_t* margin :
         {&copy->marginTop, &copy->marginBottom, &copy->marginLeft, &copy->marginRight, &copy->columnGap}) {
      *margin = in.Signed();
    }
  }
  if (what & kHasNoteMark) {
    memset(copy->noteMark, 0, sizeof copy->noteMark);
    copy->noteMark[0] = *in.at++;
    in.Get(copy->noteMark + 1, MarkLength(*copy));
  }
  return static_cast<int>(in.at - bytes);
}

}  // namespace

void ClearRecordStore(RecordStore* store) {
  store->chunks.Clear();
  // The first call is encoded against this zeroed copy, which must equal the one FirstRecord gives
  // its cursor.
  store->previous = ExportRecordCopy{};
}

bool StoreRecord(RecordStore* store, const ExportRecordCopy& copy) {
  uint8_t encoded[kMaxEncoded];
  const int length = Encode(copy, store->previous, encoded);
  // A call never straddles two chunks.
  RecordChunk* chunk = store->chunks.last();
  // A new chunk is zero-filled, so its `used` starts at 0.
  if (chunk == nullptr || chunk->used + length > kRecordChunkSize) {
    chunk = store->chunks.Append();
    // `previous` has not been touched yet, so after a failure it still matches the last call
    // stored.
    if (chunk == nullptr) return false;
  }
  memcpy(chunk->bytes + chunk->used, encoded, static_cast<size_t>(length));
  chunk->used = static_cast<uint16_t>(chunk->used + length);
  // The base of the next call is what a reader will have decoded.
  Decode(encoded, &store->previous);
  return true;
}

RecordCursor FirstRecord(const RecordStore& store) {
  return RecordCursor{store.chunks.first(), 0, {}};
}

bool NextRecord(RecordCursor* cursor, ExportRecordCopy* out) {
  // Moves on once the chunk's used bytes are read. The decoded copy is kept, because differences
  // run on across chunks.
  while (cursor->chunk != nullptr && cursor->offset >= cursor->chunk->value.used) {
    cursor->chunk = cursor->chunk->next;
    cursor->offset = 0;
  }
  if (cursor->chunk == nullptr) return false;
  // Decoding updates the cursor's own copy. The caller receives a duplicate and may change it
  // without disturbing the base of the next call.
  cursor->offset += Decode(cursor->chunk->value.bytes + cursor->offset, &cursor->previous);
  *out = cursor->previous;
  return true;
}
