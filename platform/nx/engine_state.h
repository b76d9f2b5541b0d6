// The engine's state between calls and its log.
#pragma once

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "nx/setup_config.h"

namespace nx {

struct EngineState {
  bool configured = false;
  SetupConfig config;
  HMODULE resources = nullptr;
  HFILE log = HFILE_ERROR;
  std::string logPath;  // the log file's Windows path once it has opened
  std::vector<std::string> logLines;  // everything logged, also without a file
  std::string groupFile;
  int groupItems = 0;
  std::string preparedItem;
};

EngineState& Engine();

// One line of the log ("WORD field|field"); written at once when the log
// file is open, kept for it otherwise.
void Log(const std::string& line);
// Opens the log file named by LOGNAME (appending) and writes what waited.
void OpenLog(const std::string& windowsPath);
void CloseLog();

// A component of the configuration by name (case-blind); nullptr if none.
Component* FindComponent(const char* name);

// Reads a whole file named by a Windows path; false when it cannot.
bool ReadWholeFile(const char* path, std::string& text);

// Copies text into a caller's buffer of `size` bytes, cut to fit; the
// length of the whole text.
int CopyText(const std::string& text, char* buffer, int size);

}  // namespace nx

extern "C" {
/* Test view of the engine's log lines, oldest first, and a reset of the
   engine between tests. */
int StandInEngineLogCount(void);
/* The Windows path of the log file the engine wrote to, "" when none has
   opened (its folder was never made); it stays known after NXTerminate. */
const char* StandInEngineLogFile(void);
const char* StandInEngineLogLine(int index);
void StandInResetEngine(void);
}
