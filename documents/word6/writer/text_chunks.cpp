/*
 * Copies each run of text whole into the list's last chunk, or into a fresh one.
 */
#include "documents/word6/writer/text_chunks.h"

#include <string.h>

bool AppendRunText(TextChunkList* chunks, const uint8_t* text, int length) {
  if (length <= 0) return true;
  if (length > kTextChunkSize) return false;
  TextChunk* chunk = chunks->last();
  // With 2000 bytes used, a 48-byte run still fits; 49 bytes start a new chunk, leaving 48 unused.
  if (chunk == nullptr || chunk->used + length > kTextChunkSize) {
    chunk = chunks->Append();
    if (chunk == nullptr) return false;
  }
  memcpy(chunk->text + chunk->used, text, static_cast<size_t>(length));
  chunk->used = static_cast<uint16_t>(chunk->used + length);
  return true;
}
