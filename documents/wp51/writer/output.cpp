// The writer's output buffer over the host's file.
#include <stdio.h>
#include <string.h>

#include "documents/support/support.h"
#include "documents/wp51/writer/writer_state.h"
#include "user/user.h"

// Codes and text gather in w->out and reach the file when the buffer fills or a caller flushes.
// position counts written and buffered bytes together, so position minus outCount is the file
// offset of the buffer's first byte. Failures go behind errorRef, where the first code stays and
// later ones are dropped.
void SetWpWriteError(WpWriterState* w, int16_t code) {
  if (w->errorRef != nullptr && *w->errorRef == 0) *w->errorRef = code;
}

namespace {

void WriteToFile(WpWriterState* w, const uint8_t* bytes, int32_t count) {
  int32_t n = count;
  if (count > 0 && FileWrite(w->file, &n, bytes) != 0) SetWpWriteError(w, DOC_ERR_BAD_FILE);
}

}  // namespace

void FlushWpOutput(WpWriterState* w) {
  WriteToFile(w, w->out, w->outCount);
  // Emptied even after a failed write, so PutWpByte has room again.
  w->outCount = 0;
}

void PutWpByte(WpWriterState* w, uint8_t byte) {
  if (w->outCount == kWpOutBytes) FlushWpOutput(w);
  w->out[w->outCount++] = byte;
  ++w->position;
}

void PutWpBytes(WpWriterState* w, const uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) PutWpByte(w, bytes[i]);
}

void PutWpU16(WpWriterState* w, uint32_t value) {
  PutWpByte(w, static_cast<uint8_t>(value));
  PutWpByte(w, static_cast<uint8_t>(value >> 8));
}

void WriteWpBytes(WpWriterState* w, const uint8_t* bytes, int32_t count) {
  FlushWpOutput(w);
  WriteToFile(w, bytes, count);
  w->position += count;
}

void PatchWpOutput(WpWriterState* w, int32_t at, const uint8_t* bytes, int32_t count) {
  // With position 5000 and outCount 1000 the buffer starts at 4000: a patch at 4010 changes
  // out[10], one at 3990 goes to the file.
  int32_t bufferStart = w->position - w->outCount;
  if (at >= bufferStart) {
    memcpy(w->out + (at - bufferStart), bytes, static_cast<size_t>(count));
    return;
  }
  // A patch may run from the file into the buffer, so the buffer goes out first.
  FlushWpOutput(w);
  if (FileSeekSet(w->file, at) != 0) {
    SetWpWriteError(w, DOC_ERR_BAD_FILE);
    return;
  }
  WriteToFile(w, bytes, count);
  // Back to the end, or the next flush would overwrite text behind the patch.
  if (FileSeekSet(w->file, w->position) != 0) SetWpWriteError(w, DOC_ERR_BAD_FILE);
}

uint16_t WpGroupLength(WpWriterState* w, int32_t start, const char* story, int number) {
  int32_t length = w->position - start;
  if (length > 0xFFFF && (w->errorRef == nullptr || *w->errorRef == 0)) {
    char text[200];
    snprintf(text, sizeof text,
             "%s %d is too long for a WordPerfect 5.1 file: a header, footer or note is one group of at most 65,535 "
             "bytes, and its text and codes take %ld",
             story, number, static_cast<long>(length));
    MessageBoxA(nullptr, text, "WordPerfect 5.1 Translator", MB_ICONINFORMATION);
    SetWpWriteError(w, DOC_ERR_BAD_FILE);
  }
  // 70000 would come back as 4464; the error set above marks the export as failed.
  return static_cast<uint16_t>(length);
}

void PutWpGroup(WpWriterState* w, uint8_t code, uint8_t sub, const uint8_t* data, int32_t count) {
  // Counts what follows the first length word: data, second length, sub and code, so 6 data bytes
  // give 10.
  uint32_t length = static_cast<uint32_t>(count + 4);
  PutWpByte(w, code);
  PutWpByte(w, sub);
  PutWpU16(w, length);
  PutWpBytes(w, data, count);
  PutWpU16(w, length);
  PutWpByte(w, sub);
  PutWpByte(w, code);
}
