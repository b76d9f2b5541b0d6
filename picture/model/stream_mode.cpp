// Mode strings of the stream layer, in the manner of the C library's fopen.
#include "picture/model/stream.h"

#include <cstring>

int32_t ParseStreamMode(const char* mode) {
  if (mode == nullptr) return -1;
  const size_t length = std::strlen(mode);
  if (length == 0 || length > 4) return -1;
  // At least one character must be a mode letter as written: "RB" is refused.
  if (std::strpbrk(mode, "awrtbm+") == nullptr) return -1;

  char lower[5] = {};
  for (size_t i = 0; i < length; ++i) {
    const char c = mode[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }

  const bool update = std::strchr(lower, '+') != nullptr;
  uint32_t bits;
  switch (lower[0]) {
    case 'r': bits = update ? STREAM_UPDATE : STREAM_READ; break;
    case 'w': bits = update ? STREAM_UPDATE : STREAM_WRITE; break;
    case 'a': bits = update ? STREAM_APPEND_UPDATE : STREAM_APPEND; break;
    default: return -1;
  }
  if (std::strchr(lower, 'm') != nullptr) bits |= STREAM_MEMORY;
  if (std::strchr(lower, 'p') != nullptr) bits |= STREAM_AT_OFFSET;
  return static_cast<int32_t>(bits);
}
