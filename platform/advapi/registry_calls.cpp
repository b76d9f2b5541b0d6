// The registry calls: the registry file is read once, on the first call,
// and written back (beside itself, then renamed over it) when a key is
// flushed or the library is unloaded, only when the text would change. A
// file that is not REGEDIT4 text is never written over.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "advapi/advapi.h"
#include "advapi/registry_file.h"
#include "kernel/kernel_internal.h"
#include "kernel/machine_paths.h"

namespace {

struct Handles;
bool Flush(Handles& handles);

struct Handles {
  std::recursive_mutex lock;
  std::map<uintptr_t, std::string> open;  // handle -> key path
  uintptr_t next = 0x1000;
  // The registry as read from `file` (empty: not read yet), with the
  // changes made since; `text` is what the file held.
  std::string file;
  std::string text;
  advapi::Registry registry;
  bool changed = false;  // since it was read or last written
  // Why the file cannot be read or written; empty while all is well.
  std::string problem;
  ~Handles() {
    // Changes nobody flushed are not lost when the library goes.
    Flush(*this);
  }
};

Handles& TheHandles() {
  // Destroyed with the library: the setup loads and frees it at run time.
  static Handles handles;
  return handles;
}

std::string RegistryFile() {
  std::string root = winkernel::MachineRootDirectory();
  if (!root.empty()) return root + "/REGISTRY.REG";
  std::string windows = winkernel::WindowsDirectory();
  mkdir(windows.c_str(), 0777);  // made on first use, as for WIN.INI
  return windows + "/REGISTRY.REG";
}

// The registry as the calls see it: read from its file on first use (and
// again only when the machine, so the file, is another).
advapi::Registry& Load() {
  Handles& handles = TheHandles();
  std::string path = RegistryFile();
  if (path == handles.file) return handles.registry;
  handles.file = path;
  handles.changed = false;
  handles.problem.clear();
  handles.text.clear();
  errno = 0;
  FILE* in = fopen(path.c_str(), "rb");
  if (in != nullptr) {
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) handles.text.append(buffer, got);
    if (ferror(in)) handles.problem = path + " cannot be read: " + strerror(errno != 0 ? errno : EIO);
    fclose(in);
  } else if (errno != ENOENT) {
    handles.problem = path + " cannot be read: " + strerror(errno);
  }
  handles.registry = advapi::ParseRegistry(handles.problem.empty() ? handles.text : std::string());
  if (handles.registry.foreign)
    handles.problem = path + " is not REGEDIT4 text (its first line is not REGEDIT4); it was left as it was";
  return handles.registry;
}

// A change is refused when the file could not be read as the registry:
// writing it would lose what it holds.
bool Changeable() {
  Load();
  Handles& handles = TheHandles();
  if (!handles.problem.empty()) return false;
  handles.changed = true;
  return true;
}

// Writes `text` beside the file, then renames it over the file.
bool Save(const std::string& path, const std::string& text, std::string& problem) {
  std::string scratch = path + ".new";
  int descriptor = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    problem = path + " could not be saved: " + scratch + ": " + strerror(errno);
    return false;
  }
  size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
    if (wrote <= 0) {
      error = wrote < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(wrote);
  }
  if (close(descriptor) != 0 && error == 0) error = errno;
  if (error == 0 && rename(scratch.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(scratch.c_str());
    problem = path + " could not be saved: " + strerror(error);
    return false;
  }
  return true;
}

// Writes the changes, when there are any; false (and the reason kept)
// when the file cannot take them.
bool Flush(Handles& handles) {
  if (handles.file.empty() || !handles.problem.empty()) return handles.problem.empty();
  if (!handles.changed) return true;
  std::string text = advapi::FormatRegistry(handles.registry);
  if (text == handles.text) {
    handles.changed = false;
    return true;
  }
  if (!Save(handles.file, text, handles.problem)) return false;
  handles.changed = false;
  // What is on disk now is the text read: later changes are made on it.
  handles.text = text;
  handles.registry = advapi::ParseRegistry(text);
  return true;
}

// The path of an open key or a predefined root; "" for a bad handle.
std::string PathOf(HKEY key) {
  static const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                       "HKEY_USERS"};
  uintptr_t number = reinterpret_cast<uintptr_t>(key);
  if (number >= 0x80000000u && number <= 0x80000003u) return kRoots[number - 0x80000000u];
  Handles& handles = TheHandles();
  std::lock_guard<std::recursive_mutex> guard(handles.lock);
  auto found = handles.open.find(number);
  return found != handles.open.end() ? found->second : "";
}

// `base` + "\" + `sub`, without empty names; "" when sub is unusable.
bool Join(const std::string& base, LPCSTR sub, std::string& path) {
  path = base;
  if (sub == nullptr) return true;
  std::string name;
  for (const char* p = sub;; ++p) {
    if (*p == '\r' || *p == '\n') return false;  // would break the file's lines
    if (*p == '\\' || *p == '\0') {
      if (name == "." || name == "..") return false;
      if (!name.empty()) path += "\\" + name;
      name.clear();
      if (*p == '\0') break;
    } else {
      name += *p;
    }
  }
  return true;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

HKEY NewHandle(const std::string& path) {
  Handles& handles = TheHandles();
  std::lock_guard<std::recursive_mutex> guard(handles.lock);
  uintptr_t number = handles.next;
  handles.next += 4;
  handles.open[number] = path;
  return reinterpret_cast<HKEY>(number);
}

// RegOpenKeyA and RegCreateKeyA: a handle on the key, made first when
// `create` is set and it is missing.
LONG OpenKey(HKEY key, LPCSTR subKey, PHKEY result, bool create) {
  std::string base = PathOf(key), path;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (base.empty()) return ERROR_INVALID_HANDLE;
  if (!Join(base, subKey, path)) return ERROR_BADKEY;
  std::lock_guard<std::recursive_mutex> guard(TheHandles().lock);
  advapi::Registry& registry = Load();
  if (path != base && advapi::FindKey(registry, path) == nullptr) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    if (!Changeable()) return ERROR_ACCESS_DENIED;
    if (advapi::MakeKey(registry, path) == nullptr) return ERROR_BADKEY;
  }
  *result = NewHandle(path);
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" {

LONG ADVAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return OpenKey(key, subKey, result, false); }

LONG ADVAPI RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return OpenKey(key, subKey, result, true); }

LONG ADVAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::string path = PathOf(key);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  advapi::RegistryValue value;
  value.name = name != nullptr ? name : "";
  value.type = type;
  value.data.assign(reinterpret_cast<const char*>(data), size);
  if (type == REG_SZ) value.data = value.data.substr(0, value.data.find('\0'));
  if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
  // The registry file holds a name and a text on one line: a line break in
  // either would split it and lose the value (or forge another key).
  if (HasLineBreak(value.name) || (type == REG_SZ && HasLineBreak(value.data))) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(TheHandles().lock);
  advapi::Registry& registry = Load();
  if (!Changeable()) return ERROR_ACCESS_DENIED;
  advapi::RegistryKey* target = advapi::MakeKey(registry, path);
  if (target == nullptr) return ERROR_BADKEY;
  advapi::SetValue(*target, value);
  return ERROR_SUCCESS;
}

LONG ADVAPI RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
  if (type != REG_SZ || data == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY target;
  LONG made = RegCreateKeyA(key, subKey, &target);
  if (made != ERROR_SUCCESS) return made;
  LONG set = RegSetValueExA(target, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                            static_cast<DWORD>(strlen(data) + 1));
  RegCloseKey(target);
  return set;
}

LONG ADVAPI RegQueryValueExA(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::string path = PathOf(key);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(TheHandles().lock);
  advapi::Registry& registry = Load();
  advapi::RegistryKey* found = advapi::FindKey(registry, path);
  advapi::RegistryValue* value = found != nullptr ? advapi::FindValue(*found, name != nullptr ? name : "") : nullptr;
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  std::string bytes = value->data;
  if (value->type == REG_SZ) bytes += '\0';
  if (type != nullptr) *type = value->type;
  if (size == nullptr) return ERROR_SUCCESS;
  DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

LONG ADVAPI RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LONG* size) {
  HKEY target;
  LONG opened = RegOpenKeyA(key, subKey, &target);
  if (opened != ERROR_SUCCESS) return opened;
  DWORD type = REG_SZ;
  DWORD room = size != nullptr && *size > 0 ? static_cast<DWORD>(*size) : 0;
  LONG result = RegQueryValueExA(target, "", nullptr, &type, reinterpret_cast<BYTE*>(data), size != nullptr ? &room : nullptr);
  RegCloseKey(target);
  if (result == ERROR_FILE_NOT_FOUND) {  // a key without a default value reads as ""
    if (size != nullptr && data != nullptr && *size < 1) return ERROR_MORE_DATA;
    if (data != nullptr) data[0] = '\0';
    if (size != nullptr) *size = 1;
    return ERROR_SUCCESS;
  }
  if (size != nullptr) *size = static_cast<LONG>(room);
  return result;
}

LONG ADVAPI RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  std::string base = PathOf(key), path;
  if (base.empty()) return ERROR_INVALID_HANDLE;
  if (subKey == nullptr || *subKey == '\0' || !Join(base, subKey, path) || path == base) return ERROR_BADKEY;
  std::lock_guard<std::recursive_mutex> guard(TheHandles().lock);
  advapi::Registry& registry = Load();
  if (advapi::FindKey(registry, path) == nullptr) return ERROR_FILE_NOT_FOUND;
  if (!Changeable()) return ERROR_ACCESS_DENIED;
  if (!advapi::RemoveKey(registry, path)) return ERROR_ACCESS_DENIED;  // it has sub-keys
  return ERROR_SUCCESS;
}

LONG ADVAPI RegFlushKey(HKEY key) {
  // The file holds the whole registry: flushing one key writes every change.
  if (PathOf(key).empty()) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::recursive_mutex> guard(TheHandles().lock);
  Load();
  return Flush(TheHandles()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

const char* StandInRegistryProblem(void) {
  Handles& handles = TheHandles();
  std::lock_guard<std::recursive_mutex> guard(handles.lock);
  return handles.problem.c_str();
}

LONG ADVAPI RegCloseKey(HKEY key) {
  uintptr_t number = reinterpret_cast<uintptr_t>(key);
  if (number >= 0x80000000u && number <= 0x80000003u) return ERROR_SUCCESS;
  Handles& handles = TheHandles();
  std::lock_guard<std::recursive_mutex> guard(handles.lock);
  return handles.open.erase(number) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // extern "C"
