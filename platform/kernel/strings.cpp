// The lstr* string calls. Like Windows they take a null string without
// crashing: it counts as empty, or the call does nothing and returns null.
#include <string.h>

#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"

namespace {

int Sign(int difference) { return (difference > 0) - (difference < 0); }

// Null sorts before every string, as on Windows.
bool CompareNulls(LPCSTR a, LPCSTR b, int& result) {
  if (a != nullptr && b != nullptr) return false;
  result = a == b ? 0 : (a == nullptr ? -1 : 1);
  return true;
}

}  // namespace

extern "C" {

int lstrlenA(LPCSTR s) { return s == nullptr ? 0 : static_cast<int>(strlen(s)); }

LPSTR lstrcpyA(LPSTR dst, LPCSTR src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  return static_cast<LPSTR>(memmove(dst, src, strlen(src) + 1));
}

LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int size) {
  if (dst == nullptr) return nullptr;
  if (size <= 0) return dst;
  size_t n = src == nullptr ? 0 : strnlen(src, static_cast<size_t>(size) - 1);
  if (n != 0) memmove(dst, src, n);
  dst[n] = '\0';
  return dst;
}

LPSTR lstrcatA(LPSTR dst, LPCSTR src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  size_t at = strlen(dst);
  memmove(dst + at, src, strlen(src) + 1);
  return dst;
}

int lstrcmpA(LPCSTR a, LPCSTR b) {
  int result;
  if (CompareNulls(a, b, result)) return result;
  return Sign(strcmp(a, b));
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  int result;
  if (CompareNulls(a, b, result)) return result;
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x != '\0' && winkernel::FoldCase(*x) == winkernel::FoldCase(*y)) {
    ++x;
    ++y;
  }
  return Sign(static_cast<int>(winkernel::FoldCase(*x)) - static_cast<int>(winkernel::FoldCase(*y)));
}

}  // extern "C"
