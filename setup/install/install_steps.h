// Pieces the install phase shares between its files.
#pragma once

#include <string>

namespace setup {

// installres strings of the install phase.
constexpr unsigned IDS_APP_EXE = 5;
constexpr unsigned IDS_GROUP_FILE = 8;
constexpr unsigned IDS_GROUP_TITLE = 9;
constexpr unsigned IDS_README_FILE = 13;
constexpr unsigned IDS_README_TITLE = 14;
constexpr unsigned IDS_DOC_DESCRIPTION = 19;
constexpr unsigned IDS_HELP_VIEWER = 1063;
constexpr unsigned IDS_HELP_TITLE = 1064;
constexpr unsigned IDS_HELP_FILE = 1065;

std::string SetupString(unsigned id);
// An engine status display with the wait cursor, and its end with the
// arrow.
void ShowStatus(const char* key);
void HideStatus();
void WaitCursor();
void ArrowCursor();
// A command-line word for a path: quoted, so that spaces stay in it.
std::string Quoted(const std::string& path);

// The settings of the application in VARNOK.INI and its document types in
// WIN.INI.
void WriteApplicationSettings();

}  // namespace setup
