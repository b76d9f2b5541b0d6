// Helpers shared by the files of the kernel stand-in; not part of its API.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>

#include "kernel/kernel.h"

namespace winkernel {

// The memory budget shared by global memory and the run-time heap. Only the
// bytes asked for count, never our bookkeeping, so a test can say exactly
// how much is still available.
bool ReserveBytes(size_t bytes);
void ReleaseBytes(size_t bytes);
size_t BytesAvailable();

// Opens a Linux file and hands it out under an HFILE; directories are
// refused. errno tells why on failure.
HFILE OpenHandle(LPCSTR path, int openFlags, unsigned permissions);
// The descriptor under a handle, its gathered writes written first and the
// space claimed ahead released, for calls on the file itself (size, end,
// times); -1 for a handle that is not open or whose writes failed.
int DescriptorOf(HFILE file);
// Writes every handle's gathered bytes, before another program looks.
void FlushAllFiles();
// Under a machine root: false (errno EACCES) when a read-only file would be
// written, truncated or deleted (O_WRONLY marks a deletion).
bool ReadOnlyAllows(const std::string& host, int openFlags);

// The system's temporary directory without a trailing '/' ("" for the root).
std::string TempDirectory();
// The Windows directory (WINDIR, else <temp>/windows), no trailing '/'.
std::string WindowsDirectory();

// Copies text out the way the Windows calls that report a required size do:
// the length on success; length + 1 when it does not fit, buffer untouched.
DWORD CopyOutOrRequire(const std::string& text, LPSTR buffer, DWORD size);

// Windows Latin-1 case folding (the ANSI code page's letters, not just ASCII).
inline unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  return c;
}

// Whether two names are the same but for the case of their letters.
inline bool SameNameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace winkernel
