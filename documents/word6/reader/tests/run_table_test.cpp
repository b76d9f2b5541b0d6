// The run table's order: entries added source by source (tables, paragraph
// pages, character pages) and merged come out exactly as inserting each
// entry after every entry at an equal or smaller position put them.
#include <gtest/gtest.h>

#include <string.h>

#include <random>
#include <vector>

#include "documents/word6/reader/reader_state.h"

namespace {

// The table as one insertion at a time builds it: each entry after every
// entry with an equal or smaller position; none past the capacity.
std::vector<PropertyRun> InsertedOneByOne(const std::vector<std::vector<PropertyRun>>& sources, size_t capacity) {
  std::vector<PropertyRun> table;
  for (const auto& source : sources) {
    for (const PropertyRun& run : source) {
      if (table.size() >= capacity) continue;
      size_t at = 0;
      while (at < table.size() && table[at].filePos <= run.filePos) ++at;
      table.insert(table.begin() + static_cast<std::ptrdiff_t>(at), run);
    }
  }
  return table;
}

std::vector<PropertyRun> Merged(const std::vector<std::vector<PropertyRun>>& sources, uint32_t capacity) {
  RunTable runs;
  EXPECT_TRUE(runs.entries.Allocate(capacity));
  for (const auto& source : sources) {
    uint32_t from = runs.count;
    for (const PropertyRun& run : source) AppendRun(runs, run);
    MergeRuns(runs, from);
  }
  return std::vector<PropertyRun>(runs.entries.get(), runs.entries.get() + runs.count);
}

// Runs of one kind at the given positions; each gets a record offset of
// its own, so that any reordering among equal positions shows.
std::vector<PropertyRun> Source(int16_t kind, const std::vector<int32_t>& positions, int32_t* serial) {
  std::vector<PropertyRun> runs;
  for (int32_t position : positions) {
    PropertyRun run{};
    run.filePos = position;
    run.recordOffset = ++*serial;
    run.kind = kind;
    run.firstByte = static_cast<uint8_t>(*serial * 7);
    runs.push_back(run);
  }
  return runs;
}

void ExpectSameTable(const std::vector<PropertyRun>& got, const std::vector<PropertyRun>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].filePos, want[i].filePos);
    EXPECT_EQ(got[i].recordOffset, want[i].recordOffset);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].firstByte, want[i].firstByte);
  }
}

TEST(RunTableOrder, OverlappingParagraphAndCharacterRunsKeepTheInsertionOrder) {
  int32_t serial = 0;
  // Paragraphs every 40 bytes; characters every 10 with some sharing a
  // paragraph's start; sections, marks and note references on both.
  std::vector<int32_t> paragraphs, characters, sections = {512, 912, 1312}, marks = {512, 552, 552, 1000};
  std::vector<int32_t> notes = {520, 552, 1312, 1400};
  for (int32_t p = 512; p < 1500; p += 40) paragraphs.push_back(p);
  for (int32_t c = 512; c < 1500; c += 10) characters.push_back(c);
  characters.push_back(1499);
  characters.push_back(1499);  // a page that repeats its last position
  struct Case {
    const char* what;
    std::vector<std::vector<PropertyRun>> sources;
    uint32_t capacity;
  } cases[] = {
      {"header stories' order: tables first",
       {Source(RUN_MARK, marks, &serial), Source(RUN_SECTION, sections, &serial),
        Source(RUN_PARAGRAPH, paragraphs, &serial), Source(RUN_CHARACTER, characters, &serial)},
       1000},
      {"main text's order: pages first",
       {Source(RUN_PARAGRAPH, paragraphs, &serial), Source(RUN_CHARACTER, characters, &serial),
        Source(RUN_MARK, marks, &serial), Source(RUN_SECTION, sections, &serial),
        Source(RUN_NOTE_REF, notes, &serial), Source(RUN_NOTE_REF, {530, 552}, &serial)},
       1000},
      {"a full table drops the later entries",
       {Source(RUN_PARAGRAPH, paragraphs, &serial), Source(RUN_CHARACTER, characters, &serial),
        Source(RUN_SECTION, sections, &serial)},
       60},
      {"damaged pages out of order",
       {Source(RUN_PARAGRAPH, {900, 512, 700, 512, 1400, 600}, &serial),
        Source(RUN_CHARACTER, {700, 700, 512, 1500, 0, 700}, &serial), Source(RUN_MARK, {700, 0}, &serial)},
       100},
      {"an empty source", {Source(RUN_PARAGRAPH, {}, &serial), Source(RUN_CHARACTER, {5, 5}, &serial)}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameTable(Merged(c.sources, c.capacity), InsertedOneByOne(c.sources, c.capacity));
  }
}

TEST(RunTableOrder, RandomSourcesMatchTheInsertion) {
  std::mt19937 random(25);
  for (int round = 0; round < 200; ++round) {
    int32_t serial = 0;
    std::vector<std::vector<PropertyRun>> sources;
    int sourceCount = 1 + static_cast<int>(random() % 6);
    for (int s = 0; s < sourceCount; ++s) {
      std::vector<int32_t> positions;
      int count = static_cast<int>(random() % 60);
      int32_t position = static_cast<int32_t>(random() % 20);
      bool sorted = random() % 4 != 0;
      for (int i = 0; i < count; ++i) {
        position = sorted ? position + static_cast<int32_t>(random() % 3) : static_cast<int32_t>(random() % 50);
        positions.push_back(position);
      }
      sources.push_back(Source(static_cast<int16_t>(RUN_PARAGRAPH + s % 2), positions, &serial));
    }
    uint32_t capacity = 1 + static_cast<uint32_t>(random() % 200);
    SCOPED_TRACE(round);
    ExpectSameTable(Merged(sources, capacity), InsertedOneByOne(sources, capacity));
  }
}

}  // namespace
