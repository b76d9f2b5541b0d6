// The property records met at a run boundary: a paragraph's PAPX and a
// run's CHPX (both inside their 512-byte property page) and a section's
// descriptor with its SEPX.
#include <string.h>

#include "common/byteorder.h"
#include "documents/word6/properties/property_engine.h"
#include "documents/word6/properties/record_io.h"

namespace {

constexpr int32_t kPageSize = 512;
static_assert(sizeof(PropertyEngine::RecordPage::bytes) == kPageSize, "the engine keeps whole property pages");
enum RecordKind { PARAGRAPH_RECORD, CHARACTER_RECORD };

// Copies the bytes from `offset` to the end of its property page into
// `record`; the number copied (short at the file's end), or -1 when the
// page cannot be read.
int32_t ReadRecord(PropertyEngine& engine, RecordKind kind, int32_t offset, uint8_t (&record)[kPageSize]) {
  PropertyEngine::RecordPage& cached = engine.recordPages[kind];
  int32_t page = offset / kPageSize;
  if (page != cached.page) {
    cached.page = -1;
    int32_t read = ReadAt(engine.file, page * kPageSize, cached.bytes, kPageSize);
    if (read < 0) return -1;
    cached.page = page;
    cached.filled = read;
  }
  int32_t inPage = offset % kPageSize;
  int32_t count = cached.filled - inPage;
  if (count <= 0) return 0;
  memcpy(record, cached.bytes + inPage, static_cast<size_t>(count));
  return count;
}

}  // namespace

void ApplyParagraphRun(PropertyEngine& engine, int32_t recordOffset) {
  engine.paragraphChanged = true;
  engine.charChanged = true;
  if (recordOffset <= 0) {
    // A paragraph without a record: the standard style, nothing more.
    ApplyStyle(engine, 0, true);
    engine.runLevel = engine.styleLevel;
    engine.charRebuiltAtBoundary = true;
    engine.para.numberLevel = 0;
    return;
  }
  uint8_t record[kPageSize];
  int32_t read = ReadRecord(engine, PARAGRAPH_RECORD, recordOffset, record);
  if (read < 1) return;
  int32_t count = record[0];
  int32_t size = 2 * count;  // bytes after the count byte
  if (size > read - 1) size = read - 1;
  if (count > 0 && size >= 2) {
    ApplyStyle(engine, GetLE16(record + 1), true);
    engine.runLevel = engine.styleLevel;
    engine.charRebuiltAtBoundary = true;
  }
  if (count < 2) {
    engine.para.numberLevel = 0;
    return;
  }
  // The modifiers after the style number; the last byte is padding.
  ApplySprms(engine, record + 3, 2 * count - 3, size - 2, engine.runLevel);
}

void ApplyCharRun(PropertyEngine& engine, int32_t recordOffset) {
  engine.charChanged = true;
  engine.runLevel = engine.styleLevel;
  if (recordOffset <= 0) {
    if (!engine.charRebuiltAtBoundary) ResetCharDefaults(engine, engine.styleLevel);
    engine.runLevel = engine.styleLevel;
    return;
  }
  uint8_t record[kPageSize];
  int32_t read = ReadRecord(engine, CHARACTER_RECORD, recordOffset, record);
  if (read < 1) return;
  int32_t length = record[0];
  if (length > read - 1) length = read - 1;
  const uint8_t* sprms = record + 1;
  if (length >= 3 && sprms[0] == 80) {
    ApplyStyle(engine, GetLE16(sprms + 1), false);
    engine.runLevel = engine.styleLevel;
    ApplySprms(engine, sprms + 3, length - 3, length - 3, engine.runLevel);
  } else {
    ApplySprms(engine, sprms, length, length, engine.runLevel);
  }
}

void ApplySepx(PropertyEngine& engine, int32_t descriptorOffset) {
  engine.sectionChanged = true;
  ResetSection(engine.section);
  uint8_t descriptor[12];
  if (!ReadWhole(engine.file, descriptorOffset, descriptor, 12)) return;
  uint32_t position = GetLE32(descriptor + 2);
  if (position == 0xFFFFFFFFu || position == 0xFFFF0000u || position > 0x7FFFFFFFu) return;
  uint8_t lengthWord[2];
  if (!ReadWhole(engine.file, static_cast<int32_t>(position), lengthWord, 2)) return;
  int32_t length = GetLE16(lengthWord);
  if (length == 0) return;
  FixedBlock<uint8_t> sepx;
  if (!sepx.Allocate(static_cast<uint32_t>(length))) {
    if (engine.block != nullptr) engine.block->errorCode = DOC_ERR_NO_MEMORY;
    return;
  }
  int32_t read = ReadAt(engine.file, static_cast<int32_t>(position) + 2, sepx.get(), length);
  if (read <= 0) return;
  ApplySprms(engine, sepx.get(), length % 256, read, engine.runLevel);
}
