// The 16-bit style file calls over Linux descriptors. Handles come from a
// table of small numbers because the modules keep them in 16-bit fields and
// the converter reserves 4096 to mark a memory stream.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"
#include "kernel/machine_paths.h"

namespace {

constexpr HFILE kHighestHandle = 0x7FFF;  // fits a signed 16-bit field
constexpr HFILE kMemoryStreamMark = 4096;

struct FileTable {
  std::mutex lock;
  std::vector<int> descriptors = std::vector<int>(kHighestHandle + 1, -1);
  // Handed out round the table, so a closed handle stays dead as long as
  // possible instead of naming the next file opened.
  HFILE next = 1;
};

FileTable& Table() {
  static FileTable* table = new FileTable;  // never destroyed: used until exit
  return *table;
}

HFILE Register(int fd) {
  FileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  for (HFILE tries = 0; tries < kHighestHandle; ++tries) {
    HFILE candidate = table.next;
    table.next = candidate == kHighestHandle ? 1 : candidate + 1;
    if (candidate == kMemoryStreamMark) continue;
    if (table.descriptors[candidate] == -1) {
      table.descriptors[candidate] = fd;
      return candidate;
    }
  }
  return HFILE_ERROR;
}

int Unregister(HFILE file) {
  if (file <= 0 || file > kHighestHandle) return -1;
  FileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  int fd = table.descriptors[file];
  table.descriptors[file] = -1;
  return fd;
}

// Reads or writes the whole count unless the file ends or fails; returns the
// bytes moved, or -1 when the first transfer fails.
template <typename Transfer>
long long TransferAll(int fd, unsigned long long count, Transfer transfer) {
  unsigned long long done = 0;
  while (done < count) {
    unsigned long long chunk = count - done;
    if (chunk > (1u << 30)) chunk = 1u << 30;
    ssize_t n = transfer(fd, done, static_cast<size_t>(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done == 0 ? -1 : static_cast<long long>(done);
    if (n == 0) break;  // end of file, or a device that takes no more
    done += static_cast<unsigned long long>(n);
  }
  return static_cast<long long>(done);
}

long long ReadAll(HFILE file, void* buffer, unsigned long long count) {
  int fd = winkernel::DescriptorOf(file);
  if (fd < 0 || (buffer == nullptr && count != 0)) return -1;
  char* out = static_cast<char*>(buffer);
  return TransferAll(fd, count, [out](int d, unsigned long long at, size_t n) {
    return read(d, out + at, n);
  });
}

long long WriteAll(HFILE file, const char* buffer, unsigned long long count) {
  int fd = winkernel::DescriptorOf(file);
  if (fd < 0 || (buffer == nullptr && count != 0)) return -1;
  // A count of 0 writes nothing; it does not cut the file at the position.
  return TransferAll(fd, count, [buffer](int d, unsigned long long at, size_t n) {
    return write(d, buffer + at, n);
  });
}

}  // namespace

namespace winkernel {

bool ReadOnlyAllows(const std::string& host, int openFlags) {
  // Windows refuses to write to a read-only file, even for an administrator;
  // the machine keeps that attribute as the file's missing write permission.
  struct stat info;
  if ((openFlags & O_ACCMODE) == O_RDONLY && !(openFlags & O_TRUNC)) return true;
  if (stat(host.c_str(), &info) != 0 || (info.st_mode & S_IWUSR) != 0) return true;
  errno = EACCES;
  return false;
}

HFILE OpenHandle(LPCSTR path, int openFlags, unsigned permissions) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return HFILE_ERROR;
  }
  std::string host = HostPath(path);
  if (MachineActive() && !ReadOnlyAllows(host, openFlags)) return HFILE_ERROR;
  int fd;
  do {
    fd = open(host.c_str(), openFlags | O_CLOEXEC | O_NOCTTY, permissions);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return HFILE_ERROR;
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return HFILE_ERROR;
  }
  HFILE file = Register(fd);
  if (file == HFILE_ERROR) {
    close(fd);
    errno = EMFILE;
  }
  return file;
}

int DescriptorOf(HFILE file) {
  if (file <= 0 || file > kHighestHandle) return -1;
  FileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.descriptors[file];
}

}  // namespace winkernel

extern "C" {

HFILE _lopen(LPCSTR path, int access) {
  static const int kModes[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int mode = access & 3;
  if (mode == 3) {
    errno = EINVAL;
    return HFILE_ERROR;
  }
  return winkernel::OpenHandle(path, kModes[mode], 0);
}

HFILE _lcreat(LPCSTR path, int attribute) {
  // Attribute bit 0 is "read-only"; the new handle can still write.
  unsigned permissions = (attribute & 1) ? 0444 : 0666;  // umask applies
  return winkernel::OpenHandle(path, O_RDWR | O_CREAT | O_TRUNC, permissions);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  long long n = ReadAll(file, buffer, count);
  return n < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE file, const char* buffer, UINT count) {
  long long n = WriteAll(file, buffer, count);
  return n < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(n);
}

LONG _hwrite(HFILE file, const char* buffer, LONG count) {
  if (count < 0) return -1;
  long long n = WriteAll(file, buffer, static_cast<unsigned long long>(count));
  return n < 0 ? -1 : static_cast<LONG>(n);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  int fd = winkernel::DescriptorOf(file);
  if (fd < 0 || origin < 0 || origin > 2) return -1;
  off_t before = lseek(fd, 0, SEEK_CUR);
  off_t after = lseek(fd, offset, kWhence[origin]);
  if (after < 0) return -1;
  if (after > INT32_MAX) {  // a position the 32-bit result cannot carry
    if (before >= 0) lseek(fd, before, SEEK_SET);
    return -1;
  }
  return static_cast<LONG>(after);
}

HFILE _lclose(HFILE file) {
  int fd = Unregister(file);
  if (fd < 0) return HFILE_ERROR;
  return close(fd) == 0 ? 0 : HFILE_ERROR;
}

}  // extern "C"
