// Start, configuration, queries about components and files, and the INF
// helpers.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "machine/machine.h"
#include "module/module.h"
#include "nx/engine_state.h"
#include "nx/inf_lines.h"
#include "nx/nx.h"

namespace {

// GetWindowsDirectoryA returns the size it needs when the buffer is too small, so a result of
// sizeof dir or more counts as failure and gives an empty string.
std::string WindowsDirectory() {
  char dir[MAX_PATH];
  UINT n = GetWindowsDirectoryA(dir, sizeof dir);
  return n > 0 && n < sizeof dir ? std::string(dir) : std::string();
}

// Lets null arguments be logged as empty fields; std::string may not be built from null.
std::string Text(LPCSTR text) { return text != nullptr ? text : ""; }

}  // namespace

extern "C" {

int NXAPI NXInitialize(HINSTANCE, LPCSTR commandLine) {
  // On a fresh engine no configuration has named a log file yet, so this line waits in memory
  // until one opens.
  nx::Log("INITIALIZE " + Text(commandLine));
  return 1;
}

void NXAPI NXTerminate(HINSTANCE) {
  nx::EngineState& engine = nx::Engine();
  // Logged before the file is closed so that the line still reaches it.
  nx::Log("TERMINATE");
  nx::CloseLog();
  if (engine.resources != nullptr) FreeLibrary(engine.resources);
  // Cleared so that a later NXGetModule loads the library again and does not return a freed
  // handle.
  engine.resources = nullptr;
}

HMODULE NXAPI NXGetModule(int which) {
  nx::EngineState& engine = nx::Engine();
  if (which != NX_MODULE_RESOURCES) return nullptr;
  // Loaded on the first request and kept. The engine owns the handle and frees it in NXTerminate;
  // after a failed load the next call tries again.
  if (engine.resources == nullptr) engine.resources = LoadLibraryA("INSTALLRES.DLL");
  return engine.resources;
}

int NXAPI NXReadConfig(LPCSTR infPath, LPCSTR cfgPath, int) {
  nx::EngineState& engine = nx::Engine();
  std::string text, why;
  int result = 0;
  if (!nx::ReadWholeFile(cfgPath, text)) {
    why = "cannot read " + Text(cfgPath);
    result = NX_CONFIG_UNREADABLE;
  } else {
    switch (nx::ParseSetupConfig(text, engine.config, why)) {
      case nx::ConfigResult::Ok: break;
      case nx::ConfigResult::Refused: result = NX_CONFIG_REFUSED; break;
      case nx::ConfigResult::Unreadable: result = NX_CONFIG_UNREADABLE; break;
    }
  }
  // Set before anything is logged, because Log opens a waiting file only when the engine is
  // configured. After a failure, new lines stay in memory unless a log is already open.
  engine.configured = result == 0;
  if (engine.configured) nx::OpenLog(engine.config.logName);
  nx::Log("CONFIG " + Text(infPath) + "|" + Text(cfgPath) + "|" + std::to_string(result) +
          (why.empty() ? "" : "|" + why));
  if (result != 0) fprintf(stderr, "setup: %s\n", why.c_str());
  return result;
}

void NXAPI NXReadConfigDone(void) { nx::Log("CONFIGDONE"); }

int NXAPI NXIsSelected(LPCSTR component) {
  nx::Component* found = nx::FindComponent(component);
  return found != nullptr && found->selected ? NX_SELECTED : NX_NOT_SELECTED;
}

int NXAPI NXGetDestDir(LPCSTR component, LPSTR buffer, int size) {
  nx::Component* found = nx::FindComponent(component);
  std::string dir = found != nullptr
                        ? nx::ExpandDirectory(nx::Engine().config, found->directory, WindowsDirectory())
                        : std::string();
  // An unknown component gives an empty text and 0. The result is the full length, even when the
  // buffer took less.
  return nx::CopyText(dir, buffer, size);
}

int NXAPI NXGetFileCount(LPCSTR component) {
  nx::Component* found = nx::FindComponent(component);
  return found != nullptr ? static_cast<int>(found->files.size()) : 0;
}

int NXAPI NXGetFileName(LPCSTR component, LPSTR buffer, int size, int index) {
  nx::Component* found = nx::FindComponent(component);
  // The index counts from 1, so index 3 reads files[2]. An empty entry is reported like an index
  // out of range: empty buffer and 0.
  if (found == nullptr || index < 1 || static_cast<size_t>(index) > found->files.size() ||
      found->files[static_cast<size_t>(index) - 1].empty()) {
    nx::CopyText("", buffer, size);
    return 0;
  }
  nx::CopyText(found->files[static_cast<size_t>(index) - 1], buffer, size);
  return NX_SELECTED;
}

int NXAPI NXGetConfigNames(LPCSTR, LPSTR buffer, int size, LPCSTR cfgPath) {
  std::string text, why;
  // Parsed into a local configuration, so asking for names leaves the engine's own configuration
  // and selections alone.
  nx::SetupConfig config;
  if (nx::ReadWholeFile(cfgPath, text)) nx::ParseSetupConfig(text, config, why);
  return nx::CopyNameList(config.names, buffer, size);
}

int NXAPI NXGetSectionLines(LPCSTR section, LPCSTR, LPCSTR, LPSTR buffer, int size, LPCSTR infPath) {
  std::string text;
  std::vector<std::string> lines;
  // With a null section or an unreadable file the list stays empty, and CopyNameList still
  // terminates the buffer.
  if (section != nullptr && nx::ReadWholeFile(infPath, text)) lines = nx::SectionLines(text, section);
  return nx::CopyNameList(lines, buffer, size);
}

int NXAPI NXGetField(LPCSTR line, int number, LPSTR buffer, int size) {
  return nx::CopyText(line != nullptr ? nx::LineField(line, number) : std::string(), buffer, size);
}

int NXAPI NXGetSharedDir(LPSTR buffer, int size) {
  const std::string& dir = nx::Engine().config.sharedDir;
  nx::CopyText(dir, buffer, size);
  // The text is copied in any case; the result says only whether it names an existing directory. A
  // plain file of that name gives 0.
  DWORD attributes = dir.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(dir.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

}  // extern "C"
