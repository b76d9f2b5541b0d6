// OpenFile, GetFileSize and DeleteFileA: the file calls built on the handle
// table that report through an OFSTRUCT or work on a path.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kernel/interrupt_cleanup.h"
#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"
#include "kernel/machine_paths.h"

namespace {

// The DOS error codes that OFSTRUCT.nErrCode carries.
WORD DosErrorFor(int error) {
  switch (error) {
    case ENOENT: return 2;        // file not found
    case ENOTDIR:
    case ENAMETOOLONG: return 3;  // path not found
    case EMFILE:
    case ENFILE: return 4;        // too many open files
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return 5;       // access denied
    case EEXIST: return 80;       // file exists
    default: return 31;           // general failure
  }
}

// Windows tells a missing file (2) from a missing directory on the way (3).
bool ParentMissing(LPCSTR path) {
  const char* slash = strrchr(path, '/');
  if (slash == nullptr || slash == path) return false;
  std::string parent(path, static_cast<size_t>(slash - path));
  struct stat info;
  return stat(parent.c_str(), &info) != 0;
}

HFILE Fail(OFSTRUCT* info, int error, LPCSTR path = nullptr) {
  if (info == nullptr) {
    errno = error;
    return HFILE_ERROR;
  }
  info->nErrCode = DosErrorFor(error);
  if (error == ENOENT && path != nullptr && ParentMissing(path)) info->nErrCode = 3;
  // The caller's reason stays the system's, whatever the path lookups on
  // the way set errno to.
  errno = error;
  return HFILE_ERROR;
}

}  // namespace

extern "C" {

HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style) {
  if (info != nullptr) {
    memset(info, 0, sizeof *info);
    info->cBytes = static_cast<BYTE>(sizeof *info);
    info->fFixedDisk = 1;
    if (path != nullptr) lstrcpynA(info->szPathName, path, sizeof info->szPathName);
  }
  if (path == nullptr || *path == '\0') return Fail(info, ENOENT);

  if (style & OF_DELETE) {
    errno = 0;
    if (DeleteFileA(path)) return 1;
    int error = errno != 0 ? errno : EACCES;
    return Fail(info, error, winkernel::HostPath(path).c_str());
  }

  if ((style & OF_EXIST) && !(style & OF_CREATE)) {
    // Presence alone: a file the caller could not read still exists.
    struct stat found;
    std::string host = winkernel::HostPath(path);
    if (stat(host.c_str(), &found) != 0) return Fail(info, errno, host.c_str());
    if (S_ISDIR(found.st_mode)) return Fail(info, EISDIR);
    return 1;
  }

  int access = static_cast<int>(style & 3);
  HFILE file;
  if (style & OF_CREATE) {
    // A file made anew is opened for writing even when only reading was asked.
    if (access == 3) return Fail(info, EINVAL);
    int mode = access == OF_WRITE ? O_WRONLY : O_RDWR;
    file = winkernel::OpenHandle(path, mode | O_CREAT | O_TRUNC, 0666);
  } else {
    file = _lopen(path, access);
  }
  if (file == HFILE_ERROR) {
    int error = errno;  // before the path lookup can change it
    return Fail(info, error, winkernel::HostPath(path).c_str());
  }

  if (style & OF_EXIST) {  // created, but the caller asked for no handle
    _lclose(file);
    return 1;
  }
  return file;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  int fd = winkernel::DescriptorOf(static_cast<HFILE>(reinterpret_cast<intptr_t>(file)));
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return INVALID_FILE_SIZE;
  unsigned long long size = static_cast<unsigned long long>(info.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size);
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return FALSE;
  }
  std::string host = winkernel::HostPath(path);
  struct stat info;
  if (lstat(host.c_str(), &info) != 0) return FALSE;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return FALSE;
  }
  if (winkernel::MachineActive() && !winkernel::ReadOnlyAllows(host, O_WRONLY)) return FALSE;
  if (unlink(host.c_str()) != 0) return FALSE;
  interrupt_cleanup::Untrack(host.c_str());
  return TRUE;
}

}  // extern "C"
