// The install phase's own pieces: paths, the component directories it
// records, the tables it writes and the document class.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/registry_library.h"
#include "install/install_phase.h"
#include "install/join_path.h"
#include "install/settings_tables.h"
#include "nx/engine_state.h"
#include "testsupport/machine_folder.h"
#include "testsupport/temp_dir.h"

namespace setup {
namespace {

TEST(JoinPath, OneBackslashBetween) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {
      {"", "A.TXT", "A.TXT"},           {"C:\\APP", "", "C:\\APP"},
      {"C:\\APP", "A.TXT", "C:\\APP\\A.TXT"}, {"C:\\", "A.TXT", "C:\\A.TXT"},
      {"C:\\APP\\", "SUB\\A.TXT", "C:\\APP\\SUB\\A.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath(std::string(c.directory), std::string(c.name)), c.joined);
  char small[8];
  EXPECT_FALSE(JoinPath("C:\\APP", "LONGNAME.TXT", small, sizeof small));
  EXPECT_STREQ(small, "C:\\APP\\");
}

std::vector<std::string> Recorded(const char* directory) {
  StandInResetEngine();
  RegisterComponentDirs(directory, "APPLICATION");
  std::vector<std::string> lines;
  for (int i = 0; i < StandInEngineLogCount(); ++i) lines.push_back(StandInEngineLogLine(i));
  return lines;
}

TEST(RegisterComponentDirs, AncestorsDownToTheRootOnly) {
  struct Case {
    const char* directory;
    std::vector<std::string> recorded;
  } cases[] = {
      {"C:\\APP\\SUB\\", {"DIRECTORY C:\\APP\\SUB|APPLICATION", "DIRECTORY C:\\APP|APPLICATION"}},
      {"C:\\APP\\SUB", {"DIRECTORY C:\\APP|APPLICATION"}},
      {"C:\\APP", {}},
      {"C:\\", {}},
      {"\\", {}},
      {"", {}},
      {"\\\\SERVER\\SHARE\\APP\\SUB\\", {"DIRECTORY \\\\SERVER\\SHARE\\APP\\SUB|APPLICATION",
                                         "DIRECTORY \\\\SERVER\\SHARE\\APP|APPLICATION"}},
      {"\\\\SERVER\\SHARE\\", {}},
      {"\\\\SERVER", {}},
      {"\\APP\\SUB\\", {"DIRECTORY \\APP\\SUB|APPLICATION", "DIRECTORY \\APP|APPLICATION"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Recorded(c.directory), c.recorded) << c.directory;
  StandInResetEngine();
}

TEST(SettingsTables, WhatTheInstallWrites) {
  EXPECT_STREQ(ApplicationIniDefaults[0].key, "Offscreen");
  EXPECT_STREQ(ApplicationIniDefaults[13].key, "ConstraintAngle");
  EXPECT_STREQ(ApplicationIniDefaults[13].value, "45");
  EXPECT_STREQ(ApplicationIniDefaults[27].key, "NumColors");
  EXPECT_STREQ(ApplicationIniDefaults[27].value, "168");
  EXPECT_STREQ(ApplicationIniDefaults[36].key, "Palette256Cols");
  // Latin-1 bytes, not UTF-8.
  EXPECT_EQ(std::string(DictionaryIniKeys[0].key), std::string("Standardw\xF6rterbuch"));
  EXPECT_EQ(std::string(DictionaryIniKeys[0].key).size(), 18u);
  EXPECT_STREQ(DictionaryIniKeys[3].value, "DEUTSCH.CHY");
  EXPECT_STREQ(TrueTypeFontTable[0].fotFile, "TT0037M_.FOT");
  EXPECT_STREQ(TrueTypeFontTable[26].ttfFile, "TT9025Z_.TTF");
  EXPECT_STREQ(TrueTypeFontTable[12].fontsKey, "Futura Bold Condensed Italic BT (TrueType)");
}

TEST(RegisterDocumentTypes, QuotedOpenCommand) {
  testsupport::MachineFolder root({"c", "c/WINDOWS"});
  StandInResetEngine();
  ASSERT_EQ(LoadRegistryLibrary(), 1);
  RegisterDocumentTypes("C:\\Program Files\\DORVEL\\DORVELD.EXE");
  FreeRegistryLibrary();
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(root.File("REGISTRY.REG"));
  std::string registry(bytes.begin(), bytes.end());
  EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\VarnokDorvel 2.0\\shell\\open\\command]\r\n"
                          "@=\"\\\"C:\\\\Program Files\\\\DORVEL\\\\DORVELD.EXE\\\" \\\"%1\\\"\""),
            std::string::npos)
      << registry;
  StandInResetEngine();
}

}  // namespace
}  // namespace setup
