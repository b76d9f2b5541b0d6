// Status displays, personalisation, program groups and the records of what
// was installed: each is a line of the engine's log; groups and items are
// also written to the group file.
#include <stdio.h>

#include <string>

#include "nx/engine_state.h"
#include "nx/nx.h"
#include "setupkit/response_file.h"

namespace {

// A null argument becomes an empty field, so the bars in a log line keep their number and each
// field its place.
std::string Text(LPCSTR text) { return text != nullptr ? text : ""; }

void AppendToGroupFile(const std::string& line) {
  const std::string& path = nx::Engine().groupFile;
  // Empty until NXCreateGroup has made a file, and again after it failed to; items are then found
  // in the log alone.
  if (path.empty()) return;
  HFILE file = _lopen(path.c_str(), OF_WRITE);
  if (file == HFILE_ERROR) return;
  // Origin 2 is the end of the file. A newly opened file is positioned at its start, where the
  // write would overwrite the group's title.
  _llseek(file, 0, 2);
  std::string text = line + "\r\n";
  _lwrite(file, text.data(), static_cast<UINT>(text.size()));
  _lclose(file);
}

}  // namespace

extern "C" {

void NXAPI NXShowStatus(HWND, LPCSTR statusKey, int) {
  nx::Log("STATUS " + Text(statusKey));
  // The log gets each status, but the readable text is printed only when a person answers at the
  // terminal.
  if (!setupkit::AnswersFromTerminal()) return;
  static const struct {
    const char* key;
    const char* text;
  } kStatus[] = {{"READCFG", "Reading the configuration"},   {"PREPARINGCOPY", "Preparing to copy"},
                 {"UPDATING", "Personalising the application"}, {"INIS", "Writing the settings"},
                 {"ADDINGFONTS", "Adding the fonts"},         {"ADDINGPM", "Creating the program group"}};
  // A key that is not in the table prints nothing.
  for (const auto& status : kStatus) {
    if (Text(statusKey) == status.key) fprintf(stderr, "setup: %s...\n", status.text);
  }
}

void NXAPI NXHideStatus(void) { nx::Log("STATUS HIDE"); }

void NXAPI NXPersonalize(LPCSTR applicationPath, LPCSTR userName, LPCSTR organisation) {
  // Only a record: the application's file is not opened or changed.
  nx::Log("PERSONALIZE " + Text(applicationPath) + "|" + Text(userName) + "|" + Text(organisation));
}

void NXAPI NXRecordIniEntry(LPCSTR component, LPCSTR section, LPCSTR key, LPCSTR iniFile) {
  nx::Log("INI " + Text(component) + "|" + Text(section) + "|" + Text(key) + "|" + Text(iniFile));
}

void NXAPI NXRecordDirectory(LPCSTR directory, LPCSTR component) {
  nx::Log("DIRECTORY " + Text(directory) + "|" + Text(component));
}

void NXAPI NXCreateGroup(LPCSTR title, LPCSTR groupFile) {
  nx::EngineState& engine = nx::Engine();
  nx::Log("GROUP " + Text(title) + "|" + Text(groupFile));
  engine.groupFile = Text(groupFile);
  // Item numbers start again with each group.
  engine.groupItems = 0;
  // _lcreat empties an existing file, so a group made again does not keep its old items.
  HFILE file = engine.groupFile.empty() ? HFILE_ERROR : _lcreat(engine.groupFile.c_str(), 0);
  if (file == HFILE_ERROR) {
    // Forgetting the path makes AppendToGroupFile skip the items that follow.
    engine.groupFile.clear();
    return;
  }
  std::string text = "[Group]\r\nTitle=" + Text(title) + "\r\n";
  _lwrite(file, text.data(), static_cast<UINT>(text.size()));
  _lclose(file);
}

void NXAPI NXAssignGroup(LPCSTR title, LPCSTR component) {
  nx::Log("ASSIGN " + Text(title) + "|" + Text(component));
}

void NXAPI NXPrepareItem(LPCSTR title) {
  nx::Engine().preparedItem = Text(title);
  nx::Log("PREPARE " + Text(title));
}

void NXAPI NXCreateItem(LPCSTR command, LPCSTR title, LPCSTR iconPath, int flag) {
  nx::EngineState& engine = nx::Engine();
  std::string fields = Text(command) + "|" + Text(title) + "|" + Text(iconPath) + "|" + std::to_string(flag);
  nx::Log("ITEM " + fields);
  // The number is raised before use, so the first item is written as
  // Item1=command|title|icon|flag. It is raised even when there is no group file to write to.
  AppendToGroupFile("Item" + std::to_string(++engine.groupItems) + "=" + fields);
}

void NXAPI NXInstallDone(void) { nx::Log("INSTALLDONE"); }

void NXAPI NXInstallEnd(void) { nx::Log("INSTALLEND"); }

}  // extern "C"
