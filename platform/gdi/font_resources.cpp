// Scalable font resources: the setup writes a .FOT file for each TrueType
// font and adds it. The resource file of this stand-in is a short text
// naming its TrueType file; nothing reads it but the stand-in.
#include <stdio.h>
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "kernel/machine_paths.h"

namespace {

struct FontResources {
  // Guards the list; each function that touches it takes this lock first.
  std::mutex lock;
  std::vector<std::string> added;
};

FontResources& TheResources() {
  static FontResources* resources = new FontResources;  // used until exit
  return *resources;
}

// OF_EXIST opens the file and closes it again, so no handle is left to release.
bool Exists(const std::string& path) {
  OFSTRUCT info;
  return OpenFile(path.c_str(), &info, OF_EXIST) != HFILE_ERROR;
}

bool HasDirectory(const char* name) { return strpbrk(name, "\\/:") != nullptr; }

std::string Joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  char last = directory.back();
  return last == '\\' || last == '/' ? directory + name : directory + "\\" + name;
}

}  // namespace

extern "C" {

BOOL CreateScalableFontResourceA(DWORD, LPCSTR resourceFile, LPCSTR fontFile, LPCSTR path) {
  if (resourceFile == nullptr || fontFile == nullptr || *resourceFile == '\0' || *fontFile == '\0') return FALSE;
  // The directory is put in front only of a bare file name; a name that has its own is used as it
  // is.
  std::string font = path != nullptr && *path != '\0' && !HasDirectory(fontFile) ? Joined(path, fontFile) : fontFile;
  if (!Exists(font) || Exists(resourceFile)) return FALSE;
  HFILE file = _lcreat(resourceFile, 0);
  if (file == HFILE_ERROR) return FALSE;
  // The name is stored as the caller gave it, without the directory used to find it.
  std::string text = "FONTRES\r\nTrueType=" + std::string(fontFile) + "\r\n";
  bool written = _lwrite(file, text.data(), static_cast<UINT>(text.size())) == text.size();
  _lclose(file);
  // A partly written file is removed, since it would make the next attempt fail as already
  // existing.
  if (!written) DeleteFileA(resourceFile);
  return written ? TRUE : FALSE;
}

int AddFontResourceA(LPCSTR file) {
  if (file == nullptr || *file == '\0') return 0;
  std::vector<std::string> candidates;
  if (HasDirectory(file)) {
    candidates.push_back(file);
  } else {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    candidates.push_back(file);
    // GetWindowsDirectoryA returns the size it needs when the buffer is too small, so a length
    // that does not fit means there is no path to use.
    if (length > 0 && length < sizeof windows) {
      candidates.push_back(Joined(windows, file));
      candidates.push_back(Joined(Joined(windows, "SYSTEM"), file));
    }
  }
  for (const std::string& candidate : candidates) {
    if (!Exists(candidate)) continue;
    FontResources& resources = TheResources();
    std::lock_guard<std::mutex> guard(resources.lock);
    std::string windowsPath = winkernel::WindowsPath(candidate.c_str());
    // The first candidate found wins. Adding the same file again records it again, so the count
    // rises each time.
    resources.added.push_back(windowsPath.empty() ? candidate : windowsPath);
    return 1;
  }
  return 0;
}

int StandInFontResourceCount(void) {
  FontResources& resources = TheResources();
  std::lock_guard<std::mutex> guard(resources.lock);
  return static_cast<int>(resources.added.size());
}

// The pointer leads into the list's own string and outlives the lock: use or copy the text before
// the next add or clear.
const char* StandInFontResource(int index) {
  FontResources& resources = TheResources();
  std::lock_guard<std::mutex> guard(resources.lock);
  if (index < 0 || static_cast<size_t>(index) >= resources.added.size()) return "";
  return resources.added[static_cast<size_t>(index)].c_str();
}

void StandInClearFontResources(void) {
  FontResources& resources = TheResources();
  std::lock_guard<std::mutex> guard(resources.lock);
  resources.added.clear();
}

}  // extern "C"
