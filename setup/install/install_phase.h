// One install attempt after the dialogs: the shared directory, the file
// list, the disk-space check, the copy, personalisation, the application's
// settings and file types, fonts, the program group, the document class
// and the translator list; and the records of component directories made
// afterwards.
#pragma once

#include <string>

namespace setup {

constexpr int INSTALL_DONE = 700;
constexpr int INSTALL_GO_BACK = 8200;
constexpr int INSTALL_QUIT = 600;  // EXIT at the disk-space dialog

// INSTALL_DONE, INSTALL_GO_BACK or INSTALL_QUIT; a cancelled or aborted
// copy ends the setup through ErrorExit.
int RunInstallPhase(int chosenType);

void InstallFonts();
void CreateProgramGroup();
void RegisterDocumentTypes(const char* applicationPath);
// Records a directory and each of its ancestors below the drive or share
// root with the engine; empty and root directories record nothing.
void RegisterComponentDirs(const char* directory, const char* component);

// The install phase's state that the flow also reads.
struct InstallState {
  std::string windowsDir;   // with a trailing backslash
  std::string sharedDir;
  bool sharedDirCreated = false;
  std::string applicationDir;  // when APPLICATION is selected
};
InstallState& Install();

// The application's executable in a directory (string 5 joined to it).
std::string ApplicationPath(const std::string& directory);
// A component's destination directory from the engine.
std::string DestDir(const char* component);
bool IsSelected(const char* component);

}  // namespace setup
