// File dates: a file line's date at 19:00, compared with what is installed.
#include <stdlib.h>
#include <string.h>

#include "copy/copy_engine.h"
#include "install/file_presence.h"
#include "machine/machine.h"

namespace setup {
namespace {

// The time the distribution gives every dated file: 19:00:00.
constexpr WORD kDosTime = 0x9800;

bool Digits(const char* text, int from, int count) {
  for (int i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

int Number(const char* text, int from, int count) {
  int value = 0;
  for (int i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// A path that is not a regular file has no time to compare, and is never
// opened: a FIFO would wait for a writer.
bool ModifiedTime(const char* path, FILETIME* time) {
  if (!SpecialFileKind(path).empty()) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool got = GetFileTime(file, nullptr, nullptr, time) != FALSE;
  CloseHandle(file);
  return got;
}

}  // namespace

bool ParseFileDate(const char* fileDate, WORD* dosDate) {
  if (fileDate == nullptr || strlen(fileDate) < 10 || !Digits(fileDate, 0, 4) || !Digits(fileDate, 5, 2) ||
      !Digits(fileDate, 8, 2))
    return false;
  int year = Number(fileDate, 0, 4), month = Number(fileDate, 5, 2), day = Number(fileDate, 8, 2);
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  *dosDate = static_cast<WORD>((year - 1980) << 9 | month << 5 | day);
  return true;
}

int CompareFileDates(const char* sourcePath, const char* destPath, const char* fileDate) {
  FILETIME source, dest;
  WORD dosDate;
  if (ParseFileDate(fileDate, &dosDate)) {
    DosDateTimeToFileTime(dosDate, kDosTime, &source);
  } else if (!ModifiedTime(sourcePath, &source)) {
    return 2;
  }
  if (!ModifiedTime(destPath, &dest)) return 0;
  switch (CompareFileTime(&source, &dest)) {
    case 1: return 0;
    case 0: return 1;
    default: return 2;
  }
}

// Gives an installed file the line's date at 19:00.
bool SetFileDate(const char* path, const char* fileDate) {
  WORD dosDate;
  if (!ParseFileDate(fileDate, &dosDate)) return false;
  FILETIME time;
  DosDateTimeToFileTime(dosDate, kDosTime, &time);
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool set = SetFileTime(file, nullptr, nullptr, &time) != FALSE;
  CloseHandle(file);
  return set;
}

}  // namespace setup
