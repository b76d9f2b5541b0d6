// The 16-bit style file calls over Linux descriptors. Handles come from a
// table of small numbers because the modules keep them in 16-bit fields and
// the converter reserves 4096 to mark a memory stream.
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"
#include "kernel/machine_paths.h"

namespace {

constexpr HFILE kHighestHandle = 0x7FFF;  // fits a signed 16-bit field
constexpr HFILE kMemoryStreamMark = 4096;

// The modules write a word or a cell at a time; one system call each would
// cost more than all their own work. Writes to a regular file gather here.
constexpr size_t kWriteBufferSize = 64 * 1024;
// Larger writes go straight to the file: one system call is little beside
// their size, and the kernel, not a copy, meets a bad source address.
constexpr size_t kWriteDirectFrom = 4096;
// Disk space is claimed ahead of the gathered bytes in steps this large, so
// that a full disk still fails the write call that the caller checks, never
// a later flush whose result a caller may ignore.
constexpr off_t kReserveStep = 1024 * 1024;

struct HandleState {
  int fd = -1;
  bool buffered = false;  // a regular file open for writing
  std::unique_ptr<char[]> buffer;
  size_t pending = 0;     // gathered bytes not yet written
  bool positionKnown = false;
  off_t position = 0;     // where the descriptor stands; the pending bytes go there
  // Space claimed with fallocate: [reservedFrom, reservedTo), and the end of
  // all claimed so far. Blocks beyond the file's end stay claimed until released.
  off_t reservedFrom = 0, reservedTo = 0;
  off_t claimedEnd = 0;
  int failure = 0;        // errno of a flush that failed; later calls fail with it
  // Bytes the next writes may simply append: room in the buffer that is
  // also claimed on disk. 0 sends a write the long way, which sets it again.
  size_t room = 0;
};

// The table's lock. No module writes from two threads, so it is taken
// uncontended a few million times a run: a flag costs a fraction of a
// mutex. A waiter yields rather than spinning through another's system call.
class TableLock {
 public:
  void lock() {
    while (held_.exchange(true, std::memory_order_acquire)) sched_yield();
  }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

struct FileTable {
  TableLock lock;
  std::vector<std::unique_ptr<HandleState>> files = std::vector<std::unique_ptr<HandleState>>(kHighestHandle + 1);
  // Handed out round the table, so a closed handle stays dead as long as
  // possible instead of naming the next file opened.
  HFILE next = 1;
};

void FlushEveryFile();

std::atomic<FileTable*> gTable{nullptr};  // set once, on first use

[[gnu::noinline]] FileTable& MakeTable() {
  static FileTable* table = [] {
    // Gathered writes reach their files when the process ends, as a C
    // runtime's files do.
    atexit(FlushEveryFile);
    return new FileTable;  // never destroyed: used until exit
  }();
  gTable.store(table, std::memory_order_release);
  return *table;
}

// Every file call starts here, a few million times a run: after the first
// call, one load.
inline FileTable& Table() {
  FileTable* table = gTable.load(std::memory_order_acquire);
  return table != nullptr ? *table : MakeTable();
}

// The open file under a handle; the table's lock must be held.
HandleState* Lookup(FileTable& table, HFILE file) {
  if (file <= 0 || file > kHighestHandle) return nullptr;
  return table.files[file].get();
}

HFILE Register(int fd, bool buffered) {
  FileTable& table = Table();
  std::lock_guard<TableLock> guard(table.lock);
  for (HFILE tries = 0; tries < kHighestHandle; ++tries) {
    HFILE candidate = table.next;
    table.next = candidate == kHighestHandle ? 1 : candidate + 1;
    if (candidate == kMemoryStreamMark) continue;
    if (table.files[candidate] == nullptr) {
      auto handle = std::make_unique<HandleState>();
      handle->fd = fd;
      handle->buffered = buffered;
      table.files[candidate] = std::move(handle);
      return candidate;
    }
  }
  return HFILE_ERROR;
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

long long WriteThrough(int fd, const char* bytes, unsigned long long count) {
  return TransferAll(fd, count, [bytes](int d, unsigned long long at, size_t n) {
    return write(d, bytes + at, n);
  });
}

// Writes the gathered bytes where the descriptor stands. A failure is kept:
// the bytes are gone, so every later call on the handle reports it.
bool Flush(HandleState& handle) {
  handle.room = 0;
  if (handle.failure != 0) {
    errno = handle.failure;
    return false;
  }
  if (handle.pending == 0) return true;
  const long long written = WriteThrough(handle.fd, handle.buffer.get(), handle.pending);
  if (written != static_cast<long long>(handle.pending)) {
    handle.failure = written < 0 ? errno : EIO;
    handle.pending = 0;
    handle.positionKnown = false;
    errno = handle.failure;
    return false;
  }
  handle.position += static_cast<off_t>(handle.pending);
  handle.pending = 0;
  return true;
}

// Gives back space claimed beyond the file's end. Cutting the file at its
// own length is what frees such blocks.
void ReleaseReserve(HandleState& handle) {
  if (handle.claimedEnd > 0) {
    struct stat info;
    if (fstat(handle.fd, &info) == 0 && info.st_size < handle.claimedEnd) {
      while (ftruncate(handle.fd, info.st_size) != 0 && errno == EINTR) {
      }
    }
  }
  handle.claimedEnd = 0;
  handle.reservedFrom = handle.reservedTo = 0;
  handle.room = 0;
}

// The largest file this process may write, as the kernel would enforce it.
off_t FileSizeLimit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return INT64_MAX;
  return static_cast<off_t>(limit.rlim_cur);
}

// Claims disk space for [start, end) without growing the file; 0 or -1.
int Claim(int fd, off_t start, off_t end) {
  int result;
  while ((result = fallocate(fd, FALLOC_FL_KEEP_SIZE, start, end - start)) != 0 && errno == EINTR) {
  }
  return result;
}

// Claims the step [*start, *end) or, when that fails, only the bytes
// [needFrom, needTo) within it (perhaps room for them, not the step), and
// leaves the range tried last in *start and *end; 0 or -1.
int ClaimStepOrBytes(int fd, off_t* start, off_t* end, off_t needFrom, off_t needTo) {
  int result = Claim(fd, *start, *end);
  if (result != 0 && (*start < needFrom || *end > needTo)) {
    *start = needFrom;
    *end = needTo;
    result = Claim(fd, *start, *end);
  }
  return result;
}

// A claim that failed; a file system that cannot claim space ahead gets
// every write directly from now on. Always false.
bool ClaimFailed(HandleState& handle) {
  if (errno == EOPNOTSUPP || errno == ENOSYS || errno == ENODEV) handle.buffered = false;
  return false;
}

// Grows the reserved window down to `from` or a step below its start,
// whichever is lower. false when the space cannot be claimed.
bool ReserveBelow(HandleState& handle, off_t from) {
  off_t start = handle.reservedFrom - kReserveStep;
  if (start > from) start = from;
  if (start < 0) start = 0;
  off_t end = handle.reservedFrom;
  if (ClaimStepOrBytes(handle.fd, &start, &end, from, end) != 0) return ClaimFailed(handle);
  handle.reservedFrom = start;
  return true;
}

// Claims the space for bytes [from, to) ahead of writing them. false when it
// cannot be claimed; the caller then writes directly, so that the write
// itself meets the full disk or the size limit, as it always has.
bool Reserve(HandleState& handle, off_t from, off_t to) {
  if (from >= handle.reservedFrom && to <= handle.reservedTo) return true;
  const off_t limit = FileSizeLimit();
  if (to > limit) return false;
  // A file written bottom-up (rows from the last, seeking back before each)
  // lands each write just below the window: the window grows downwards a
  // step at a time, so that the claims follow the bytes, not the rows.
  if (handle.reservedTo > 0 && from < handle.reservedFrom && to >= handle.reservedFrom && to <= handle.reservedTo)
    return ReserveBelow(handle, from);
  const bool extends = from >= handle.reservedFrom && from <= handle.reservedTo && handle.reservedTo > 0;
  off_t start = extends ? handle.reservedTo : from;
  off_t end = to - start < kReserveStep ? start + kReserveStep : to;
  if (end > limit) end = limit;
  if (ClaimStepOrBytes(handle.fd, &start, &end, start, to) != 0) return ClaimFailed(handle);
  if (!extends) handle.reservedFrom = start;
  handle.reservedTo = end;
  if (end > handle.claimedEnd) handle.claimedEnd = end;
  return true;
}

long long BufferedWrite(HandleState& handle, const char* bytes, unsigned long long count) {
  if (handle.failure != 0) {
    errno = handle.failure;
    return -1;
  }
  if (!handle.positionKnown) {
    const off_t at = lseek(handle.fd, 0, SEEK_CUR);
    if (at < 0) return -1;
    handle.position = at;
    handle.positionKnown = true;
  }
  const off_t from = handle.position + static_cast<off_t>(handle.pending);
  const off_t to = from + static_cast<off_t>(count);
  // A large write goes straight to the file and meets a full disk itself:
  // only the gathered bytes need space claimed ahead.
  const bool direct = count >= kWriteDirectFrom;
  const bool reserved = !direct && Reserve(handle, from, to);
  if (!reserved) {
    if (!Flush(handle)) return -1;
    const long long written = WriteThrough(handle.fd, bytes, count);
    if (written > 0) handle.position += static_cast<off_t>(written);
    else if (written < 0) handle.positionKnown = false;
    return written;
  }
  if (handle.pending + count > kWriteBufferSize && !Flush(handle)) return -1;
  if (handle.buffer == nullptr) handle.buffer = std::make_unique<char[]>(kWriteBufferSize);
  memcpy(handle.buffer.get() + handle.pending, bytes, static_cast<size_t>(count));
  handle.pending += static_cast<size_t>(count);
  const off_t end = handle.position + static_cast<off_t>(handle.pending);
  const off_t claimed = handle.reservedTo - end;
  handle.room = kWriteBufferSize - handle.pending;
  if (claimed < static_cast<off_t>(handle.room)) handle.room = claimed < 0 ? 0 : static_cast<size_t>(claimed);
  return static_cast<long long>(count);
}

long long ReadAll(HFILE file, void* buffer, unsigned long long count) {
  FileTable& table = Table();
  std::lock_guard<TableLock> guard(table.lock);
  HandleState* handle = Lookup(table, file);
  if (handle == nullptr || (buffer == nullptr && count != 0)) return -1;
  if (!Flush(*handle)) return -1;
  handle->positionKnown = false;
  char* out = static_cast<char*>(buffer);
  return TransferAll(handle->fd, count, [out](int d, unsigned long long at, size_t n) {
    return read(d, out + at, n);
  });
}

[[gnu::noinline]] long long WriteSlowly(HandleState& handle, const char* buffer, size_t count) {
  // A count of 0 writes nothing; it does not cut the file at the position.
  if (count == 0) return handle.failure != 0 ? -1 : 0;
  if (handle.buffered) return BufferedWrite(handle, buffer, count);
  return WriteThrough(handle.fd, buffer, count);
}

long long WriteAll(HFILE file, const char* buffer, size_t count) {
  FileTable& table = Table();
  std::lock_guard<TableLock> guard(table.lock);
  HandleState* handle = Lookup(table, file);
  if (handle == nullptr || (buffer == nullptr && count != 0)) return -1;
  if (count - 1 < handle->room && count < kWriteDirectFrom) {  // the common case: a word or a cell
    char* end = handle->buffer.get() + handle->pending;
    if (count == 2) memcpy(end, buffer, 2);  // a CGM word: copied in place
    else memcpy(end, buffer, count);
    handle->pending += count;
    handle->room -= count;
    return static_cast<long long>(count);
  }
  return WriteSlowly(*handle, buffer, count);
}

void FlushEveryFile() {
  FileTable& table = Table();
  std::lock_guard<TableLock> guard(table.lock);
  for (auto& handle : table.files) {
    if (handle == nullptr || !handle->buffered) continue;
    Flush(*handle);
    ReleaseReserve(*handle);
  }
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
  const bool writes = (openFlags & O_ACCMODE) != O_RDONLY;
  HFILE file = Register(fd, writes && S_ISREG(info.st_mode));
  if (file == HFILE_ERROR) {
    close(fd);
    errno = EMFILE;
  }
  return file;
}

int DescriptorOf(HFILE file) {
  FileTable& table = Table();
  std::lock_guard<TableLock> guard(table.lock);
  HandleState* handle = Lookup(table, file);
  if (handle == nullptr) return -1;
  // The caller works on the file itself (its size, end or times): it must
  // see every byte written, and no space claimed beyond the end.
  if (!Flush(*handle)) return -1;
  ReleaseReserve(*handle);
  handle->positionKnown = false;
  return handle->fd;
}

void FlushAllFiles() { FlushEveryFile(); }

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
  long long n = WriteAll(file, buffer, static_cast<size_t>(count));
  return n < 0 ? -1 : static_cast<LONG>(n);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  FileTable& table = Table();
  std::lock_guard<TableLock> guard(table.lock);
  HandleState* handle = Lookup(table, file);
  if (handle == nullptr || origin < 0 || origin > 2) return -1;
  // Asking where the handle stands moves nothing: answered without a flush.
  if (offset == 0 && origin == 1 && handle->positionKnown && handle->failure == 0) {
    const off_t at = handle->position + static_cast<off_t>(handle->pending);
    return at > INT32_MAX ? -1 : static_cast<LONG>(at);
  }
  if (!Flush(*handle)) return -1;
  handle->positionKnown = false;
  const int fd = handle->fd;
  off_t before = lseek(fd, 0, SEEK_CUR);
  off_t after = lseek(fd, offset, kWhence[origin]);
  if (after < 0) return -1;
  if (after > INT32_MAX) {  // a position the 32-bit result cannot carry
    if (before >= 0) lseek(fd, before, SEEK_SET);
    return -1;
  }
  handle->position = after;
  handle->positionKnown = true;
  return static_cast<LONG>(after);
}

HFILE _lclose(HFILE file) {
  FileTable& table = Table();
  std::unique_ptr<HandleState> handle;
  {
    std::lock_guard<TableLock> guard(table.lock);
    if (Lookup(table, file) == nullptr) return HFILE_ERROR;
    handle = std::move(table.files[file]);
    // The last gathered bytes, and a failure kept from an earlier flush,
    // decide the result as a failed write would have.
    const bool flushed = Flush(*handle);
    ReleaseReserve(*handle);
    if (!flushed) {
      close(handle->fd);
      return HFILE_ERROR;
    }
  }
  return close(handle->fd) == 0 ? 0 : HFILE_ERROR;
}

}  // extern "C"
