// Builders of Word's 512-byte formatted-disk pages (FKPs): one for
// character runs, one for paragraph runs. A page holds the file positions
// of its runs growing upwards from its start, one entry per run behind
// them, and the runs' property records growing downwards from byte 511,
// which counts the runs. Finished pages wait in a list until the file is
// written.
#pragma once

#include <stdint.h>

#include "documents/word6/writer/locked_list.h"

inline constexpr int kFkpSize = 512;
// Where the text starts in the file: a run's file position is its
// character position plus this.
inline constexpr int32_t kTextStart = 768;

enum FkpKind {
  FKP_CHARACTER,  // entry: one offset byte; record: count of modifier bytes, modifiers
  FKP_PARAGRAPH,  // entry: offset byte and 6 zero bytes; record: count of words, style, modifiers
};

struct FkpPage {
  uint8_t bytes[kFkpSize];
};

struct FkpBuilder {
  FkpKind kind = FKP_CHARACTER;
  uint8_t page[kFkpSize] = {};
  uint8_t entries[256] = {};
  int runs = 0;            // runs on the open page
  int entryBytes = 0;      // bytes used in `entries`
  int positionEnd = 0;     // where the next file position goes
  int freeOffset = 511;    // the lowest byte of the records so far
  LockedList<FkpPage> pages;  // the finished pages, in order
  int totalRuns = 0;
};

// Empties the builder for a new document.
void FkpReset(FkpBuilder* builder, FkpKind kind);

// A run that starts at character position `cp`, with the property bytes
// (for a paragraph: the style index and the modifiers, an even count).
// Closes the page first when the run would not fit. false when a page
// cannot be allocated.
bool FkpAddEntry(FkpBuilder* builder, int32_t cp, const uint8_t* modifiers, int length);

// Ends the last run at `cp` and closes the open page. false when the page
// cannot be allocated.
bool FkpFinish(FkpBuilder* builder, int32_t cp);
