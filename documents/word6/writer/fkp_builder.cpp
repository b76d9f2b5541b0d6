#include "documents/word6/writer/fkp_builder.h"

#include <string.h>

#include "common/byteorder.h"

namespace {

int EntrySize(FkpKind kind) { return kind == FKP_PARAGRAPH ? 7 : 1; }

void StartPage(FkpBuilder* builder) {
  memset(builder->page, 0, sizeof builder->page);
  memset(builder->entries, 0, sizeof builder->entries);
  builder->runs = 0;
  builder->entryBytes = 0;
  builder->positionEnd = 0;
  builder->freeOffset = 511;
}

void PutPosition(FkpBuilder* builder, int32_t filePosition) {
  PutLE32(builder->page + builder->positionEnd, static_cast<uint32_t>(filePosition));
  builder->positionEnd += 4;
}

// Moves the entries behind the positions, counts the runs at byte 511 and
// files the page.
bool ClosePage(FkpBuilder* builder) {
  FkpPage* page = builder->pages.Append();
  if (page == nullptr) return false;
  memcpy(builder->page + builder->positionEnd, builder->entries, static_cast<size_t>(builder->entryBytes));
  builder->page[511] = static_cast<uint8_t>(builder->runs);
  memcpy(page->bytes, builder->page, kFkpSize);
  StartPage(builder);
  return true;
}

}  // namespace

void FkpReset(FkpBuilder* builder, FkpKind kind) {
  builder->kind = kind;
  builder->pages.Clear();
  builder->totalRuns = 0;
  StartPage(builder);
}

bool FkpAddEntry(FkpBuilder* builder, int32_t cp, const uint8_t* modifiers, int length) {
  const int32_t filePosition = cp + kTextStart;
  const int record = length + 1;
  const int entry = EntrySize(builder->kind);
  // Room for this run's position, entry and record besides the page's
  // closing position and run count, with a byte to spare for alignment.
  const int needed = (builder->runs + 1) * (entry + 4) - builder->freeOffset + 511 + record + entry + 5;
  if (builder->runs > 0 && (needed > 511 || builder->entryBytes + entry > static_cast<int>(sizeof builder->entries))) {
    PutPosition(builder, filePosition);
    if (!ClosePage(builder)) return false;
  }
  PutPosition(builder, filePosition);
  uint8_t offset = 0;
  if (record > 1) {
    builder->freeOffset -= record;
    if (builder->freeOffset % 2 != 0) --builder->freeOffset;
    uint8_t* at = builder->page + builder->freeOffset;
    // Paragraph records count 2-byte words (style index and modifiers);
    // character records count the modifier bytes that follow.
    at[0] = static_cast<uint8_t>(builder->kind == FKP_PARAGRAPH ? record / 2 : record - 1);
    memcpy(at + 1, modifiers, static_cast<size_t>(length));
    offset = static_cast<uint8_t>(builder->freeOffset / 2);
  }
  builder->entries[builder->entryBytes] = offset;
  builder->entryBytes += entry;
  ++builder->runs;
  ++builder->totalRuns;
  return true;
}

bool FkpFinish(FkpBuilder* builder, int32_t cp) {
  PutPosition(builder, cp + kTextStart);
  return ClosePage(builder);
}
