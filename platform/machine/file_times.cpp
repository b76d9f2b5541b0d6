// CreateFileA and the file-time calls: times are FILETIME values, 100 ns
// steps since 1601-01-01, taken as UTC.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "kernel/kernel_internal.h"
#include "kernel/machine_paths.h"
#include "machine/machine.h"

namespace {

// 1970-01-01 00:00 UTC as a FILETIME value: 11,644,473,600 seconds after 1601, times 10,000,000
// ticks.
constexpr long long kUnixEpochAsFileTime = 116444736000000000LL;
constexpr long long kTicksPerSecond = 10000000LL;

// The halves are joined as unsigned, then made signed so that subtracting the epoch can give a
// negative count.
long long Ticks(const FILETIME& time) {
  return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                time.dwLowDateTime);
}

FILETIME FromTicks(long long ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks));
  time.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
  return time;
}

// Nanoseconds below a full tick are dropped, so 199 ns becomes 1 tick.
FILETIME FromTimespec(const struct timespec& when) {
  return FromTicks(kUnixEpochAsFileTime + static_cast<long long>(when.tv_sec) * kTicksPerSecond +
                   when.tv_nsec / 100);
}

struct timespec ToTimespec(const FILETIME& time) {
  long long since = Ticks(time) - kUnixEpochAsFileTime;
  struct timespec when;
  long long seconds = since / kTicksPerSecond;
  long long rest = since % kTicksPerSecond;
  // Division rounds toward zero, but tv_nsec must lie in 0..999,999,999. One tick before 1970
  // gives seconds 0 and rest -1, corrected here to seconds -1 and rest 9,999,999.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  when.tv_sec = static_cast<time_t>(seconds);
  when.tv_nsec = static_cast<long>(rest * 100);
  return when;
}

int Descriptor(HANDLE file) {
  return winkernel::DescriptorOf(static_cast<HFILE>(reinterpret_cast<intptr_t>(file)));
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long DaysFromCivil(int year, unsigned month, unsigned day) {
  // Years run from March, so the leap day comes last and January and February belong to the year
  // before. For 1995-03-14: era 4, yoe 395, doy 13, doe 144,283, and 584,388 + 144,283 - 719,468 =
  // 9,203 days.
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

extern "C" {

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition,
                   DWORD, HANDLE) {
  int flags;
  bool reads = (access & GENERIC_READ) != 0, writes = (access & GENERIC_WRITE) != 0;
  flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    // Without O_CREAT, here and for TRUNCATE_EXISTING, a missing file makes the open fail.
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: return INVALID_HANDLE_VALUE;
  }
  HFILE file = winkernel::OpenHandle(path, flags, 0666);
  if (file == HFILE_ERROR) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file));
}

BOOL CloseHandle(HANDLE handle) {
  return _lclose(static_cast<HFILE>(reinterpret_cast<intptr_t>(handle))) == 0 ? TRUE : FALSE;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access, FILETIME* write) {
  struct stat info;
  int fd = Descriptor(file);
  if (fd < 0 || fstat(fd, &info) != 0) return FALSE;
  // The creation slot receives st_ctim, the time of the last inode change, which setting the other
  // times also moves.
  if (creation != nullptr) *creation = FromTimespec(info.st_ctim);
  if (access != nullptr) *access = FromTimespec(info.st_atim);
  if (write != nullptr) *write = FromTimespec(info.st_mtim);
  return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME* access, const FILETIME* write) {
  int fd = Descriptor(file);
  if (fd < 0) return FALSE;
  struct timespec times[2];
  // UTIME_OMIT makes futimens leave that time alone and ignore its tv_sec, so a null pointer means
  // no change. The creation argument is not used.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (access != nullptr) times[0] = ToTimespec(*access);
  if (write != nullptr) times[1] = ToTimespec(*write);
  return futimens(fd, times) == 0 ? TRUE : FALSE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  long long x = Ticks(*a), y = Ticks(*b);
  return x < y ? -1 : x > y ? 1 : 0;
}

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* out) {
  unsigned day = dosDate & 0x1F, month = (dosDate >> 5) & 0x0F;
  int year = 1980 + (dosDate >> 9);
  unsigned hour = dosTime >> 11, minute = (dosTime >> 5) & 0x3F, second = (dosTime & 0x1F) * 2;
  // The bit fields can hold more than a valid time: seconds are stored as pairs, so 30 and 31
  // would mean 60 and 62 and are refused. The output is written only on success.
  if (out == nullptr || day == 0 || month == 0 || month > 12 || hour > 23 || minute > 59 ||
      second > 59)
    return FALSE;
  long long seconds = DaysFromCivil(year, month, day) * 86400LL + hour * 3600 + minute * 60 + second;
  *out = FromTicks(kUnixEpochAsFileTime + seconds * kTicksPerSecond);
  return TRUE;
}

BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime) {
  if (time == nullptr) return FALSE;
  struct timespec when = ToTimespec(*time);
  struct tm parts;
  // The year field has 7 bits counted from 1980, so 1980 to 2107 fit, which is tm_year 80 to 207.
  // Other years fail before either output is touched.
  if (gmtime_r(&when.tv_sec, &parts) == nullptr || parts.tm_year < 80 || parts.tm_year > 207)
    return FALSE;
  if (dosDate != nullptr)
    *dosDate = static_cast<WORD>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
  // Seconds are kept in steps of two: 59 is stored as 29 and reads back as 58.
  if (dosTime != nullptr)
    *dosTime = static_cast<WORD>((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
  return TRUE;
}

}  // extern "C"
