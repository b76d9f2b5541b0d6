// The program group with the application, read-me and help items, and the
// document class in the registry.
#include "flow/registry_library.h"
#include "flow/setup_state.h"
#include "install/install_phase.h"
#include "install/install_steps.h"
#include "install/join_path.h"
#include "install/settings_stage.h"
#include "nx/nx.h"
#include "setupkit/dialog_calls.h"
#include "setupkit/setupkit.h"

namespace setup {
namespace {

// Sets a key's value (REG_SZ) and closes it; false when it cannot be made.
bool WriteKey(HKEY parent, const std::string& subKey, const std::string& value) {
  const RegistryLibrary& registry = Registry();
  HKEY key = nullptr;
  if (registry.module == nullptr || registry.createKey(parent, subKey.c_str(), &key) != ERROR_SUCCESS) return false;
  LONG set = registry.setValue(key, nullptr, REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
  registry.closeKey(key);
  return set == ERROR_SUCCESS;
}

// The dialogs stay silent about the registry; the summary says what was
// not written and why.
void ReportRegistryNotWritten() {
  const RegistryLibrary& registry = Registry();
  std::string why = registry.problem != nullptr ? registry.problem() : "";
  State().report.problems.push_back("registry settings not written" + (why.empty() ? "" : ": " + why));
}

bool WriteDocumentKeys(const char* applicationPath, const std::string& className, const std::string& description) {
  // The first key that cannot be made ends the entries; those before stay.
  if (!WriteKey(HKEY_CLASSES_ROOT, className, description)) return false;
  if (!WriteKey(HKEY_CLASSES_ROOT, ".vdd", className)) return false;
  if (!WriteKey(HKEY_CLASSES_ROOT, ".vdt", className)) return false;
  // The path and the document are quoted: a space in either stays in it.
  return WriteKey(HKEY_CLASSES_ROOT, className + "\\shell\\open\\command", Quoted(applicationPath) + " \"%1\"");
}

}  // namespace

void RegisterDocumentTypes(const char* applicationPath) {
  std::string className = SetupString(IDS_GROUP_TITLE);
  std::string description = SetupString(IDS_DOC_DESCRIPTION);
  if (className.empty() || description.empty()) {
    SettingsFileWritten(kRegistryFile);  // nothing to write there
    return;
  }
  bool written = WriteDocumentKeys(applicationPath, className, description);
  // One flush writes the registry file once, whatever number of keys.
  const RegistryLibrary& registry = Registry();
  if (registry.module != nullptr && registry.flushKey(HKEY_CLASSES_ROOT) != ERROR_SUCCESS) written = false;
  if (!written) {
    ReportRegistryNotWritten();
    return;
  }
  SettingsFileWritten(kRegistryFile);
}

void CreateProgramGroup() {
  bool application = IsSelected("APPLICATION");
  bool help = IsSelected("HELP");
  if (!application && !help) return;
  InstallState& install = Install();
  ShowStatus("ADDINGPM");
  HWND programManager = FindWindowA("Progman", nullptr);
  if (programManager != nullptr) {
    ShowWindow(programManager, SW_MINIMIZE);
    ShowWindow(programManager, SW_HIDE);
  }
  std::string groupFile = JoinPath(install.windowsDir, SetupString(IDS_GROUP_FILE));
  std::string title = SetupString(IDS_GROUP_TITLE);
  NXCreateGroup(title.c_str(), groupFile.c_str());
  NXAssignGroup(title.c_str(), "APPLICATION");
  std::string applicationPath;
  if (application) {
    applicationPath = ApplicationPath(install.applicationDir);
    NXPrepareItem(title.c_str());
    NXCreateItem(applicationPath.c_str(), title.c_str(), applicationPath.c_str(), 0);
    std::string readmeTitle = SetupString(IDS_README_TITLE);
    std::string readme = JoinPath(install.applicationDir, SetupString(IDS_README_FILE));
    NXPrepareItem(readmeTitle.c_str());
    NXCreateItem(readme.c_str(), readmeTitle.c_str(), "", 0);
  }
  if (help) {
    // Without the application the help file is in the help component's
    // own directory.
    std::string helpDir = application ? install.applicationDir : DestDir("HELP");
    std::string helpFile = JoinPath(helpDir, SetupString(IDS_HELP_FILE));
    if (helpFile.find(' ') != std::string::npos) helpFile = Quoted(helpFile);
    std::string command = SetupString(IDS_HELP_VIEWER) + " " + helpFile;
    std::string helpTitle = SetupString(IDS_HELP_TITLE);
    NXPrepareItem(helpTitle.c_str());
    NXCreateItem(command.c_str(), helpTitle.c_str(), "", 1);
  }
  HideStatus();
  if (programManager != nullptr) ShowWindow(programManager, SW_RESTORE);
  if (application) RegisterDocumentTypes(applicationPath.c_str());
}

}  // namespace setup
