/*
 * Formats conversion messages into fixed buffers, cutting text that is too long, and groups the
 * digits of large numbers.
 */
#include "picture/model/conversion_note.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "user/user.h"

namespace {

constexpr char kCaption[] = "Picture converter";

}  // namespace

void NoteDetail(ConversionNote* note, const char* format, ...) {
  // An empty string counts as unset, so the note must be zeroed before its first use.
  if (note->detail[0] != 0) return;
  va_list args;
  va_start(args, format);
  vsnprintf(note->detail, sizeof note->detail, format, args);
  va_end(args);
}

void ShowConversionNote(const char* format, ...) {
  char text[400];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

GroupedNumber Grouped(uint64_t value) {
  char digits[24];
  snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
  GroupedNumber out{};
  const size_t n = strlen(digits);
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) {
    // A comma precedes a digit when the digits left, itself included, are a multiple of three:
    // 8000000 has n = 7, so at i = 1 and i = 4.
    if (i > 0 && (n - i) % 3 == 0) out.text[at++] = ',';
    out.text[at++] = digits[i];
  }
  out.text[at] = 0;
  return out;
}
