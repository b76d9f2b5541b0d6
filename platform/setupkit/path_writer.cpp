// FPrependToPath: the batch file is rewritten beside itself and renamed
// over the old one, so a failure never leaves half a file.
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "kernel/machine_paths.h"
#include "machine/machine.h"
#include "setupkit/path_line.h"
#include "setupkit/setupkit.h"

namespace {

bool ReadAll(LPCSTR path, std::string& text) {
  HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return false;
  char buffer[4096];
  UINT got;
  while ((got = _lread(file, buffer, sizeof buffer)) != 0 && got != static_cast<UINT>(-1)) text.append(buffer, got);
  _lclose(file);
  return got == 0;
}

}  // namespace

extern "C" {

BOOL STFAPI FPrependToPath(LPCSTR source, LPCSTR dest, LPCSTR directory, int) {
  if (source == nullptr || dest == nullptr || directory == nullptr) return FALSE;
  std::string dir = directory;
  if (dir.empty() || dir.find_first_of(";\r\n") != std::string::npos) return FALSE;
  std::string text;
  OFSTRUCT info;
  if (OpenFile(source, &info, OF_EXIST) == 1 && !ReadAll(source, text)) return FALSE;
  std::string updated = setupkit::PrependToPathLine(text, dir);

  std::string target = winkernel::HostPath(dest);
  if (target.empty()) return FALSE;
  // The rename would replace a read-only file that Windows refuses to write.
  DWORD attributes = GetFileAttributesA(dest);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    errno = EACCES;
    return FALSE;
  }
  std::string scratch = target + ".$$$";
  FILE* out = fopen(scratch.c_str(), "wb");
  if (out == nullptr) return FALSE;
  bool ok = fwrite(updated.data(), 1, updated.size(), out) == updated.size();
  int error = ok ? 0 : errno;
  ok = fclose(out) == 0 && ok;
  if (!ok && error == 0) error = errno;
  ok = ok && rename(scratch.c_str(), target.c_str()) == 0;
  if (!ok && error == 0) error = errno;
  if (!ok) {
    unlink(scratch.c_str());
    errno = error;  // the write's reason, for the caller
  }
  return ok ? TRUE : FALSE;
}

}  // extern "C"
