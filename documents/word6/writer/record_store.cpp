#include "documents/word6/writer/record_store.h"

#include <string.h>

#include <initializer_list>

namespace {

// What follows a call's fixed part (selector, story, note position).
constexpr uint8_t kHasText = 1;       // length and characters; else as before
constexpr uint8_t kHasFormats = 2;    // flags, size, colour, alignment, face, paragraph, tabs
constexpr uint8_t kHasMargins = 4;    // the five margins
constexpr uint8_t kHasNoteMark = 8;   // the whole mark slot

constexpr int kFixedPart = 1 + 4 + 2 + 4;
constexpr int kTextPart = 4 + kRunTextSlot;
constexpr int kFormatPart =
    4 + 2 + 1 + 4 + 2 + kFaceNameSlot + static_cast<int>(sizeof(ParagraphRecord) + sizeof(TabEntry) * kDocTabCount);
constexpr int kMarginPart = 5 * 4;
constexpr int kMaxEncoded = kFixedPart + kTextPart + kFormatPart + kMarginPart + 1 + kMaxNoteMark;
static_assert(kMaxEncoded <= kRecordChunkSize, "a call fits in one chunk");

struct Writer {
  uint8_t* at;
  void Put(const void* bytes, size_t length) {
    memcpy(at, bytes, length);
    at += length;
  }
  template <typename T>
  void Value(T value) {
    Put(&value, sizeof value);
  }
};

struct Reader {
  const uint8_t* at;
  void Get(void* bytes, size_t length) {
    memcpy(bytes, at, length);
    at += length;
  }
  template <typename T>
  T Value() {
    T value;
    Get(&value, sizeof value);
    return value;
  }
};

int TextBytes(int32_t textLength) {
  if (textLength < 0) return 0;
  return textLength > kRunTextSlot ? kRunTextSlot : textLength;
}

size_t FaceLength(const ExportRecordCopy& copy) { return strnlen(copy.faceName, kFaceNameSlot - 1); }

bool SameText(const ExportRecordCopy& a, const ExportRecordCopy& b) {
  return a.textLength == b.textLength && memcmp(a.text, b.text, static_cast<size_t>(TextBytes(a.textLength))) == 0;
}

bool SameFormats(const ExportRecordCopy& a, const ExportRecordCopy& b) {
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
  if (memcmp(copy.noteMark, previous.noteMark, sizeof copy.noteMark) != 0) what |= kHasNoteMark;

  Writer out{bytes};
  out.Value(what);
  out.Value(copy.selector);
  out.Value(copy.storyKind);
  out.Value(copy.noteRefPosition);
  if (what & kHasText) {
    out.Value(copy.textLength);
    out.Put(copy.text, static_cast<size_t>(TextBytes(copy.textLength)));
  }
  if (what & kHasFormats) {
    out.Value(copy.charFlags);
    out.Value(copy.fontSize);
    out.Value(copy.colorIndex);
    out.Value(copy.alignment);
    const size_t face = FaceLength(copy);
    out.Value(static_cast<uint16_t>(face));
    out.Put(copy.faceName, face);
    out.Put(&copy.paragraph, sizeof copy.paragraph);
    out.Put(copy.tabs, sizeof copy.tabs);
  }
  if (what & kHasMargins) {
    for (int32_t margin : {copy.marginTop, copy.marginBottom, copy.marginLeft, copy.marginRight, copy.columnGap}) {
      out.Value(margin);
    }
  }
  if (what & kHasNoteMark) out.Put(copy.noteMark, sizeof copy.noteMark);
  return static_cast<int>(out.at - bytes);
}

// Applies the call at `bytes` to `copy` (the call before it); returns the
// bytes read.
int Decode(const uint8_t* bytes, ExportRecordCopy* copy) {
  Reader in{bytes};
  const uint8_t what = in.Value<uint8_t>();
  copy->selector = in.Value<int32_t>();
  copy->storyKind = in.Value<int16_t>();
  copy->noteRefPosition = in.Value<int32_t>();
  if (what & kHasText) {
    copy->textLength = in.Value<int32_t>();
    const int length = TextBytes(copy->textLength);
    memset(copy->text, 0, sizeof copy->text);
    in.Get(copy->text, static_cast<size_t>(length));
  }
  if (what & kHasFormats) {
    copy->charFlags = in.Value<uint32_t>();
    copy->fontSize = in.Value<int16_t>();
    copy->colorIndex = in.Value<uint8_t>();
    copy->alignment = in.Value<int32_t>();
    const size_t face = in.Value<uint16_t>();
    memset(copy->faceName, 0, sizeof copy->faceName);
    in.Get(copy->faceName, face);
    in.Get(&copy->paragraph, sizeof copy->paragraph);
    in.Get(copy->tabs, sizeof copy->tabs);
  }
  if (what & kHasMargins) {
    for (int32_t* margin :
         {&copy->marginTop, &copy->marginBottom, &copy->marginLeft, &copy->marginRight, &copy->columnGap}) {
      *margin = in.Value<int32_t>();
    }
  }
  if (what & kHasNoteMark) in.Get(copy->noteMark, sizeof copy->noteMark);
  return static_cast<int>(in.at - bytes);
}

}  // namespace

void ClearRecordStore(RecordStore* store) {
  store->chunks.Clear();
  store->previous = ExportRecordCopy{};
}

bool StoreRecord(RecordStore* store, const ExportRecordCopy& copy) {
  uint8_t encoded[kMaxEncoded];
  const int length = Encode(copy, store->previous, encoded);
  // A call never straddles two chunks.
  RecordChunk* chunk = store->chunks.last();
  if (chunk == nullptr || chunk->used + length > kRecordChunkSize) {
    chunk = store->chunks.Append();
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
  while (cursor->chunk != nullptr && cursor->offset >= cursor->chunk->value.used) {
    cursor->chunk = cursor->chunk->next;
    cursor->offset = 0;
  }
  if (cursor->chunk == nullptr) return false;
  cursor->offset += Decode(cursor->chunk->value.bytes + cursor->offset, &cursor->previous);
  *out = cursor->previous;
  return true;
}
