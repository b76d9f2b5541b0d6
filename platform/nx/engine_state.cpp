// The engine's state, its log file and the helpers its calls share.
#include "nx/engine_state.h"

#include <ctype.h>
#include <string.h>

#include "module/module.h"

namespace nx {

EngineState& Engine() {
  // Held by a pointer that is not deleted, so references stay usable while other static objects
  // are destroyed.
  static EngineState* state = new EngineState;  // used until exit
  return *state;
}

void Log(const std::string& line) {
  EngineState& engine = Engine();
  // Stored before the file is tried, because OpenLog writes out everything in logLines and must
  // find this line there.
  engine.logLines.push_back(line);
  // The log's folder is often the shared directory the setup makes after
  // the configuration is read: the file opens once it can, with every line
  // that waited.
  if (engine.log == HFILE_ERROR && engine.configured) {
    OpenLog(engine.config.logName);
    // When the file opened, OpenLog has already written this line with the waiting ones; going on
    // would write it twice.
    return;
  }
  if (engine.log != HFILE_ERROR) {
    std::string text = line + "\r\n";
    _lwrite(engine.log, text.data(), static_cast<UINT>(text.size()));
  }
}

void OpenLog(const std::string& windowsPath) {
  EngineState& engine = Engine();
  if (engine.log != HFILE_ERROR || windowsPath.empty()) return;
  // An existing log is opened first and extended, since _lcreat would empty it.
  HFILE log = _lopen(windowsPath.c_str(), OF_WRITE);
  if (log != HFILE_ERROR) {
    _llseek(log, 0, 2);
  } else {
    log = _lcreat(windowsPath.c_str(), 0);
  }
  if (log == HFILE_ERROR) return;  // the lines stay in memory
  engine.log = log;
  engine.logPath = windowsPath;
  for (const std::string& line : engine.logLines) {
    std::string text = line + "\r\n";
    _lwrite(log, text.data(), static_cast<UINT>(text.size()));
  }
}

void CloseLog() {
  EngineState& engine = Engine();
  if (engine.log != HFILE_ERROR) _lclose(engine.log);
  engine.log = HFILE_ERROR;
}

Component* FindComponent(const char* name) {
  if (name == nullptr) return nullptr;
  for (Component& component : Engine().config.components) {
    // Only the caller's name is raised to upper case, so a configured name must be stored in upper
    // case to be found.
    if (component.name.size() != strlen(name)) continue;
    bool same = true;
    for (size_t i = 0; i < component.name.size() && same; ++i)
      same = toupper(static_cast<unsigned char>(name[i])) == static_cast<unsigned char>(component.name[i]);
    if (same) return &component;
  }
  return nullptr;
}

bool ReadWholeFile(const char* path, std::string& text) {
  text.clear();
  if (path == nullptr) return false;
  HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return false;
  char buffer[8192];
  for (;;) {
    UINT got = _lread(file, buffer, sizeof buffer);
    // _lread reports an error as -1, which is the largest value in an unsigned UINT.
    if (got == static_cast<UINT>(-1)) {
      _lclose(file);
      return false;
    }
    if (got == 0) break;
    text.append(buffer, got);
    // The limit is 16 times 1,048,576, or 16,777,216 bytes. On this and on a read error, text
    // keeps what was read so far, so callers must check the result.
    if (text.size() > (16u << 20)) {  // no setup file is this large
      _lclose(file);
      return false;
    }
  }
  _lclose(file);
  return true;
}

int CopyText(const std::string& text, char* buffer, int size) {
  if (buffer != nullptr && size > 0) {
    // For "Hello, world" and size 6 this copies 5 characters, adds the terminator and returns 12;
    // a result of size or more tells the caller the text was cut.
    size_t n = text.size() < static_cast<size_t>(size) - 1 ? text.size() : static_cast<size_t>(size) - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace nx

extern "C" {

int StandInEngineLogCount(void) { return static_cast<int>(nx::Engine().logLines.size()); }

const char* StandInEngineLogFile(void) { return nx::Engine().logPath.c_str(); }

const char* StandInEngineLogLine(int index) {
  const auto& lines = nx::Engine().logLines;
  // The pointer returned below stays valid only until the next line is logged or the engine is
  // reset.
  if (index < 0 || static_cast<size_t>(index) >= lines.size()) return nullptr;
  return lines[static_cast<size_t>(index)].c_str();
}

void StandInResetEngine(void) {
  nx::EngineState& engine = nx::Engine();
  // The file and the library are released first, because the assignment below overwrites their
  // handles.
  nx::CloseLog();
  if (engine.resources != nullptr) FreeLibrary(engine.resources);
  engine = nx::EngineState{};
}

}  // extern "C"
