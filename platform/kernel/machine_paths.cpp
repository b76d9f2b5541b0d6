// Windows paths on a machine kept in a folder: drive letters, backslashes,
// a current directory, and names that match without regard to case.
#include "kernel/machine_paths.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/kernel_internal.h"

namespace {

struct MachineState {
  std::mutex lock;
  std::optional<std::string> root;  // set by a test; else the setting
  std::string currentDirectory = "C:\\";
};

MachineState& State() {
  static MachineState* state = new MachineState;  // used until exit
  return *state;
}

std::string Root() {
  MachineState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  std::string root;
  if (state.root) {
    root = *state.root;
  } else if (const char* setting = getenv("WINMACHINE_ROOT")) {
    root = setting;
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::string CurrentDirectory() {
  MachineState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.currentDirectory;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

struct Parsed {
  char drive = 0;                    // upper case; 0 for a path we cannot place
  std::vector<std::string> names;    // below the drive's root
};

// Splits a Windows path into its drive and names, resolving "." and ".."
// (never above the root) and a path relative to the current directory.
Parsed Parse(const char* path) {
  Parsed parsed;
  std::string text = path != nullptr ? path : "";
  for (char& c : text)
    if (c == '/') c = '\\';
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') return parsed;  // UNC
  std::string rest;
  if (text.size() >= 2 && IsLetter(text[0]) && text[1] == ':') {
    parsed.drive = Upper(text[0]);
    rest = text.substr(2);
    if (rest.empty() || rest[0] != '\\') rest = "\\" + rest;  // "C:name": from the root
  } else {
    std::string current = CurrentDirectory();
    parsed.drive = Upper(current[0]);
    rest = text.size() > 0 && text[0] == '\\' ? text : current.substr(2) + "\\" + text;
  }
  size_t at = 0;
  while (at <= rest.size()) {
    size_t end = rest.find('\\', at);
    if (end == std::string::npos) end = rest.size();
    std::string name = rest.substr(at, end - at);
    if (name == "..") {
      if (!parsed.names.empty()) parsed.names.pop_back();
    } else if (!name.empty() && name != ".") {
      parsed.names.push_back(name);
    }
    at = end + 1;
  }
  return parsed;
}

// The entry of a directory that has this name in any case: the exact name
// when it exists, else the first that matches, else the name as given (a
// file about to be created).
std::string EntryFor(const std::string& dir, const std::string& name) {
  std::string exact = dir + "/" + name;
  struct stat info;
  if (lstat(exact.c_str(), &info) == 0) return exact;
  if (DIR* listing = opendir(dir.c_str())) {
    while (struct dirent* entry = readdir(listing)) {
      if (winkernel::SameNameFolded(name, entry->d_name)) {
        exact = dir + "/" + entry->d_name;
        break;
      }
    }
    closedir(listing);
  }
  return exact;
}

// Whether a host path has a ".." among its names.
bool ClimbsUp(const char* path) {
  for (const char* name = path; name != nullptr; name = strchr(name, '/')) {
    if (*name == '/') ++name;
    if (name[0] == '.' && name[1] == '.' && (name[2] == '/' || name[2] == '\0')) return true;
  }
  return false;
}

}  // namespace

namespace winkernel {

std::string MachineRootDirectory() { return Root(); }

bool MachineActive() { return !Root().empty(); }

std::string HostPath(const char* path) {
  std::string root = Root();
  if (root.empty()) return path != nullptr ? path : "";
  if (path == nullptr || *path == '\0') return "";
  // A host path already inside the machine (a test's own look at a file),
  // unless a ".." in it would climb back out.
  if (strncmp(path, root.c_str(), root.size()) == 0 && path[root.size()] == '/' && !ClimbsUp(path + root.size()))
    return path;
  Parsed parsed = Parse(path);
  if (parsed.drive == 0) return "";
  std::string host = EntryFor(root, std::string(1, static_cast<char>(parsed.drive + 0x20)));
  for (const std::string& name : parsed.names) host = EntryFor(host, name);
  return host;
}

std::string WindowsPath(const char* path) {
  Parsed parsed = Parse(path);
  if (parsed.drive == 0) return path != nullptr ? path : "";
  std::string windows = std::string(1, parsed.drive) + ":";
  for (const std::string& name : parsed.names) windows += "\\" + name;
  if (parsed.names.empty()) windows += "\\";
  return windows;
}

}  // namespace winkernel

extern "C" {

void StandInSetMachineRoot(LPCSTR root) {
  MachineState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (root == nullptr) {
    state.root.reset();
  } else {
    state.root = root;
  }
  state.currentDirectory = "C:\\";
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  std::string current;
  if (winkernel::MachineActive()) {
    current = CurrentDirectory();
  } else {
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr) return 0;
    current = here;
  }
  return winkernel::CopyOutOrRequire(current, buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (path == nullptr || *path == '\0') return FALSE;
  if (!winkernel::MachineActive()) return chdir(path) == 0 ? TRUE : FALSE;
  struct stat info;
  std::string host = winkernel::HostPath(path);
  if (host.empty() || stat(host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return FALSE;
  std::string windows = winkernel::WindowsPath(path);
  MachineState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.currentDirectory = windows;
  return TRUE;
}

}  // extern "C"
