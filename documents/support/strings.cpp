// String and byte helpers of the document translators.
#include <string.h>

#include "hostif/document_codes.h"
#include "documents/support/support.h"

int StrLength(const char* text) { return lstrlenA(text); }

char* StrAppend(char* destination, const char* source) { return lstrcatA(destination, source); }

int StrCompare(const char* a, const char* b) { return lstrcmpA(a, b); }

char* StrCopy(char* destination, const char* source) { return lstrcpyA(destination, source); }

char* CopyString(char* destination, const char* source) {
  return lstrcpyA(destination, source) == destination ? destination : nullptr;
}

int CopyBytes(void* destination, const void* source, int32_t count) {
  int16_t n = static_cast<int16_t>(count);
  if (n <= 0) return 0;
  memmove(destination, source, static_cast<size_t>(n));
  return n;
}

int ClearBytes(void* buffer, int32_t count) {
  int16_t n = static_cast<int16_t>(count);
  if (n <= 0) return 0;
  memset(buffer, 0, static_cast<size_t>(n));
  return n;
}

int16_t ParseDecimal(const char* text) {
  // Unsigned arithmetic: a long text wraps like the 16-bit original instead
  // of overflowing.
  uint32_t value = 0;
  uint32_t place = 1;
  for (size_t i = strlen(text); i-- > 0;) {
    if (text[i] == '-') {
      value = 0u - value;
      break;
    }
    value += static_cast<uint32_t>(text[i] - '0') * place;
    place *= 10;
  }
  return static_cast<int16_t>(value);
}

int16_t NoMemoryError() { return DOC_ERR_NO_MEMORY; }

// To the nearest twip: a measure read from twips comes back as the same twip.
int32_t FixedToTwips(int32_t points) {
  return static_cast<int32_t>((static_cast<int64_t>(points) * 20 + 32768) >> 16);
}
