// The run table: every position where a format changes, with the record
// that says how, sorted by file position. Built at open for the header
// stories and again for the main text; never filled past its capacity.
#include <algorithm>

#include "common/byteorder.h"
#include "documents/word6/properties/record_io.h"
#include "documents/word6/reader/reader_state.h"

namespace {

constexpr int32_t kPageSize = 512;
// What a 512-byte page can hold: c + 1 positions and c entries of 1 byte
// (character pages) or 7 bytes (paragraph pages) before the count byte.
constexpr int kMaxCharEntries = 101;
constexpr int kMaxParaEntries = 46;
// The position the open takes paragraph and character runs at besides
// those of the header stories.
constexpr int32_t kOpenRunPosition = 384;

int PageEntryLimit(bool paragraphs) { return paragraphs ? kMaxParaEntries : kMaxCharEntries; }

int32_t TableEntries(const FcLcb& table, int32_t dataSize) {
  if (table.lcb < 5) return 0;
  return (table.lcb - 4) / (dataSize + 4);
}

// The entries of a table of CPs with `dataSize` bytes of data each.
bool ReadTable(WordReader& reader, const FcLcb& table, int32_t dataSize, int16_t kind) {
  int32_t count = TableEntries(table, dataSize);
  if (count == 0) return true;
  FixedBlock<uint8_t> positions;
  if (!positions.Allocate(static_cast<uint32_t>(4 * count))) return false;
  if (!ReadWhole(reader.document, table.fc, positions.get(), 4 * count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    PropertyRun run{};
    run.filePos = FilePositionOf(reader, reader.fib.fcMin, static_cast<int32_t>(GetLE32(positions.get() + 4 * i)));
    run.recordOffset = table.fc + 4 * (count + 1) + i * dataSize;
    run.kind = kind;
    AppendRun(reader.runs, run);
  }
  return true;
}

// The property pages of one kind, read a batch at a time: they follow each
// other in the file, and a document has thousands of them.
class PageBatch {
 public:
  PageBatch(WordReader& reader, int32_t first, int32_t pages) : reader_(reader), first_(first), pages_(pages) {}

  // Page `index` (0 = `first`) whole; null when it is not in the file.
  const uint8_t* Page(int32_t index) {
    if (index < loadedFrom_ || index >= loadedFrom_ + loadedCount_) {
      int32_t wanted = pages_ - index < kBatchPages ? pages_ - index : kBatchPages;
      int32_t read = ReadAt(reader_.document, (first_ + index) * kPageSize, bytes_, wanted * kPageSize);
      loadedFrom_ = index;
      loadedCount_ = read < 0 ? 0 : read / kPageSize;  // whole pages only
      if (loadedCount_ == 0) return nullptr;
    }
    return bytes_ + (index - loadedFrom_) * kPageSize;
  }

 private:
  static constexpr int32_t kBatchPages = 32;
  WordReader& reader_;
  int32_t first_;
  int32_t pages_;
  int32_t loadedFrom_ = 0;
  int32_t loadedCount_ = 0;
  uint8_t bytes_[kBatchPages * kPageSize];
};

int PageCount(const uint8_t* page, bool paragraphs) {
  int count = page[kPageSize - 1];
  return count > PageEntryLimit(paragraphs) ? PageEntryLimit(paragraphs) : count;
}

bool ReadFkpRuns(WordReader& reader, bool paragraphs, bool forMainText) {
  const Fib& fib = reader.fib;
  int32_t first = paragraphs ? fib.pnPapFirst : fib.pnChpFirst;
  int32_t pages = paragraphs ? fib.cpnBtePap : fib.cpnBteChp;
  int32_t entrySize = paragraphs ? 7 : 1;
  int32_t headerStart = reader.headerStoryCount > 0 ? reader.headerStories[0].position : 0;
  PageBatch batch(reader, first, pages);
  for (int32_t p = 0; p < pages; ++p) {
    int32_t pageNumber = first + p;
    const uint8_t* page = batch.Page(p);
    if (page == nullptr) return false;
    int count = PageCount(page, paragraphs);
    const uint8_t* offsets = page + 4 * (count + 1);
    for (int k = 0; k < count; ++k) {
      PropertyRun run{};
      run.filePos = static_cast<int32_t>(GetLE32(page + 4 * k));
      uint8_t b = offsets[k * entrySize];
      run.recordOffset = b == 0 ? 0 : pageNumber * kPageSize + 2 * b;
      run.kind = paragraphs ? RUN_PARAGRAPH : RUN_CHARACTER;
      run.firstByte = b == 0 ? 0 : page[2 * b];
      if (!forMainText) {
        if (reader.headerStoryCount == 0) continue;
        if (run.filePos < headerStart && run.filePos != kOpenRunPosition) continue;
      }
      AppendRun(reader.runs, run);
    }
  }
  return true;
}

// Reads one table's entries, or one kind of page's, with `read`, then merges
// them into those read before. Each comes sorted as Word writes it, so the
// table is built in time linear in its entries.
template <typename Read>
bool AddInOrder(WordReader& reader, Read read) {
  uint32_t from = reader.runs.count;
  bool complete = read();
  MergeRuns(reader.runs, from);
  return complete;
}

bool InsertTable(WordReader& reader, const FcLcb& table, int32_t dataSize, int16_t kind) {
  return AddInOrder(reader, [&] { return ReadTable(reader, table, dataSize, kind); });
}

bool LoadFkpRuns(WordReader& reader, bool paragraphs, bool forMainText) {
  return AddInOrder(reader, [&] { return ReadFkpRuns(reader, paragraphs, forMainText); });
}

bool AllocateRunTable(WordReader& reader) {
  const Fib& fib = reader.fib;
  int64_t total = 0;
  for (int kind = 0; kind < 2; ++kind) {
    bool paragraphs = kind == 1;
    int32_t first = paragraphs ? fib.pnPapFirst : fib.pnChpFirst;
    int32_t pages = paragraphs ? fib.cpnBtePap : fib.cpnBteChp;
    PageBatch batch(reader, first, pages);
    for (int32_t p = 0; p < pages; ++p) {
      const uint8_t* page = batch.Page(p);
      if (page == nullptr) return false;
      total += PageCount(page, paragraphs);
    }
  }
  total += TableEntries(fib.plcffndRef, 2) + TableEntries(fib.plcfendRef, 2) + TableEntries(fib.plcfpad, 6) +
           TableEntries(fib.plcfsed, 12);
  if (total + 1 > 0x7FFFFFFF / static_cast<int64_t>(sizeof(PropertyRun))) return false;
  if (!reader.runs.entries.Allocate(static_cast<uint32_t>(total + 1))) {
    reader.block->errorCode = DOC_ERR_NO_MEMORY;
    return false;
  }
  return true;
}

}  // namespace

void AppendRun(RunTable& runs, const PropertyRun& run) {
  if (runs.count >= runs.entries.size()) return;
  runs.entries[runs.count++] = run;
}

void MergeRuns(RunTable& runs, uint32_t from) {
  PropertyRun* entries = runs.entries.get();
  if (entries == nullptr || from >= runs.count) return;
  auto byPosition = [](const PropertyRun& a, const PropertyRun& b) { return a.filePos < b.filePos; };
  PropertyRun* middle = entries + from;
  PropertyRun* end = entries + runs.count;
  // A damaged file's table may come out of order: sorted on its own first.
  if (!std::is_sorted(middle, end, byPosition)) std::stable_sort(middle, end, byPosition);
  // Equal positions keep the order read: the earlier sources first.
  std::inplace_merge(entries, middle, end, byPosition);
}

bool BuildRunTable(WordReader& reader, bool forMainText) {
  RunTable& runs = reader.runs;
  const Fib& fib = reader.fib;
  if (!forMainText) {
    runs.entries.Reset();
    if (!AllocateRunTable(reader)) return false;
  }
  if (runs.entries.empty()) return false;
  runs.count = 0;
  runs.cachedIndex = 0;
  runs.coveredTo = 0;
  runs.coveringChar = kNoRun;
  if (!forMainText) {
    if (!InsertTable(reader, fib.plcfpad, 6, RUN_MARK)) return false;
    if (!InsertTable(reader, fib.plcfsed, 12, RUN_SECTION)) return false;
  }
  if (!LoadFkpRuns(reader, true, forMainText)) return false;
  if (!LoadFkpRuns(reader, false, forMainText)) return false;
  if (forMainText) {
    if (!InsertTable(reader, fib.plcfpad, 6, RUN_MARK)) return false;
    if (!InsertTable(reader, fib.plcfsed, 12, RUN_SECTION)) return false;
    if (!InsertTable(reader, fib.plcffndRef, 2, RUN_NOTE_REF)) return false;
    if (!InsertTable(reader, fib.plcfendRef, 2, RUN_NOTE_REF)) return false;
  }
  return true;
}

uint32_t FindRun(const WordReader& reader, int32_t position) {
  const RunTable& runs = reader.runs;
  const PropertyRun* entries = runs.entries.get();
  uint32_t cached = runs.cachedIndex;
  // The usual case, at every character: the text is still between the last
  // applied entry and the cached one.
  if (cached <= runs.count && (cached == 0 || entries[cached - 1].filePos < position) &&
      (cached == runs.count || entries[cached].filePos >= position)) {
    return cached;
  }
  uint32_t low = 0;
  uint32_t high = runs.count;
  while (low < high) {
    uint32_t middle = (low + high) / 2;
    if (entries[middle].filePos < position) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

namespace {

// Brings the covering character run up to the entries before `index`:
// forward from where it was, a step at a time as the text goes on; after a
// move back (another story), by a search back from there.
void TrackCoveringCharacter(RunTable& runs, uint32_t index) {
  const PropertyRun* entries = runs.entries.get();
  if (index < runs.coveredTo) {
    runs.coveringChar = kNoRun;
    for (uint32_t i = index; i-- > 0;) {
      if (entries[i].kind == RUN_CHARACTER) {
        runs.coveringChar = i;
        break;
      }
    }
  } else {
    for (uint32_t i = runs.coveredTo; i < index; ++i) {
      if (entries[i].kind == RUN_CHARACTER) runs.coveringChar = i;
    }
  }
  runs.coveredTo = index;
}

}  // namespace

void ApplyRunBoundary(WordReader& reader) {
  PropertyEngine& engine = reader.engine;
  RunTable& runs = reader.runs;
  int32_t position = reader.cache.textPos;
  engine.paragraphChanged = engine.charChanged = engine.sectionChanged = false;
  engine.charRebuiltAtBoundary = false;
  uint32_t index = FindRun(reader, position);
  if (runs.count > 0) TrackCoveringCharacter(runs, index);
  bool paragraphApplied = false;  // and with it the character format from its style
  bool characterApplied = false;
  for (; index < runs.count && runs.entries[index].filePos == position; ++index) {
    const PropertyRun& run = runs.entries[index];
    switch (run.kind) {
      case RUN_SECTION:
        ApplySepx(engine, run.recordOffset);
        reader.pendingSectionBreak = engine.section.breakKind;
        break;
      case RUN_PARAGRAPH:
        ApplyParagraphRun(engine, run.recordOffset);
        if (engine.para.pageBreakBefore) reader.pendingPageBreakBefore = true;
        paragraphApplied = true;
        break;
      case RUN_CHARACTER:
        ApplyCharRun(engine, run.recordOffset);
        characterApplied = true;
        break;
      case RUN_NOTE_REF:
        reader.noteRefDue = true;
        break;
      default:
        break;
    }
  }
  runs.cachedIndex = index;
  // Word does not end a character run at a paragraph's end: a paragraph
  // that starts inside one rebuilt the character format from its style, so
  // the run's own record applies again on top of it.
  if (paragraphApplied && engine.charRebuiltAtBoundary && !characterApplied && runs.coveringChar != kNoRun) {
    ApplyCharRun(engine, runs.entries[runs.coveringChar].recordOffset);
  }
  if (engine.sectionChanged) SectionToHost(engine);
  if (engine.paragraphChanged) ParagraphToHost(engine);
  if (engine.charChanged) CharFormatToHost(engine);
}
