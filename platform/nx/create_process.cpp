// CreateProcessA: recorded in the engine's log, nothing started.
#include "nx/create_process.h"

#include <stdint.h>

#include <string>

#include "nx/engine_state.h"

namespace {

// The program a command line names: its first word, or the quoted text.
std::string ProgramOf(const std::string& commandLine) {
  // Leading blanks are skipped, and a line of blanks alone names no program.
  size_t start = commandLine.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  if (commandLine[start] == '"') {
    size_t end = commandLine.find('"', start + 1);
    // For "C:\APP\RUN.EXE" /s this gives C:\APP\RUN.EXE without its quotes. When the closing quote
    // is missing, the rest of the line is taken.
    return commandLine.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  }
  size_t end = commandLine.find_first_of(" \t", start);
  return commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A handle the caller closes with CloseHandle: the program file, open.
HANDLE OpenHandle(const std::string& program) {
  HFILE file = _lopen(program.c_str(), OF_READ);
  return file == HFILE_ERROR ? nullptr : reinterpret_cast<HANDLE>(static_cast<intptr_t>(file));
}

}  // namespace

extern "C" {

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                    DWORD, void*, LPCSTR, STARTUPINFOA* startup, PROCESS_INFORMATION* information) {
  std::string application = applicationName != nullptr ? applicationName : "";
  std::string line = commandLine != nullptr ? commandLine : "";
  // The command line is searched for a program only when no application name is given.
  std::string program = !application.empty() ? application : ProgramOf(line);
  if (startup == nullptr || startup->cb != sizeof(STARTUPINFOA) || information == nullptr || program.empty())
    return FALSE;
  OFSTRUCT info;
  // OF_EXIST only tests for the file and leaves nothing open.
  if (OpenFile(program.c_str(), &info, OF_EXIST) == HFILE_ERROR) return FALSE;
  // The file is opened twice so that the caller can close the process and thread handles
  // independently.
  HANDLE process = OpenHandle(program);
  HANDLE thread = OpenHandle(program);
  if (process == nullptr || thread == nullptr) {
    // One open may have succeeded where the other failed, and it must not leak.
    if (process != nullptr) CloseHandle(process);
    if (thread != nullptr) CloseHandle(thread);
    return FALSE;
  }
  // Logged only once both handles are open, so a failed call leaves no RUN line.
  nx::Log("RUN " + application + "|" + line);
  information->hProcess = process;
  information->hThread = thread;
  information->dwProcessId = 0x1000;
  information->dwThreadId = 0x1004;
  return TRUE;
}

}  // extern "C"
