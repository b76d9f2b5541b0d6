// Profile strings: the Windows directory, WIN.INI and private INI files.
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "kernel/ini_file.h"
#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"
#include "kernel/machine_paths.h"

namespace {

const char kWinIni[] = "WIN.INI";
const char kMachineWindows[] = "C:\\WINDOWS";

// A bare name; on the machine a drive or a backslash also names a directory.
bool InWindowsDirectory(const char* file) {
  if (file == nullptr) return true;
  if (strchr(file, '/') != nullptr) return false;
  return !winkernel::MachineActive() || (strchr(file, '\\') == nullptr && strchr(file, ':') == nullptr);
}

// A file name without a directory lives in the Windows directory, where it
// is found whatever the case of its letters, as on Windows ("win.ini" and
// "WIN.INI" are one file).
std::string ProfilePath(const char* file) {
  if (file == nullptr) file = kWinIni;
  if (!InWindowsDirectory(file)) return winkernel::HostPath(file);
  std::string dir = winkernel::WindowsDirectory();
  std::string exact = dir + "/" + file;
  struct stat info;
  if (stat(exact.c_str(), &info) == 0) return exact;
  if (DIR* listing = opendir(dir.empty() ? "/" : dir.c_str())) {
    while (struct dirent* entry = readdir(listing)) {
      if (winkernel::SameNameFolded(entry->d_name, file)) {
        exact = dir + "/" + entry->d_name;
        break;
      }
    }
    closedir(listing);
  }
  return exact;
}

// Windows hands a value back without one pair of enclosing quotes.
std::string Unquoted(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<std::string> ReadValue(LPCSTR section, LPCSTR key, LPCSTR file) {
  winkernel::IniFile ini;
  if (winkernel::LoadIniFile(ProfilePath(file), ini) != winkernel::IniLoad::Loaded)
    return std::nullopt;
  auto value = winkernel::IniValue(ini, section, key);
  if (!value) return std::nullopt;
  return Unquoted(*value);
}

DWORD CopyBounded(const std::string& text, LPSTR buffer, DWORD size) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// A list of names, each ending in NUL, the list ending in one more. One that
// does not fit is cut and still ends in two NULs; the result is then size - 2.
DWORD CopyNameList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= size) {
    memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<DWORD>(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

bool HasAny(const char* text, const char* forbidden) {
  return text != nullptr && strpbrk(text, forbidden) != nullptr;
}

}  // namespace

namespace winkernel {

std::string WindowsDirectory() {
  if (MachineActive()) return HostPath(kMachineWindows);
  const char* windir = getenv("WINDIR");
  if (windir == nullptr || *windir == '\0') return TempDirectory() + "/windows";
  std::string dir = windir;
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace winkernel

extern "C" {

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  if (winkernel::MachineActive()) return winkernel::CopyOutOrRequire(kMachineWindows, buffer, size);
  std::string dir = winkernel::WindowsDirectory();
  return winkernel::CopyOutOrRequire(dir.empty() ? "/" : dir, buffer, size);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                               LPSTR buffer, DWORD size, LPCSTR file) {
  if (buffer == nullptr || size == 0) return 0;
  if (section == nullptr || key == nullptr) {  // enumeration of sections or keys
    winkernel::IniFile ini;
    if (winkernel::LoadIniFile(ProfilePath(file), ini) != winkernel::IniLoad::Loaded)
      return CopyNameList({}, buffer, size);
    return CopyNameList(section == nullptr ? winkernel::IniSectionNames(ini)
                                           : winkernel::IniKeyNames(ini, section),
                        buffer, size);
  }
  if (auto value = ReadValue(section, key, file)) return CopyBounded(*value, buffer, size);
  std::string fallback = defaultValue != nullptr ? defaultValue : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
  return CopyBounded(fallback, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  auto value = ReadValue(section, key, file);
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  // Leading digits with an optional sign; anything else ends the number.
  const char* p = value->c_str();
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint32_t number = 0;
  while (*p >= '0' && *p <= '9') number = number * 10u + static_cast<uint32_t>(*p++ - '0');
  return negative ? 0u - number : number;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (section == nullptr) return FALSE;
  // Texts that would break the file's lines, or be read back as another
  // section or key, are refused rather than written.
  if (HasAny(section, "\r\n]") || HasAny(key, "\r\n=") || HasAny(value, "\r\n")) return FALSE;
  if (key != nullptr && (key[strspn(key, " \t")] == '\0' || key[strspn(key, " \t")] == '['))
    return FALSE;

  std::string path = ProfilePath(file);
  winkernel::IniFile ini;
  winkernel::IniLoad load = winkernel::LoadIniFile(path, ini);
  if (load == winkernel::IniLoad::Failed) return FALSE;

  bool changed;
  if (key == nullptr) {
    changed = winkernel::IniDeleteSection(ini, section);
  } else if (value == nullptr) {
    changed = winkernel::IniDeleteKey(ini, section, key);
  } else {
    changed = winkernel::IniSetValue(ini, section, key, value);
  }
  if (!changed) return TRUE;
  // On the machine a read-only profile stays as it is, as on Windows; the
  // rewrite's rename would otherwise replace it.
  if (winkernel::MachineActive() && load == winkernel::IniLoad::Loaded && !winkernel::ReadOnlyAllows(path, O_WRONLY))
    return FALSE;
  if (load == winkernel::IniLoad::Missing && InWindowsDirectory(file))
    mkdir(winkernel::WindowsDirectory().c_str(), 0777);  // made on first use
  return winkernel::SaveIniFile(path, ini) ? TRUE : FALSE;
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, kWinIni);
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, int defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, kWinIni);
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileStringA(section, key, value, kWinIni);
}

}  // extern "C"
