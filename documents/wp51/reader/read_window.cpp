/*
 * Turns the host's file into a stream of bytes by keeping one stretch of it in a window and moving
 * a single file offset, the position, through it. Skipping, ungetting and seeking load nothing:
 * they change the offset, and the next read or search refills the window if the offset lies
 * outside it. ReadWpBytes copies a record into the work buffer, from which WorkByte and WorkU16
 * pick fields, so a record's fields must be taken before the next ReadWpBytes replaces them.
 */
#include "documents/wp51/reader/read_window.h"

#include "documents/support/support.h"

namespace {

// Refills the window at the current position; false (and the end flag
// set) at or past the end of the file or when the read fails.
bool FillWpWindow(WpReaderState* s) {
  if (s->position < 0 || s->position >= s->fileLength) {
    s->endOfFile = 1;
    return false;
  }
  int32_t count = s->fileLength - s->position;
  if (count > kWpWindowBytes) count = kWpWindowBytes;
  int32_t got = count;
  // A short read is accepted: the window then holds what came, and the next refill starts behind
  // it.
  if (FileSeekSet(s->file, s->position) != 0 || FileRead(s->file, &got, s->window) != 0 || got <= 0) {
    // A failed read keeps what the window held and ends the text.
    s->endOfFile = 1;
    return false;
  }
  s->windowStart = s->position;
  s->windowCount = got;
  return true;
}

}  // namespace

bool AtWpEnd(const WpReaderState* s) { return s->endOfFile != 0 || s->position >= s->fileLength; }

uint8_t ReadWpByteSlowly(WpReaderState* s) {
  if (s->endOfFile || s->position >= s->fileLength) {
    s->endOfFile = 1;
    return 0;
  }
  int32_t at = s->position - s->windowStart;
  if (s->windowCount == 0 || at < 0 || at >= s->windowCount) {
    if (!FillWpWindow(s)) return 0;
    at = 0;
  }
  ++s->position;
  return s->window[at];
}

bool FindWpByteIn(WpReaderState* s, uint8_t low, uint8_t high) {
  while (!AtWpEnd(s)) {
    int32_t at = s->position - s->windowStart;
    if (s->windowCount == 0 || at < 0 || at >= s->windowCount) {
      if (!FillWpWindow(s)) return false;
      at = 0;
    }
    const int32_t count = s->windowCount < s->fileLength - s->windowStart ? s->windowCount : s->fileLength - s->windowStart;
    for (; at < count; ++at) {
      const uint8_t c = s->window[at];
      if (c >= low && c <= high) {
        s->position = s->windowStart + at;
        return true;
      }
    }
    // Steps past the searched window, so that the next round refills it from there or finds the
    // end of the file.
    s->position = s->windowStart + count;
  }
  return false;
}

uint16_t ReadWpU16(WpReaderState* s) {
  uint16_t low = ReadWpByte(s);
  return static_cast<uint16_t>(low | (ReadWpByte(s) << 8));
}

int32_t ReadWpBytes(WpReaderState* s, int32_t n) {
  if (n < 0) n = 0;
  int32_t keep = n < s->workSize ? n : s->workSize;
  int32_t stored = 0;
  while (stored < keep && !AtWpEnd(s)) s->work[stored++] = ReadWpByte(s);
  for (int32_t i = stored; i < keep; ++i) s->work[i] = 0;
  s->workCount = stored;
  // Keeps the reader in step with the format when a record is larger than the buffer: with n =
  // 3000 and room for 2048, 952 bytes are skipped.
  SkipWpBytes(s, n - keep);
  return stored;
}

void SkipWpBytes(WpReaderState* s, int32_t n) {
  if (n <= 0) return;
  // At or past the end the next read sets the end flag.
  int64_t next = static_cast<int64_t>(s->position) + n;
  s->position = next > s->fileLength ? s->fileLength : static_cast<int32_t>(next);
}

void UngetWpByte(WpReaderState* s) {
  if (s->position > 0) --s->position;
}

void SeekWpReader(WpReaderState* s, int32_t offset) {
  s->position = offset < 0 ? 0 : offset;
  s->endOfFile = 0;
}

uint8_t WorkByte(const WpReaderState* s, int32_t at) {
  return at >= 0 && at < s->workCount ? s->work[at] : 0;
}

uint16_t WorkU16(const WpReaderState* s, int32_t at) {
  return static_cast<uint16_t>(WorkByte(s, at) | (WorkByte(s, at + 1) << 8));
}
