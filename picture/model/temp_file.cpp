#include "picture/model/temp_file.h"

#include "kernel/kernel.h"

bool ConverterTempFile::Create(const char* prefix) {
  Remove();
  // Asked with no buffer, the call gives the size the directory needs.
  const DWORD needed = GetTempPathA(0, nullptr);
  if (needed == 0) return false;
  std::string dir(needed, '\0');
  const DWORD length = GetTempPathA(needed, dir.data());
  if (length == 0 || length >= needed) return false;
  dir.resize(length);
  // The call writes at most MAX_PATH bytes and refuses longer names.
  std::string name(MAX_PATH, '\0');
  if (GetTempFileNameA(dir.c_str(), prefix, 0, name.data()) == 0) return false;
  name.resize(name.find('\0'));
  path_ = std::move(name);
  return true;
}

void ConverterTempFile::Remove() {
  if (path_.empty()) return;
  DeleteFileA(path_.c_str());
  path_.clear();
}
