// The story's text read through a window of the file. A refill that brings
// nothing (the end of the file, or a failed read) ends the story there, so
// no character is ever delivered that was not read for this position.
#include "documents/word6/properties/record_io.h"
#include "documents/word6/reader/reader_state.h"

namespace {

bool Refill(WordReader& reader, int32_t position) {
  TextCache& cache = reader.cache;
  int32_t read = ReadAt(reader.document, position, cache.bytes, kTextCacheSize);
  cache.start = position;
  cache.filled = read < 0 ? 0 : read;
  if (cache.filled == 0) {
    cache.storyEnd = position;
    return false;
  }
  return true;
}

}  // namespace

void StartStory(WordReader& reader, int32_t start, int32_t end) {
  TextCache& cache = reader.cache;
  if (end > reader.fileSize) end = reader.fileSize;
  if (start > end) start = end;
  cache.storyStart = start;
  cache.storyEnd = end;
  cache.textPos = start;
  cache.patchCount = 0;
  cache.filled = 0;
  if (start < end) Refill(reader, start);
}

bool AtStoryEnd(WordReader& reader) { return PeekChar(reader) < 0; }

int PeekCharAt(WordReader& reader, int32_t position) {
  TextCache& cache = reader.cache;
  if (position < cache.storyStart || position >= cache.storyEnd) return -1;
  for (int i = cache.patchCount - 1; i >= 0; --i) {
    if (cache.patches[i].position == position) return cache.patches[i].value;
  }
  if (position < cache.start || position >= cache.start + cache.filled) {
    if (!Refill(reader, position)) return -1;
  }
  return cache.bytes[position - cache.start];
}

int PeekChar(WordReader& reader) { return PeekCharAt(reader, reader.cache.textPos); }

int NextChar(WordReader& reader) {
  int c = PeekChar(reader);
  if (c >= 0) ++reader.cache.textPos;
  return c;
}

void PatchChar(WordReader& reader, int32_t position, uint8_t value) {
  TextCache& cache = reader.cache;
  if (cache.patchCount == kPatchCount) {
    for (int i = 1; i < kPatchCount; ++i) cache.patches[i - 1] = cache.patches[i];
    --cache.patchCount;
  }
  cache.patches[cache.patchCount++] = {position, value};
}

void CutTrailingBreaks(WordReader& reader) {
  TextCache& cache = reader.cache;
  while (cache.storyEnd > cache.storyStart) {
    int c = PeekCharAt(reader, cache.storyEnd - 1);
    if (c != 13 && c != 10) break;
    --cache.storyEnd;
  }
}
