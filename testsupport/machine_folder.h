// A Windows machine in a test's own temporary folder: the drives' folders
// made, the machine root set for the length of the test, and the setup's
// dialog answers written as a response file. Header only: a test using it
// links the machine and toolkit stand-ins (winmachine, winsetupkit).
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "setupkit/response_file.h"
#include "testsupport/temp_dir.h"

namespace testsupport {

class MachineFolder {
 public:
  // `folders` below the root, parents first ("c", "c/WINDOWS", ...).
  explicit MachineFolder(std::initializer_list<const char*> folders) {
    for (const char* folder : folders) mkdir(root_.File(folder).c_str(), 0777);
    StandInSetMachineRoot(root_.path().c_str());
  }
  ~MachineFolder() {
    StandInSetResponseFile(nullptr);
    StandInSetMachineRoot(nullptr);
  }
  MachineFolder(const MachineFolder&) = delete;
  MachineFolder& operator=(const MachineFolder&) = delete;

  const std::string& path() const { return root_.path(); }
  // The host path of a file below the root ("c/WINDOWS/WIN.INI").
  std::string File(const std::string& name) const { return root_.File(name); }
  // The dialogs' answers, one line per dialog, read from the first line.
  bool Responses(const std::string& lines) {
    if (!WriteFileBytes(root_.File("responses.txt"), std::vector<uint8_t>(lines.begin(), lines.end())))
      return false;
    StandInSetResponseFile(root_.File("responses.txt").c_str());
    return true;
  }

 private:
  TempDir root_;
};

}  // namespace testsupport
