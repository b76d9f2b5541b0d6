// The document's text as it is written: 2048-byte chunks, so the main text
// never has to sit in one block. A run never straddles two chunks.
#pragma once

#include <stdint.h>

#include "documents/word6/writer/locked_list.h"

inline constexpr int kTextChunkSize = 2048;

struct TextChunk {
  uint8_t text[kTextChunkSize];
  uint16_t used;
};

using TextChunkList = LockedList<TextChunk>;

// Appends the run's characters (at most kTextChunkSize), in a new chunk
// when the last one cannot take them all. false when that chunk cannot be
// allocated; nothing is appended then.
bool AppendRunText(TextChunkList* chunks, const uint8_t* text, int length);
