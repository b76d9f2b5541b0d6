// Thin wrappers of the 16-bit file calls with one two-value result.
#include "documents/support/support.h"

namespace {
HFILE HandleOf(uint32_t file) { return static_cast<HFILE>(file & 0xFFFFu); }
}  // namespace

int FileRead(uint32_t file, int32_t* count, void* buffer) {
  // Cast to UINT, a negative count would ask for a huge read: -1 would become 4294967295 bytes.
  if (*count < 0) {
    *count = 0;
    return 1;
  }
  UINT read = _lread(HandleOf(file), buffer, static_cast<UINT>(*count));
  if (read == static_cast<UINT>(-1)) {
    *count = 0;
    return 1;
  }
  *count = static_cast<int32_t>(read);
  return 0;
}

int FileWrite(uint32_t file, int32_t* count, const void* buffer) {
  if (*count < 0) {
    *count = 0;
    return 1;
  }
  UINT wanted = static_cast<UINT>(*count);
  UINT written = _lwrite(HandleOf(file), static_cast<const char*>(buffer), wanted);
  if (written == static_cast<UINT>(-1)) {
    *count = 0;
    return 1;
  }
  *count = static_cast<int32_t>(written);
  // A short write lost data: a full disk must not pass for success.
  return written == wanted ? 0 : 1;
}

int FileSeekSet(uint32_t file, int32_t offset) {
  // _llseek returns the new position, so 0 is a success here and only -1 means failure.
  return _llseek(HandleOf(file), offset, 0) == -1 ? 1 : 0;
}

int FileSeekEnd(uint32_t file) { return _llseek(HandleOf(file), 0, 2) == -1 ? 1 : 0; }

int FileSize(uint32_t file, int32_t* size) {
  // An offset of 0 from the current position moves nothing and returns where the file stands,
  // which the last seek restores. *size is set before that seek, so it holds the length even when
  // the way back fails and the result is 1.
  LONG position = _llseek(HandleOf(file), 0, 1);
  if (position == -1) return 1;
  LONG end = _llseek(HandleOf(file), 0, 2);
  if (end == -1) return 1;
  *size = end;
  return _llseek(HandleOf(file), position, 0) == -1 ? 1 : 0;
}

int32_t FilePosition(uint32_t file) { return _llseek(HandleOf(file), 0, 1); }
