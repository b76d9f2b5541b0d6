// Directories, moves and the read-only attribute on the machine's drives.
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kernel/machine_paths.h"
#include "machine/machine.h"

namespace {

// Turns Windows paths into host paths through Resolve, then does the work with POSIX calls. A null
// or empty path, or one that HostPath answers with an empty string, fails before any of those
// calls. The moves look at names with lstat, so a symbolic link counts as itself, while the
// attribute calls use stat and follow it.
bool Resolve(LPCSTR path, std::string& host) {
  if (path == nullptr || *path == '\0') return false;
  host = winkernel::HostPath(path);
  return !host.empty();
}

}  // namespace

extern "C" {

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES*) {
  std::string host;
  if (!Resolve(path, host)) return FALSE;
  return mkdir(host.c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
  std::string source, target;
  if (!Resolve(from, source) || !Resolve(to, target)) return FALSE;
  struct stat info;
  if (lstat(source.c_str(), &info) != 0) return FALSE;
  // Windows never replaces an existing file here, whatever the case of its
  // name; link() refuses an existing target atomically.
  if (lstat(target.c_str(), &info) == 0) {
    errno = EEXIST;
    return FALSE;
  }
  // Relies on info still describing the source, since the lstat of the target has failed by now.
  // Directories need rename because link() does not take them.
  if (S_ISDIR(info.st_mode)) return rename(source.c_str(), target.c_str()) == 0 ? TRUE : FALSE;
  if (link(source.c_str(), target.c_str()) != 0) {
    // EEXIST means the target appeared after the check above. Other failures, such as a file
    // system without hard links, fall back to rename.
    if (errno == EEXIST) return FALSE;
    return rename(source.c_str(), target.c_str()) == 0 ? TRUE : FALSE;
  }
  unlink(source.c_str());
  return TRUE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return MoveFileA(from, to);
  std::string source, target;
  if (!Resolve(from, source) || !Resolve(to, target)) return FALSE;
  struct stat info;
  if (lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return FALSE;
  // Only a regular file may be replaced; errno tells a directory from other kinds.
  if (lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EEXIST;
    return FALSE;
  }
  return rename(source.c_str(), target.c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR path) {
  std::string host;
  struct stat info;
  if (!Resolve(path, host) || stat(host.c_str(), &info) != 0) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
  std::string host;
  struct stat info;
  if (!Resolve(path, host) || stat(host.c_str(), &info) != 0) return FALSE;
  mode_t mode = info.st_mode & 07777;
  // Read-only clears all three write bits, 0666 to 0444; lifting it returns only the owner's, 0444
  // to 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222u) : (mode | S_IWUSR);
  return chmod(host.c_str(), mode) == 0 ? TRUE : FALSE;
}

LPSTR CharUpperA(LPSTR text) {
  if (text == nullptr) return text;
  for (char* p = text; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // In the Windows Latin code page 0xE0 to 0xFE are small letters with capitals 0x20 lower,
    // except 0xF7, the division sign.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
      *p = static_cast<char>(c - 0x20);
  }
  return text;
}

}  // extern "C"
