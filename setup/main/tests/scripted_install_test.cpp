// Whole installs of the demonstration distribution (made at test time with
// mscompress) into a machine folder, each driven by a response file: the
// installed files and their dates, the settings read back by Python's
// configparser, the registry file, AUTOEXEC.BAT, the engine's log, the
// dialogs and message boxes shown and how the setup ended.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filelist/file_list.h"
#include "flow/process_end.h"
#include "flow/registry_library.h"
#include "flow/setup_flow.h"
#include "flow/setup_state.h"
#include "flow/summary.h"
#include "machine/machine.h"
#include "module/module.h"
#include "nx/engine_state.h"
#include "progress/progress_window.h"
#include "setupkit/response_file.h"
#include "setupkit/dialog_calls.h"
#include "setupkit/setupkit.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace setup {
namespace {

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::RunTool;
using testsupport::WriteFileBytes;

struct Ended {
  int status;
};

[[noreturn]] void ThrowEnd(int status) { throw Ended{status}; }

// The checkout: from the test's environment, else from where this file was
// compiled.
std::string SourceDir() {
  const char* dir = getenv("SOURCE_DIR");
  if (dir != nullptr && *dir != '\0') return dir;
  const std::string here = __FILE__;
  const size_t at = here.rfind("/setup/main/tests/");
  return at == std::string::npos ? "." : here.substr(0, at);
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

using IniFile = std::map<std::string, std::map<std::string, std::string>>;

class ScriptedInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_TOOL("mscompress");
    SKIP_WITHOUT_TOOL("python3");
    ASSERT_FALSE(root_.path().empty());
    testsupport::ToolRun made = RunTool({"sh", SourceDir() + "/setup/demo/make_demo.sh", root_.path()});
    ASSERT_TRUE(made.ok()) << made.errors;
    StandInEchoMessageBoxes(FALSE);
  }

  void TearDown() override {
    Reset();
    SetProcessEndHook(nullptr);
    StandInSetResponseFile(nullptr);
    StandInSetProgramPath(nullptr);
    StandInSetDiskFreeSpace('C', -1, 512);
    StandInSetVersion(WINDOWS_95_VERSION);
    StandInSetMachineRoot(nullptr);
  }

  // Everything the last run left in the stand-ins and the program.
  void Reset() {
    if (StatusWindow() != nullptr) DestroyStatusWindow();
    FreeCopyLists();
    FreeRegistryLibrary();
    StandInResetEngine();
    StandInResetToolkit();
    StandInClearMessageQueue();
    StandInClearMessageBoxes();
    StandInClearFontResources();
    State() = SetupState{};
  }

  // Runs the setup in this process with the responses; how it ended: the
  // status WinMain returned, or the one it ended the process with.
  int Run(const std::string& responses) {
    Reset();
    EXPECT_TRUE(WriteFileBytes(root_.File("responses.txt"), {responses.begin(), responses.end()}));
    StandInSetMachineRoot(root_.path().c_str());
    StandInSetResponseFile(root_.File("responses.txt").c_str());
    StandInSetProgramPath("D:\\DIST\\SETUP.EXE");
    SetProcessEndHook(ThrowEnd);
    try {
      return WinMain(GetModuleHandleA(nullptr), nullptr, "D:\\DIST", 1);
    } catch (const Ended& end) {
      return end.status;
    }
  }

  std::string Host(const std::string& name) const { return root_.File(name); }
  std::string Read(const std::string& name) const { return Text(ReadFileBytes(Host(name))); }
  bool Exists(const std::string& name) const { return FileExists(Host(name)); }
  std::string Demo(const std::string& name) const {
    return Text(ReadFileBytes(SourceDir() + "/setup/demo/files/" + name));
  }

  // An INI file as Python's configparser reads it (Latin-1, no
  // interpolation, keys as written).
  IniFile ReadIni(const std::string& name) const {
    std::string out = root_.File("ini.txt");
    std::string script =
        "import configparser, sys\n"
        "p = configparser.ConfigParser(interpolation=None, strict=False)\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1], encoding='latin-1')\n"
        "with open(sys.argv[2], 'w', encoding='latin-1', newline='') as f:\n"
        "    for s in p.sections():\n"
        "        for k, v in p.items(s):\n"
        "            f.write(s + '\\t' + k + '\\t' + v + '\\n')\n";
    testsupport::ToolRun run = RunTool({"python3", "-c", script, Host(name), out});
    EXPECT_TRUE(run.ok()) << run.errors;
    IniFile ini;
    std::string text = Text(ReadFileBytes(out));
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      at = end == std::string::npos ? text.size() : end + 1;
      size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
      if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
      ini[line.substr(0, tab1)][line.substr(tab1 + 1, tab2 - tab1 - 1)] = line.substr(tab2 + 1);
    }
    return ini;
  }

  static std::vector<std::string> Log() {
    std::vector<std::string> lines;
    for (int i = 0; i < StandInEngineLogCount(); ++i) lines.push_back(StandInEngineLogLine(i));
    return lines;
  }
  static bool Logged(const std::string& line) {
    for (const std::string& logged : Log())
      if (logged == line) return true;
    return false;
  }
  static int CountLogged(const std::string& prefix) {
    int count = 0;
    for (const std::string& logged : Log()) count += logged.compare(0, prefix.size(), prefix) == 0;
    return count;
  }
  static std::vector<int> Dialogs() {
    std::vector<int> shown;
    for (int i = 0; i < StandInDialogsShownCount(); ++i) shown.push_back(StandInDialogShown(i));
    return shown;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    StandInMessageBox box;
    for (int i = 0; StandInGetMessageBox(i, &box); ++i) texts.push_back(box.text);
    return texts;
  }

  static time_t ModifiedAt(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
  }
  bool IsReadOnly(const std::string& name) const {
    struct stat info;
    return stat(Host(name).c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
  }

  testsupport::TempDir root_;
};

// 1995-03-14 19:00:00, the distribution's date and time of its files.
constexpr time_t kDistributionTime = 795207600;

const char kTypical[] =
    "TYPE 2\n"
    "1100 CONTINUE NameOut=Grace Hopper; OrgOut=Compilers Inc\n"
    "701 CONTINUE\n";

TEST_F(ScriptedInstall, TypicalInstallsEverythingThePartsDescribe) {
  ASSERT_EQ(Run(kTypical), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 701}));
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];

  // Expanded files, byte for byte; the appended file after its target.
  EXPECT_EQ(Read("c/DORVEL/DORVELD.EXE"), Demo("DORVELD.EXE"));
  EXPECT_EQ(Read("c/DORVEL/README.TXT"), Demo("README.TXT"));
  EXPECT_EQ(Read("c/DORVEL/DORVEL.INI"), Demo("DORVEL.IN") + Demo("SAMPLES.INI"));
  EXPECT_FALSE(Exists("c/DORVEL/DORVEL.IN"));
  EXPECT_EQ(Read("c/DORVEL/DORVEL.HLP"), Demo("DORVEL.HLP"));
  EXPECT_EQ(Read("c/DORVEL/QUENDRAL/QUENDRAL.DAT"), Demo("QUENDRAL.DAT"));
  EXPECT_EQ(Read("c/WINDOWS/SYSTEM/TT0037M_.TTF"),
            Text(ReadFileBytes("/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf")));
  // The compound-document files and the picture converter.
  EXPECT_EQ(Read("c/WINDOWS/SYSTEM/STORAGE.DLL"), Demo("STORAGE.DLL"));
  EXPECT_EQ(Read("c/WINDOWS/SYSTEM/COMPOBJ.DLL"), Demo("COMPOBJ.DLL"));
  EXPECT_EQ(Read("c/VARNOK/QUILMAR.DLL"), Demo("QUILMAR.DLL"));
  EXPECT_EQ(Read("c/VARNOK/WMFFILTER.G32"), Demo("WMFFILTER.G32"));
  EXPECT_EQ(Read("c/VARNOK/WORD6TRANS6.G32"), Demo("WORD6TRANS6.G32"));

  // Dates at 19:00; a SOURCE date leaves the file as it was made.
  EXPECT_EQ(ModifiedAt(Host("c/DORVEL/DORVELD.EXE")), kDistributionTime);
  EXPECT_EQ(ModifiedAt(Host("c/DORVEL/DORVEL.HLP")), kDistributionTime);
  EXPECT_NE(ModifiedAt(Host("c/DORVEL/DORVEL.INI")), kDistributionTime);
  EXPECT_TRUE(IsReadOnly("c/DORVEL/DORVELD.EXE"));
  EXPECT_FALSE(IsReadOnly("c/DORVEL/README.TXT"));

  IniFile varnok = ReadIni("c/WINDOWS/VARNOK.INI");
  EXPECT_EQ(varnok["Varnok"]["Varnok Directory"], "C:\\VARNOK");
  EXPECT_EQ(varnok["VarnokDorvel"].size(), 41u);
  EXPECT_EQ(varnok["VarnokDorvel"]["Offscreen"], "0");
  EXPECT_EQ(varnok["VarnokDorvel"]["ConstraintAngle"], "45");
  EXPECT_EQ(varnok["VarnokDorvel"]["Palette256Cols"], "16");
  EXPECT_EQ(varnok["VarnokDorvel"]["Standardw\xF6rterbuch"], "C:\\VARNOK\\DEUTSCH.MSP");
  EXPECT_EQ(varnok["VarnokDorvel"]["Trennungsw\xF6rterbuch"], "C:\\VARNOK\\DEUTSCH.CHY");

  IniFile win = ReadIni("c/WINDOWS/WIN.INI");
  EXPECT_EQ(win["Extensions"]["vdd"], "C:\\DORVEL\\DORVELD.EXE ^.VDD");
  EXPECT_EQ(win["Extensions"]["vgp"], "C:\\DORVEL\\DORVELD.EXE ^.VGP");
  EXPECT_EQ(win["fonts"].size(), 27u);
  EXPECT_EQ(win["fonts"]["Commercial Pi (TrueType)"], "TT9025Z_.FOT");
  // Only the two fonts the distribution carries are made and recorded.
  EXPECT_TRUE(Exists("c/WINDOWS/SYSTEM/TT0037M_.FOT"));
  EXPECT_TRUE(Exists("c/WINDOWS/SYSTEM/TT0055M_.FOT"));
  EXPECT_FALSE(Exists("c/WINDOWS/SYSTEM/TT0038M_.FOT"));
  EXPECT_EQ(CountLogged("INI APPLICATION|fonts|"), 2);
  EXPECT_TRUE(Logged("INI APPLICATION|fonts|Bodoni Bold (TrueType)|win.ini"));
  EXPECT_EQ(StandInFontResourceCount(), 2);

  std::string registry = Read("REGISTRY.REG");
  EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\VarnokDorvel 2.0]\r\n@=\"VarnokDorvel 2.0 Document\""),
            std::string::npos);
  EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\.vdd]\r\n@=\"VarnokDorvel 2.0\""), std::string::npos);
  EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\.vdt]\r\n@=\"VarnokDorvel 2.0\""), std::string::npos);
  EXPECT_NE(registry.find("@=\"\\\"C:\\\\DORVEL\\\\DORVELD.EXE\\\" \\\"%1\\\"\""), std::string::npos) << registry;

  EXPECT_NE(Read("c/AUTOEXEC.BAT").find("PATH=C:\\DORVEL\\QUENDRAL;C:\\WINDOWS;C:\\DOS\r\n"), std::string::npos);

  // The engine's records: personalisation, the group and its items, the
  // component directories without their drive roots.
  EXPECT_TRUE(Logged("PERSONALIZE C:\\DORVEL\\DORVELD.EXE|Grace Hopper|Compilers Inc"));
  EXPECT_TRUE(Logged("GROUP VarnokDorvel 2.0|C:\\WINDOWS\\DORVEL.GRP"));
  EXPECT_TRUE(Logged("ITEM C:\\DORVEL\\DORVELD.EXE|VarnokDorvel 2.0|C:\\DORVEL\\DORVELD.EXE|0"));
  EXPECT_TRUE(Logged("ITEM C:\\DORVEL\\readme.txt|Read Me||0"));
  EXPECT_TRUE(Logged("ITEM WINHELP.EXE C:\\DORVEL\\DORVEL.HLP|Dorvel Help||1"));
  EXPECT_TRUE(Exists("c/DORVEL/DORVEL.HLP"));  // the item's file is there
  // A directory without a trailing backslash records its ancestors.
  EXPECT_TRUE(Logged("DIRECTORY C:\\DORVEL|QUENDRL1"));
  EXPECT_FALSE(Logged("DIRECTORY C:\\DORVEL|HELP"));  // C:\DORVEL has no ancestor but the root
  EXPECT_FALSE(Logged("DIRECTORY C:\\DORVEL\\QUENDRAL|QUENDRL1"));
  EXPECT_FALSE(Logged("DIRECTORY C:|APPLICATION"));
  EXPECT_EQ(CountLogged("INI APPLICATION|VarnokDorvel|"), 4);
  EXPECT_EQ(CountLogged("RUN "), 0);
  EXPECT_TRUE(Exists("c/WINDOWS/DORVEL.GRP"));
  EXPECT_EQ(Log().back(), "TERMINATE");
}

TEST_F(ScriptedInstall, StartButtonRecordsTheApplicationQuoted) {
  // Program Manager, running, is put back as it was after the group.
  HWND programManager = StandInStartProgramManager(TRUE);
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\n701 BACK\n"), 0);
  EXPECT_TRUE(Logged("RUN C:\\DORVEL\\DORVELD.EXE|\"C:\\DORVEL\\DORVELD.EXE\""));
  EXPECT_EQ(StandInShowState(programManager), SW_RESTORE);
  StandInStartProgramManager(FALSE);

  // An application that does not start says so.
  ASSERT_EQ(chmod(Host("c/DORVEL/DORVELD.EXE").c_str(), 0644), 0);
  ASSERT_EQ(remove(Host("c/DORVEL/DORVELD.EXE").c_str()), 0);
  StandInClearMessageBoxes();
  EXPECT_FALSE(StartApplication("C:\\DORVEL"));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"VarnokInstaller is unable to run VarnokDorvel 2.0 at this time. \n"
                                               "Try again using the Program Manager."}));
}

TEST_F(ScriptedInstall, RegistryGivesThePersonalDefaultsByPlatform) {
  // Windows 95 (platform bit set) reads the Windows key that the demo
  // machine holds; NT 4 reads the NT key, which it lacks.
  ASSERT_EQ(Run("TYPE 3\n1100 CONTINUE\n701 CONTINUE\n"), 0);
  EXPECT_TRUE(Logged("PERSONALIZE C:\\DORVEL\\DORVELD.EXE|Ada Lovelace|Analytical Engines"));
  StandInSetVersion(0x05650004u);  // NT 4.0: platform bit clear, major 4
  ASSERT_EQ(Run("TYPE 3\n1100 CONTINUE NameOut=Nobody\n701 CONTINUE\n"), 0);
  EXPECT_TRUE(Logged("PERSONALIZE C:\\DORVEL\\DORVELD.EXE|Nobody|"));
}

TEST_F(ScriptedInstall, CustomWithoutApplicationHasNoPersonalDetailsAndTheHelpItemOnly) {
  // The help in a folder of its own, apart from the program's.
  std::string config = Read("d/DIST/SETUP.CFG");
  size_t at = config.find("Directory=%APPDIR%", config.find("[HELP]"));
  ASSERT_NE(at, std::string::npos);
  config.insert(at + strlen("Directory=%APPDIR%"), "\\HELP");
  ASSERT_TRUE(WriteFileBytes(Host("d/DIST/SETUP.CFG"), {config.begin(), config.end()}));
  ASSERT_EQ(Run("TYPE 4\nCUSTOM 0 APPLICATION=0; FONTS=0; FILTERS=0; QUENDRL1=0\n700 CONTINUE\n"), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{700}));
  EXPECT_TRUE(Exists("c/DORVEL/HELP/DORVEL.HLP"));
  EXPECT_FALSE(Exists("c/DORVEL/DORVELD.EXE"));
  EXPECT_FALSE(Exists("c/VARNOK/WMFFILTER.G32"));
  // The help item names the help component's own directory.
  EXPECT_TRUE(Logged("ITEM WINHELP.EXE C:\\DORVEL\\HELP\\DORVEL.HLP|Dorvel Help||1"));
  EXPECT_EQ(CountLogged("ITEM "), 1);
  EXPECT_EQ(CountLogged("PERSONALIZE"), 0);
  EXPECT_EQ(Read("REGISTRY.REG").find("HKEY_CLASSES_ROOT\\.vdd"), std::string::npos);
  // [Extensions] is written whether or not the application is installed;
  // the translator list goes all the same.
  EXPECT_EQ(ReadIni("c/WINDOWS/WIN.INI")["Extensions"]["vdd"], "C:\\DORVEL\\DORVELD.EXE ^.VDD");
  EXPECT_EQ(Read("c/AUTOEXEC.BAT").find("QUENDRAL"), std::string::npos);
}

TEST_F(ScriptedInstall, CustomWithApplicationLeavesOutWhatWasDropped) {
  ASSERT_EQ(Run("TYPE 4\nCUSTOM 0 HELP=0; FONTS=0\n1100 CONTINUE NameOut=Ada\n701 CONTINUE\n"), 0);
  EXPECT_TRUE(Exists("c/DORVEL/DORVELD.EXE"));
  EXPECT_FALSE(Exists("c/DORVEL/DORVEL.HLP"));
  EXPECT_FALSE(Exists("c/WINDOWS/SYSTEM/TT0037M_.TTF"));
  EXPECT_EQ(ReadIni("c/WINDOWS/WIN.INI").count("fonts"), 0u);
  EXPECT_EQ(CountLogged("ITEM WINHELP"), 0);
  EXPECT_EQ(CountLogged("ITEM "), 2);
}

TEST_F(ScriptedInstall, BackAndForthBetweenTheDialogs) {
  // Custom: BACK from the custom dialog to the type dialog; BACK from the
  // personal details to the custom dialog; an empty name is asked again.
  ASSERT_EQ(Run("TYPE 4\nCUSTOM 1\nTYPE 4\nCUSTOM 0\n1100 BACK\nCUSTOM 0\n"
                "1100 CONTINUE NameOut=\n1100 CONTINUE NameOut=Ada\n701 CONTINUE\n"),
            0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 1100, 1100, 701}));
  EXPECT_EQ(CountLogged("TYPE "), 2);
  EXPECT_EQ(CountLogged("CUSTOM "), 3);
  EXPECT_TRUE(Logged("PERSONALIZE C:\\DORVEL\\DORVELD.EXE|Ada|Analytical Engines"));

  // A type chosen directly: BACK goes to the type dialog, told the user
  // came back.
  ASSERT_EQ(Run("TYPE 2\n1100 BACK\nTYPE 3\n1100 REACTIVATE\n1100 CONTINUE\n701 CONTINUE\n"), 0);
  std::vector<std::string> types;
  for (const std::string& line : Log())
    if (line.compare(0, 5, "TYPE ") == 0) types.push_back(line.substr(0, 9));
  EXPECT_EQ(types, (std::vector<std::string>{"TYPE 2|0|", "TYPE 3|1|"}));
}

TEST_F(ScriptedInstall, QuitAtEachDialogEndsWithoutAFileCopied) {
  struct Case {
    const char* responses;
    std::vector<int> dialogs;
  } cases[] = {
      {"TYPE 6\n200 EXIT\n", {200}},
      {"TYPE 4\nCUSTOM 6\n200 EXIT\n", {200}},
      {"TYPE 2\n1100 EXIT\n200 EXIT\n", {1100, 200}},
      {"TYPE 2\n1100 CANCEL\n200 CONTINUE\n1100 CANCEL\n200 EXIT\n", {1100, 200, 1100, 200}},
      {"TYPE 6\n200 REACTIVATE\n200 CONTINUE\nTYPE 6\n200 EXIT\n", {200, 200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.responses);
    EXPECT_EQ(Run(c.responses), 0);
    EXPECT_EQ(Dialogs(), c.dialogs);
    EXPECT_FALSE(Exists("c/DORVEL"));
    EXPECT_FALSE(Exists("c/WINDOWS/VARNOK.INI"));
    EXPECT_EQ(Log().back(), "TERMINATE");
  }
}

TEST_F(ScriptedInstall, CancelDuringTheCopyAsksAndGoesOnOrEnds) {
  // No: the same file is copied and the install completes.
  ASSERT_EQ(Run(std::string("TYPE 2\n1100 CONTINUE NameOut=Ada\nSTATUS CANCEL at=README.TXT\nBOX NO\n701 CONTINUE\n")),
            0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Exit installation of VarnokDorvel 2.0?"}));
  EXPECT_EQ(Read("c/DORVEL/README.TXT"), Demo("README.TXT"));
  EXPECT_TRUE(Exists("c/DORVEL/DORVEL.HLP"));

  // Closing the window asks the same; Yes ends the setup through the
  // error exit, with the files after it not copied.
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\nSTATUS CLOSE at=README.TXT\nBOX YES\n400 CONTINUE\n"), 4);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Exit installation of VarnokDorvel 2.0?"}));
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 400}));

  // The setup run again over what the cancelled one left completes it.
  ASSERT_EQ(Run(kTypical), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 701}));
  EXPECT_EQ(Read("c/DORVEL/DORVEL.INI"), Demo("DORVEL.IN") + Demo("SAMPLES.INI"));
  EXPECT_EQ(Read("c/VARNOK/QUILMAR.DLL"), Demo("QUILMAR.DLL"));
}

TEST_F(ScriptedInstall, MissingFilesIgnoredOrVital) {
  // A missing help file, ignored: the rest is installed and the final
  // dialog says the install is not complete.
  ASSERT_EQ(remove(Host("d/DIST/DISK2/DORVEL.HL_").c_str()), 0);
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\nBOX IGNORE\n401 CONTINUE\n"), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 401}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Source file D:\\DIST\\DISK2\\DORVEL.HL_ is missing!"}));
  EXPECT_FALSE(Exists("c/DORVEL/DORVEL.HLP"));
  EXPECT_TRUE(Exists("c/VARNOK/QUILMAR.DLL"));

  // Retry looks again; then Ignore.
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\nBOX RETRY\nBOX IGNORE\n401 CONTINUE\n"), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Source file D:\\DIST\\DISK2\\DORVEL.HL_ is missing!",
                                               "Source file D:\\DIST\\DISK2\\DORVEL.HL_ is missing!"}));

  // Abort ends the setup through the error exit.
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\nBOX ABORT\n400 CONTINUE\n"), 4);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 400}));

  // A missing vital file stops the setup with OK only.
  ASSERT_EQ(remove(Host("d/DIST/DISK1/DORVELD.EX_").c_str()), 0);
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\n400 CONTINUE\n"), 4);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Required file D:\\DIST\\DISK1\\DORVELD.EX_ is missing!"}));
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 400}));
}

TEST_F(ScriptedInstall, LowDiskSpaceGoesBackOrQuits) {
  StandInSetDiskFreeSpace('C', 4096, 512);
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\n6300 BACK\nTYPE 2\n1100 CONTINUE\n6300 EXIT\n600 CONTINUE\n"), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 6300, 1100, 6300, 600}));
  EXPECT_FALSE(Exists("c/DORVEL/DORVELD.EXE"));
  EXPECT_FALSE(Exists("c/WINDOWS/VARNOK.INI"));
  EXPECT_EQ(CountLogged("INSTALLDONE"), 0);

  // CONTINUE copies all the same; a drive whose space cannot be read never
  // asks. The shared directory was made by the attempts above, which never
  // got to the settings: its key is written now that it is missing.
  ASSERT_TRUE(Exists("c/VARNOK"));
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\n6300 CONTINUE\n701 CONTINUE\n"), 0);
  EXPECT_TRUE(Exists("c/DORVEL/DORVELD.EXE"));
  EXPECT_EQ(ReadIni("c/WINDOWS/VARNOK.INI")["Varnok"]["Varnok Directory"], "C:\\VARNOK");
  StandInSetDiskFreeSpace('C', 0, 0);
  ASSERT_EQ(Run(kTypical), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 701}));
}

TEST_F(ScriptedInstall, SecondRunKeepsWhatTheOverwriteModesProtect) {
  ASSERT_EQ(Run(kTypical), 0);
  // The user's own changes: an INI setting, the NEVER file, a newer
  // README, and a read-only file the setup itself made.
  std::string varnok = Read("c/WINDOWS/VARNOK.INI");
  size_t hints = varnok.find("Hints=1");
  ASSERT_NE(hints, std::string::npos);
  varnok.replace(hints, 7, "Hints=0");
  size_t directory = varnok.find("Varnok Directory=C:\\VARNOK");
  ASSERT_NE(directory, std::string::npos);
  varnok.replace(directory, strlen("Varnok Directory=C:\\VARNOK"), "Varnok Directory=D:\\SHARED");
  ASSERT_TRUE(WriteFileBytes(Host("c/WINDOWS/VARNOK.INI"), {varnok.begin(), varnok.end()}));
  ASSERT_TRUE(WriteFileBytes(Host("c/DORVEL/DORVEL.INI"), {'m', 'i', 'n', 'e'}));
  ASSERT_TRUE(WriteFileBytes(Host("c/DORVEL/README.TXT"), {'n', 'e', 'w', 'e', 'r'}));
  ASSERT_TRUE(WriteFileBytes(Host("c/DORVEL/QUENDRAL/QUENDRAL.DAT"), {'o', 'l', 'd'}));
  // The host's translator list, which it rebuilds from what is installed.
  ASSERT_TRUE(WriteFileBytes(Host("c/VARNOK/ZEPHGRTR.L32"), {'l', 'i', 's', 't'}));

  ASSERT_EQ(Run(kTypical), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 701}));
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  // NEVER keeps the file (and nothing is appended to it); OLDER keeps a
  // newer file; ALWAYS replaces even the read-only program.
  EXPECT_EQ(Read("c/DORVEL/DORVEL.INI"), "mine");
  EXPECT_EQ(Read("c/DORVEL/README.TXT"), "newer");
  EXPECT_EQ(Read("c/DORVEL/QUENDRAL/QUENDRAL.DAT"), Demo("QUENDRAL.DAT"));
  EXPECT_EQ(Read("c/DORVEL/DORVELD.EXE"), Demo("DORVELD.EXE"));
  EXPECT_TRUE(IsReadOnly("c/DORVEL/DORVELD.EXE"));
  EXPECT_FALSE(Exists("c/VARNOK/ZEPHGRTR.L32"));
  IniFile settings = ReadIni("c/WINDOWS/VARNOK.INI");
  EXPECT_EQ(settings["VarnokDorvel"]["Hints"], "0");
  EXPECT_EQ(settings["Varnok"]["Varnok Directory"], "D:\\SHARED");  // the directory was there: kept
  // The fonts' resource files are there from the first run: still added
  // and recorded.
  EXPECT_EQ(CountLogged("INI APPLICATION|fonts|"), 2);
  EXPECT_EQ(StandInFontResourceCount(), 2);
}

TEST_F(ScriptedInstall, UnansweredDialogsKeepTheInstallsOutcome) {
  // A complete install whose final dialog has no answer ends as it went:
  // no "not complete" dialog, status 0.
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\n"), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 701}));
  EXPECT_EQ(Read("c/DORVEL/DORVELD.EXE"), Demo("DORVELD.EXE"));
  EXPECT_EQ(Log().back(), "TERMINATE");

  // A cancelled copy whose dialog 400 has no answer stays a cancelled copy.
  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\nSTATUS CANCEL at=README.TXT\nBOX YES\n"), 4);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 400}));

  // A dialog before the copy without an answer: the setup could not go on.
  ASSERT_EQ(Run("TYPE 2\n"), 2);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 400}));
}

TEST_F(ScriptedInstall, ARefusedFileNameLeavesTheInstallIncomplete) {
  // The help file's new name would climb out of its directory.
  std::string inf = Read("d/DIST/SETUP.INF");
  size_t line = inf.find("\"DORVEL.HLP\" = ");
  ASSERT_NE(line, std::string::npos);
  size_t fields = inf.find("OLDER,,,", line);
  ASSERT_NE(fields, std::string::npos);
  inf.insert(fields + strlen("OLDER,,,"), "..\\EVIL.HLP");
  ASSERT_TRUE(WriteFileBytes(Host("d/DIST/SETUP.INF"), {inf.begin(), inf.end()}));

  ASSERT_EQ(Run("TYPE 2\n1100 CONTINUE NameOut=Ada\n401 CONTINUE\n"), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 401}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("Invalid Entry:  Section HELP - Key \"DORVEL.HLP\" - File ", 0), 0u) << Boxes()[0];
  EXPECT_FALSE(Exists("c/DORVEL/DORVEL.HLP"));
  EXPECT_FALSE(Exists("c/EVIL.HLP"));
  EXPECT_TRUE(Exists("c/DORVEL/DORVELD.EXE"));
  std::string summary = SetupSummary(0);
  EXPECT_NE(summary.find("the installation is not complete"), std::string::npos) << summary;
  EXPECT_NE(summary.find("HELP \"DORVEL.HLP\" (a name in its entry would leave its directory)"), std::string::npos)
      << summary;
}

// The real program, as the README runs it.
TEST_F(ScriptedInstall, ProgramInstallsTheDemonstration) {
  std::string program = testsupport::BuildDir() + "/bin/setupmain";
  ASSERT_TRUE(FileExists(program));
  testsupport::ToolRun run = RunTool({program, "--machine", root_.path(), "--responses",
                                      SourceDir() + "/setup/demo/typical.txt", "D:\\DIST"},
                                     "", root_.File("summary.txt"));
  EXPECT_EQ(run.status, 0) << run.errors;
  // The summary: outcome, destination, files, the log on both sides.
  EXPECT_EQ(Read("summary.txt"), "setupmain: the installation is complete\n"
                                 "  destination: C:\\DORVEL\n"
                                 "  files installed: 12\n"
                                 "  files appended to installed files: 1\n"
                                 "  engine log: C:\\VARNOK\\SETUP.LOG, " + Host("c/VARNOK/SETUP.LOG") + "\n");
  EXPECT_EQ(Read("c/DORVEL/DORVELD.EXE"), Demo("DORVELD.EXE"));
  EXPECT_EQ(ReadIni("c/WINDOWS/VARNOK.INI")["VarnokDorvel"]["Palette168Cols"], "21");
  // The engine's log, in the shared directory the setup made.
  std::string log = Read("c/VARNOK/SETUP.LOG");
  EXPECT_EQ(log.compare(0, 20, "INITIALIZE D:\\DIST\r\n"), 0) << log;
  EXPECT_NE(log.find("PERSONALIZE C:\\DORVEL\\DORVELD.EXE|Ada Lovelace|Analytical Engines\r\n"), std::string::npos);
  EXPECT_NE(log.find("RUN C:\\DORVEL\\DORVELD.EXE|\"C:\\DORVEL\\DORVELD.EXE\"\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nTERMINATE\r\n"), std::string::npos);

  // Failures say why and end non-zero.
  struct Failure {
    std::vector<std::string> args;
    int status;
    const char* message;
  } failures[] = {
      {{program, "D:\\DIST"}, 2, "no machine folder"},
      {{program, "--machine", root_.File("none"), "D:\\DIST"}, 2, "No such file or directory"},
      {{program, "--machine", root_.path(), "--responses", root_.File("none"), "D:\\DIST"}, 2,
       "No such file or directory"},
      {{program, "--machine", root_.path(), "--bogus", "D:\\DIST"}, 2, "unknown option"},
      {{program, "--machine", root_.path()}, 2, "no source directory"},
      // No SETUP.INF beside the program: said first, then the error exit,
      // its dialog unanswered.
      {{program, "--machine", root_.path(), "--responses", SourceDir() + "/setup/demo/typical.txt", "D:\\NOWHERE"}, 2,
       "cannot read SETUP.INF D:\\NOWHERE\\SETUP.INF"},
      {{program, "--machine", root_.path(), "--free-space", "100000", "D:\\DIST"}, 2, "such as C:100000"},
  };
  for (const Failure& failure : failures) {
    testsupport::ToolRun failed = RunTool(failure.args);
    EXPECT_EQ(failed.status, failure.status) << failed.errors;
    size_t said = failed.errors.find(failure.message);
    EXPECT_NE(said, std::string::npos) << failed.errors;
    size_t dialog = failed.errors.find("dialog 400");
    if (dialog != std::string::npos) {
      EXPECT_LT(said, dialog) << failed.errors;
    }
  }
}

// A full disk, as a file-size limit on the program: every write past it
// fails. The fonts do not fit; nothing half-written is left of them, and a
// run with room installs them whole.
TEST_F(ScriptedInstall, ProgramOnAFullDiskLeavesNoPartialFile) {
  std::string program = testsupport::BuildDir() + "/bin/setupmain";
  std::string responses = root_.File("full.txt");
  std::string text = "TYPE 2\n1100 CONTINUE\nBOX IGNORE\nBOX IGNORE\n401 CONTINUE\n";
  ASSERT_TRUE(WriteFileBytes(responses, {text.begin(), text.end()}));
  testsupport::ToolRun run =
      RunTool({"sh", "-c", "ulimit -f 64; exec \"$0\" \"$@\"", program, "--machine", root_.path(),
               "--responses", responses, "D:\\DIST"},
              "", root_.File("summary.txt"));
  EXPECT_EQ(run.status, 0) << run.errors;
  for (const char* font : {"TT0037M_", "TT0055M_"}) {
    EXPECT_NE(run.errors.find(std::string("Cannot expand file D:\\DIST\\DISK2\\") + font + ".TT_"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(Exists(std::string("c/WINDOWS/SYSTEM/") + font + ".TTF"));
    EXPECT_FALSE(Exists(std::string("c/WINDOWS/SYSTEM/") + font + ".TT$"));
  }
  std::string summary = Read("summary.txt");
  EXPECT_NE(summary.find("the installation is not complete"), std::string::npos) << summary;
  EXPECT_NE(summary.find("  not installed: 2\n    C:\\WINDOWS\\SYSTEM\\TT0037M_.TTF (the file-size limit (ulimit -f) was "
                         "reached)\n"),
            std::string::npos)
      << summary;

  ASSERT_EQ(Run(kTypical), 0);
  EXPECT_EQ(Dialogs(), (std::vector<int>{1100, 701}));
  EXPECT_TRUE(Read("c/WINDOWS/SYSTEM/TT0037M_.TTF") ==
              Text(ReadFileBytes("/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf")));
  EXPECT_TRUE(Read("c/WINDOWS/SYSTEM/TT0055M_.TTF") ==
              Text(ReadFileBytes("/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf")));
}

// Without a response file, as a person runs it: answers that are not
// offered are told what is expected, the custom dialog lists the
// components, the personal details show their defaults.
TEST_F(ScriptedInstall, ProgramAtTheTerminalSaysWhatItExpects) {
  std::string program = testsupport::BuildDir() + "/bin/setupmain";
  ASSERT_EQ(remove(Host("d/DIST/DISK2/DORVEL.HL_").c_str()), 0);
  std::string typed = "5\n4\n0 HELP=yes\n\nCONTINUE\nskip\nignore\nCONTINUE\n";
  ASSERT_TRUE(WriteFileBytes(root_.File("typed.txt"), {typed.begin(), typed.end()}));
  testsupport::ToolRun run =
      RunTool({"env", "-u", "SETUP_RESPONSES", program, "--machine", root_.path(), "D:\\DIST"}, root_.File("typed.txt"),
              root_.File("summary.txt"));
  EXPECT_EQ(run.status, 0) << run.errors;
  for (const char* said : {
           "setup: \"5\" is not an answer to the installation-type dialog (2 typical, 3 minimum, 4 custom, 6 quit)",
           "[dialog CUSTOM] components: 0 proceed, 1 back, 6 quit [<COMPONENT>=1 or 0; ...]\n"
           "  APPLICATION  on   VarnokDorvel program files\n"
           "  HELP         on   Dorvel Help\n",
           "setup: HELP=yes: a component is on with 1, off with 0; it stays on",
           "  name: \"Ada Lovelace\", organisation: \"Analytical Engines\"\n",
           "[VarnokInstaller] Source file D:\\DIST\\DISK2\\DORVEL.HL_ is missing!\n",
           "setup: \"skip\" is not a button of this box: answer one of ABORT/RETRY/IGNORE",
           "[dialog 401] The installation is not complete.",
       })
    EXPECT_NE(run.errors.find(said), std::string::npos) << said << "\n---\n" << run.errors;
  // The empty line asked for personal details again.
  size_t first = run.errors.find("[dialog 1100]");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(run.errors.find("[dialog 1100]", first + 1), std::string::npos) << run.errors;
  EXPECT_NE(Read("summary.txt").find("    C:\\DORVEL\\DORVEL.HLP (its source is missing)\n"), std::string::npos)
      << Read("summary.txt");

  // --quiet leaves the summary out.
  std::string text = "TYPE 2\n1100 CONTINUE\nBOX IGNORE\n401 CONTINUE\n";
  ASSERT_TRUE(WriteFileBytes(root_.File("quiet-responses.txt"), {text.begin(), text.end()}));
  testsupport::ToolRun quiet = RunTool(
      {program, "--quiet", "--machine", root_.path(), "--responses", root_.File("quiet-responses.txt"), "D:\\DIST"},
      "", root_.File("quiet.txt"));
  EXPECT_EQ(quiet.status, 0) << quiet.errors;
  EXPECT_EQ(Read("quiet.txt"), "");
}

// On a terminal the progress bar is drawn in place; a message box's text
// starts a line of its own, never on the bar's.
TEST_F(ScriptedInstall, ProgramOnATerminalShowsABoxUnderTheBar) {
  SKIP_WITHOUT_TOOL("script");
  std::string program = testsupport::BuildDir() + "/bin/setupmain";
  std::vector<uint8_t> font = ReadFileBytes(Host("d/DIST/DISK2/TT0055M_.TT_"));
  font.resize(font.size() / 2);
  ASSERT_TRUE(WriteFileBytes(Host("d/DIST/DISK2/TT0055M_.TT_"), font));
  std::string text = "TYPE 2\n1100 CONTINUE\nBOX IGNORE\n401 CONTINUE\n";
  ASSERT_TRUE(WriteFileBytes(root_.File("box.txt"), {text.begin(), text.end()}));
  std::string command = "'" + program + "' --quiet --machine '" + root_.path() + "' --responses '" +
                        root_.File("box.txt") + "' 'D:\\DIST'";
  testsupport::ToolRun run = RunTool({"script", "-qefc", command, "/dev/null"}, "", root_.File("terminal.txt"));
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string terminal = Read("terminal.txt");
  size_t bar = terminal.find("VarnokDorvel Disk 2 [");
  size_t box = terminal.find("[VarnokInstaller] Cannot expand file D:\\DIST\\DISK2\\TT0055M_.TT_");
  ASSERT_NE(bar, std::string::npos) << terminal;
  ASSERT_NE(box, std::string::npos) << terminal;
  EXPECT_LT(bar, box);
  EXPECT_EQ(terminal[box - 1], '\n') << terminal;
}

// The too-little-disk-space dialog, tried with the program's setting.
TEST_F(ScriptedInstall, ProgramTriesTooLittleDiskSpaceWithASetting) {
  std::string program = testsupport::BuildDir() + "/bin/setupmain";
  std::string text = "TYPE 2\n1100 CONTINUE\n6300 EXIT\n600 CONTINUE\n";
  ASSERT_TRUE(WriteFileBytes(root_.File("space.txt"), {text.begin(), text.end()}));
  testsupport::ToolRun run = RunTool({program, "--machine", root_.path(), "--free-space", "C:100000", "--responses",
                                      root_.File("space.txt"), "D:\\DIST"},
                                     "", root_.File("summary.txt"));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_FALSE(Exists("c/DORVEL/DORVELD.EXE"));
  EXPECT_EQ(Read("summary.txt").rfind("setupmain: quit by the user; nothing was installed\n", 0), 0u)
      << Read("summary.txt");
}

// Machines for the runs below: copies of the demonstration machine the
// fixture made, each damaged its own way.
class DamagedInstall : public ScriptedInstall {
 protected:
  // A fresh copy of the demonstration machine, as `name`.
  std::string Machine(const std::string& name) {
    std::string path = root_.File(name);
    EXPECT_TRUE(RunTool({"sh", "-c", "mkdir \"$1\" && cp -a \"$0\"/c \"$0\"/d \"$0\"/REGISTRY.REG \"$1\"/", root_.path(),
                         path})
                    .ok());
    return path;
  }
  // setupmain on a machine; `limit` 512-byte blocks of file size (0: none).
  // A run that hangs is stopped, first by TERM, then for good.
  testsupport::ToolRun Program(const std::string& machine, const std::string& responses, int limit = 0,
                               const std::vector<std::string>& options = {}) {
    std::string file = machine + ".responses";
    EXPECT_TRUE(WriteFileBytes(file, {responses.begin(), responses.end()}));
    std::vector<std::string> argv = {"sh", "-c",
                                     (limit > 0 ? "ulimit -f " + std::to_string(limit) + "; " : std::string()) +
                                         "exec timeout -s TERM -k 5 120 \"$0\" \"$@\"",
                                     testsupport::BuildDir() + "/bin/setupmain", "--machine", machine, "--responses",
                                     file};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("D:\\DIST");
    return RunTool(argv, "", machine + ".summary");
  }
  // Each file a complete install copies or appends to, as it gives it.
  std::map<std::string, std::string> Complete() {
    if (complete_.empty()) {
      std::string machine = Machine("complete");
      EXPECT_EQ(Program(machine, kTypical).status, 0);
      for (const char* name : {"c/DORVEL/DORVEL.HLP", "c/DORVEL/DORVEL.INI", "c/DORVEL/DORVELD.EXE",
                               "c/DORVEL/QUENDRAL/QUENDRAL.DAT", "c/DORVEL/README.TXT", "c/VARNOK/QUILMAR.DLL",
                               "c/VARNOK/WMFFILTER.G32", "c/VARNOK/WORD6TRANS6.G32", "c/WINDOWS/SYSTEM/COMPOBJ.DLL",
                               "c/WINDOWS/SYSTEM/STORAGE.DLL", "c/WINDOWS/SYSTEM/TT0037M_.TTF",
                               "c/WINDOWS/SYSTEM/TT0055M_.TTF"})
        complete_[name] = Text(ReadFileBytes(machine + "/" + name));
    }
    return complete_;
  }
  // No file under its real name that differs from the complete install's,
  // and no partial or scratch file anywhere on the machine.
  void ExpectNothingHalfDone(const std::string& machine) {
    for (const auto& [name, bytes] : Complete()) {
      std::string path = machine + "/" + name;
      if (FileExists(path)) {
        EXPECT_TRUE(Text(ReadFileBytes(path)) == bytes) << name << " differs from a complete install's";
      }
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine + "/c")) {
      std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.back() == '$' || name.back() == '#' || name.rfind(".ini-", 0) == 0 ||
                   name.find(".$$$") != std::string::npos || name.find(".new") != std::string::npos)
          << entry.path();
    }
  }
  std::map<std::string, std::string> complete_;
};

void FlipEvery997thDataByte(const std::string& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  for (size_t at = 14 + 996; at < bytes.size(); at += 997) bytes[at] ^= 0xFF;
  ASSERT_TRUE(WriteFileBytes(path, bytes));
}

void ChangeLength(const std::string& path, long change) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  ASSERT_GE(bytes.size(), 14u);
  uint32_t length = change == LONG_MIN ? 0 : static_cast<uint32_t>(bytes[10] | bytes[11] << 8 | bytes[12] << 16 |
                                                                    static_cast<uint32_t>(bytes[13]) << 24) +
                                                     static_cast<uint32_t>(change);
  for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<uint8_t>(length >> (8 * i));
  ASSERT_TRUE(WriteFileBytes(path, bytes));
}

void Write(const std::string& path, const std::string& text) {
  ASSERT_TRUE(WriteFileBytes(path, {text.begin(), text.end()}));
}

// Every kind of damage and limit: each run ends with a status and a summary
// that say what happened, the files it could not write as they were, and
// nothing half-written under a real name.
TEST_F(DamagedInstall, EachDamageEndsWithItsStatusAndReason) {
  const std::string ignoreOne = "TYPE 2\n1100 CONTINUE\nBOX IGNORE\n401 CONTINUE\n";
  std::string bigWinIni = "[windows]\r\n";
  while (bigWinIni.size() < 600000) bigWinIni += "; a long comment line that only pads the file out\r\n";
  const std::string utf16("\xff\xfeR\0E\0G\0E\0D\0I\0T\0 \0\r\0\n\0", 22);
  struct Case {
    const char* what;
    std::function<void(const std::string& machine)> damage;
    std::string responses;
    int limit;
    int status;
    std::vector<std::string> said;       // in the summary
    std::vector<std::string> untouched;  // files the run must leave as they were
  } cases[] = {
      {"vital file with length 0", [](const std::string& m) { ChangeLength(m + "/d/DIST/DISK1/DORVELD.EX_", LONG_MIN); },
       "TYPE 2\n1100 CONTINUE\n400 CONTINUE\n", 0, 4,
       {"setupmain: stopped: the copy could not go on: D:\\DIST\\DISK1\\DORVELD.EX_: the compressed file is damaged"},
       {}},
      {"font 1000 bytes short", [](const std::string& m) { ChangeLength(m + "/d/DIST/DISK2/TT0055M_.TT_", -1000); },
       ignoreOne, 0, 0,
       {"setupmain: the installation is not complete\n",
        "    C:\\WINDOWS\\SYSTEM\\TT0055M_.TTF (the compressed file is damaged)\n"},
       {}},
      {"font with every 997th byte flipped",
       [](const std::string& m) { FlipEvery997thDataByte(m + "/d/DIST/DISK2/TT0055M_.TT_"); }, ignoreOne, 0, 0,
       {"    C:\\WINDOWS\\SYSTEM\\TT0055M_.TTF (the compressed file is damaged)\n"}, {}},
      {"read-only WIN.INI",
       [](const std::string& m) {
         Write(m + "/c/WINDOWS/WIN.INI", "[windows]\r\nload=\r\n[fonts]\r\nArial=ARIAL.FOT\r\n");
         chmod((m + "/c/WINDOWS/WIN.INI").c_str(), 0444);
       },
       "TYPE 2\n1100 CONTINUE\n400 CONTINUE\n", 0, 5,
       {"setupmain: stopped: a settings file could not be written: C:\\WINDOWS\\WIN.INI: Permission denied; the "
        "installation is not complete"},
       {"c/WINDOWS/WIN.INI"}},
      {"read-only AUTOEXEC.BAT", [](const std::string& m) { chmod((m + "/c/AUTOEXEC.BAT").c_str(), 0444); },
       "TYPE 2\n1100 CONTINUE\n400 CONTINUE\n", 0, 5,
       {"setupmain: stopped: a settings file could not be written: C:\\AUTOEXEC.BAT: Permission denied"},
       {"c/AUTOEXEC.BAT"}},
      {"WIN.INI past the file-size limit",
       [&bigWinIni](const std::string& m) { Write(m + "/c/WINDOWS/WIN.INI", bigWinIni); },
       "TYPE 2\n1100 CONTINUE\n400 CONTINUE\n", 1000, 5,
       {"setupmain: stopped: a settings file could not be written: C:\\WINDOWS\\WIN.INI: File too large",
        "  settings not written (each left as it was): C:\\WINDOWS\\VARNOK.INI, C:\\WINDOWS\\WIN.INI, REGISTRY.REG, "
        "C:\\AUTOEXEC.BAT\n"},
       {"c/WINDOWS/WIN.INI", "c/AUTOEXEC.BAT", "REGISTRY.REG"}},
      {"VARNOK.INI a FIFO", [](const std::string& m) { mkfifo((m + "/c/WINDOWS/VARNOK.INI").c_str(), 0666); },
       "TYPE 2\n1100 CONTINUE\n400 CONTINUE\n", 0, 5,
       {"setupmain: stopped: a settings file could not be written: C:\\WINDOWS\\VARNOK.INI: it is a FIFO, not a file"},
       {}},
      {"AUTOEXEC.BAT a FIFO",
       [](const std::string& m) {
         remove((m + "/c/AUTOEXEC.BAT").c_str());
         mkfifo((m + "/c/AUTOEXEC.BAT").c_str(), 0666);
       },
       "TYPE 2\n1100 CONTINUE\n400 CONTINUE\n", 0, 5,
       {"setupmain: stopped: a settings file could not be written: C:\\AUTOEXEC.BAT: it is a FIFO, not a file",
        "  settings not written (each left as it was): C:\\AUTOEXEC.BAT\n"},
       {}},
      {"registry file not REGEDIT4", [&utf16](const std::string& m) { Write(m + "/REGISTRY.REG", utf16); }, kTypical,
       0, 0,
       {"setupmain: the installation is not complete\n", "  registry settings not written: ",
        "/REGISTRY.REG is not REGEDIT4 text (its first line is not REGEDIT4); it was left as it was\n"},
       {"REGISTRY.REG"}},
      {"registry save fails", [](const std::string& m) { mkdir((m + "/REGISTRY.REG.new").c_str(), 0777); }, kTypical,
       0, 0, {"  registry settings not written: ", "/REGISTRY.REG could not be saved: ", "Is a directory\n"},
       {"REGISTRY.REG"}},
      {"disk 1 missing", [](const std::string& m) { remove((m + "/d/DIST/DISK1/DISK1.TAG").c_str()); },
       "TYPE 2\n1100 CONTINUE\nBOX OK\nBOX CANCEL\n400 CONTINUE\n", 0, 4,
       {"setupmain: stopped: the copy could not go on: the disk labeled \"VarnokDorvel Disk 1\" was not found: "
        "D:\\DIST\\DISK1\\DISK1.TAG ("},
       {}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string machine = Machine("case" + std::to_string(index++));
    c.damage(machine);
    std::map<std::string, std::string> before;
    for (const std::string& name : c.untouched) before[name] = Text(ReadFileBytes(machine + "/" + name));
    testsupport::ToolRun run = Program(machine, c.responses, c.limit);
    EXPECT_EQ(run.status, c.status) << run.errors;
    std::string summary = Text(ReadFileBytes(machine + ".summary"));
    for (const std::string& said : c.said) EXPECT_NE(summary.find(said), std::string::npos) << said << "\n" << summary;
    for (const std::string& name : c.untouched) {
      EXPECT_TRUE(Text(ReadFileBytes(machine + "/" + name)) == before[name]) << name << " was changed";
    }
    ExpectNothingHalfDone(machine);
  }
}

// What the setup tells a person it does not take, or cannot use.
TEST_F(DamagedInstall, AnswersItDoesNotTakeStopTheSetupNamingThem) {
  struct Case {
    const char* what;
    std::string responses;
    std::vector<std::string> options;
    int status;
    std::string said;     // on standard error
    std::string summary;  // in the summary
  } cases[] = {
      {"a component the dialog lacks", "TYPE 4\nCUSTOM 0 FONTS=0; BOGUS=1\n", {}, 2,
       "setup: response line 2 \"CUSTOM 0 FONTS=0; BOGUS=1\": the custom dialog has no component BOGUS; the setup "
       "stops here\n",
       "setupmain: stopped: the setup could not start"},
      {"CANCEL at the disk-space dialog", "TYPE 2\n1100 CONTINUE\n6300 CANCEL\n", {"--free-space", "C:100000"}, 2,
       "\"CANCEL\" is not an answer to dialog 6300 (BACK, CONTINUE, EXIT, REACTIVATE); the setup stops here",
       "setupmain: stopped: the setup could not start"},
      {"BACK at the quit question", "TYPE 6\n200 BACK\n", {}, 2,
       "\"BACK\" is not an answer to dialog 200 (EXIT, CONTINUE, REACTIVATE); the setup stops here",
       "setupmain: stopped: the setup could not start"},
      {"an empty name", "TYPE 2\n1100 CONTINUE NameOut=\n1100 CONTINUE NameOut=Ada\n701 CONTINUE\n", {}, 0,
       "setup: the user name is empty; dialog 1100 is shown again (give NameOut=NAME)\n",
       "setupmain: the installation is complete\n"},
      {"nothing selected", "TYPE 4\nCUSTOM 0 APPLICATION=0; HELP=0; FONTS=0; FILTERS=0; QUENDRL1=0\n700 CONTINUE\n",
       {}, 0, "", "  nothing selected: no files copied\n"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string machine = Machine("answers" + std::to_string(index++));
    testsupport::ToolRun run = Program(machine, c.responses, 0, c.options);
    EXPECT_EQ(run.status, c.status) << run.errors;
    // A case that says nothing on standard error must say nothing there.
    if (c.said.empty()) {
      EXPECT_EQ(run.errors, "");
    } else {
      EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    }
    std::string summary = Text(ReadFileBytes(machine + ".summary"));
    EXPECT_NE(summary.find(c.summary), std::string::npos) << summary;
    if (c.status != 0) {
      EXPECT_FALSE(FileExists(machine + "/c/DORVEL/DORVELD.EXE")) << "files were copied";
    }
  }
}

// A relative application directory is installed into and registered as
// the full path it names.
TEST_F(DamagedInstall, TheApplicationDirectoryIsRegisteredResolved) {
  std::string machine = Machine("appdir");
  testsupport::ToolRun run = Program(machine, "TYPE 2 APPDIR=..\\..\\..\\ESCAPE\n1100 CONTINUE\n701 CONTINUE\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(FileExists(machine + "/c/ESCAPE/DORVELD.EXE"));
  std::string registry = Text(ReadFileBytes(machine + "/REGISTRY.REG"));
  EXPECT_NE(registry.find("@=\"\\\"C:\\\\ESCAPE\\\\DORVELD.EXE\\\" \\\"%1\\\"\""), std::string::npos) << registry;
}

// A second setup on the same machine stops at once, naming the machine and
// the run that holds it, and touches nothing.
TEST_F(DamagedInstall, OneSetupAtATimeOnAMachine) {
  std::string machine = Machine("busy");
  int held = open((machine + "/.setupmain.lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_EQ(write(held, "4242\n", 5), 5);
  testsupport::ToolRun run = Program(machine, kTypical);
  EXPECT_EQ(run.status, 6) << run.errors;
  EXPECT_NE(run.errors.find("setupmain: cannot install onto the machine " + machine +
                            ": another setup is installing onto it (process 4242)"),
            std::string::npos)
      << run.errors;
  EXPECT_FALSE(FileExists(machine + "/c/DORVEL"));
  close(held);
  // Released with its holder: the next run installs.
  EXPECT_EQ(Program(machine, kTypical).status, 0);
  EXPECT_TRUE(Text(ReadFileBytes(machine + "/.setupmain.lock")).find_first_not_of("0123456789\n") ==
              std::string::npos);
}

// Distribution files damaged so that they no longer look compressed, or
// that are not files at all: none is installed under its name, a vital one
// stops the setup with its reason, and the summary names each. A valid
// compressed file whose size SETUP.INF gives wrongly installs, noted.
TEST_F(DamagedInstall, DistributionFilesThatAreNotWhatTheyShouldBe) {
  const std::string vitalStop = "TYPE 2\n1100 CONTINUE\n400 CONTINUE\n";
  const std::string ignoreOne = "TYPE 2\n1100 CONTINUE\nBOX IGNORE\n401 CONTINUE\n";
  const std::string okOnly = "TYPE 2\n1100 CONTINUE\n401 CONTINUE\n";
  auto cut = [](const char* file, size_t length) {
    return [file, length](const std::string& m) {
      std::vector<uint8_t> bytes = ReadFileBytes(m + "/d/DIST/" + file);
      bytes.resize(length);
      ASSERT_TRUE(WriteFileBytes(m + "/d/DIST/" + file, bytes));
    };
  };
  auto flipFirst = [](const char* file) {
    return [file](const std::string& m) {
      std::vector<uint8_t> bytes = ReadFileBytes(m + "/d/DIST/" + file);
      bytes[0] ^= 0x01;
      ASSERT_TRUE(WriteFileBytes(m + "/d/DIST/" + file, bytes));
    };
  };
  auto fifo = [](const char* file) {
    return [file](const std::string& m) {
      ASSERT_EQ(remove((m + "/d/DIST/" + file).c_str()), 0);
      ASSERT_EQ(mkfifo((m + "/d/DIST/" + file).c_str(), 0666), 0);
    };
  };
  const std::string vitalDamage =
      "setupmain: stopped: the copy could not go on: D:\\DIST\\DISK1\\DORVELD.EX_: the file is damaged: it is not "
      "compressed and holds ";
  struct Case {
    const char* what;
    std::function<void(const std::string& machine)> damage;
    std::string responses;
    int status;
    std::vector<std::string> said;    // in the summary
    std::vector<std::string> absent;  // not installed under these names
  } cases[] = {
      {"vital file emptied", cut("DISK1/DORVELD.EX_", 0), vitalStop, 4, {vitalDamage + "0 bytes where SETUP.INF gives "},
       {"c/DORVEL/DORVELD.EXE"}},
      {"vital file cut to 4 bytes", cut("DISK1/DORVELD.EX_", 4), vitalStop, 4, {vitalDamage + "4 bytes"},
       {"c/DORVEL/DORVELD.EXE"}},
      {"vital file cut to 7 bytes", cut("DISK1/DORVELD.EX_", 7), vitalStop, 4, {vitalDamage + "7 bytes"},
       {"c/DORVEL/DORVELD.EXE"}},
      {"vital file with its signature flipped", flipFirst("DISK1/DORVELD.EX_"), vitalStop, 4, {vitalDamage},
       {"c/DORVEL/DORVELD.EXE"}},
      {"vital file a FIFO", fifo("DISK1/DORVELD.EX_"), vitalStop, 4,
       {"setupmain: stopped: the copy could not go on: D:\\DIST\\DISK1\\DORVELD.EX_: its source is a FIFO, not a "
        "file"},
       {"c/DORVEL/DORVELD.EXE"}},
      {"data file emptied", cut("DISK1/QUENDRAL.DA_", 0), ignoreOne, 0,
       {"setupmain: the installation is not complete\n",
        "    C:\\DORVEL\\QUENDRAL\\QUENDRAL.DAT (the file is damaged: it is not compressed and holds 0 bytes where "
        "SETUP.INF gives "},
       {"c/DORVEL/QUENDRAL/QUENDRAL.DAT"}},
      {"read-me with its signature flipped", flipFirst("DISK1/README.TX_"), ignoreOne, 0,
       {"    C:\\DORVEL\\README.TXT (the file is damaged: it is not compressed and holds "}, {"c/DORVEL/README.TXT"}},
      {"read-me cut to 4 bytes", cut("DISK1/README.TX_", 4), ignoreOne, 0,
       {"    C:\\DORVEL\\README.TXT (the file is damaged: it is not compressed and holds 4 bytes"},
       {"c/DORVEL/README.TXT"}},
      {"appended file emptied", cut("DISK2/SAMPLES.IN_", 0), ignoreOne, 0,
       {"    SAMPLES.INI appended to C:\\DORVEL\\DORVEL.INI (the file is damaged: it is not compressed and holds 0 "
        "bytes",
        "    C:\\DORVEL\\DORVEL.INI (a file appended to it was not installed: the file is damaged"},
       {"c/DORVEL/DORVEL.INI"}},
      {"read-me a FIFO", fifo("DISK1/README.TX_"), okOnly, 0,
       {"setupmain: the installation is not complete\n", "    C:\\DORVEL\\README.TXT (its source is a FIFO, not a file)\n"},
       {"c/DORVEL/README.TXT"}},
      {"a stale size for a compressed file",
       [](const std::string& m) {
         std::string inf = Text(ReadFileBytes(m + "/d/DIST/SETUP.INF"));
         size_t line = inf.find("\"README.TXT\" = ");
         size_t end = inf.find('\n', line);
         inf.replace(inf.rfind(',', end) + 1, end - inf.rfind(',', end) - 1, "999");
         Write(m + "/d/DIST/SETUP.INF", inf);
       },
       kTypical, 0,
       {"setupmain: the installation is complete\n",
        "  note: C:\\DORVEL\\README.TXT: expanded to 238 bytes where SETUP.INF gives 999\n"},
       {}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string machine = Machine("source" + std::to_string(index++));
    c.damage(machine);
    std::string responses = machine + ".responses";
    Write(responses, c.responses);
    // A run that hangs is stopped: first by TERM, then for good.
    testsupport::ToolRun run =
        RunTool({"timeout", "-s", "TERM", "-k", "5", "60", testsupport::BuildDir() + "/bin/setupmain", "--machine",
                 machine, "--responses", responses, "D:\\DIST"},
                "", machine + ".summary");
    EXPECT_EQ(run.status, c.status) << run.errors;
    std::string summary = Text(ReadFileBytes(machine + ".summary"));
    for (const std::string& said : c.said) EXPECT_NE(summary.find(said), std::string::npos) << said << "\n" << summary;
    for (const std::string& name : c.absent) EXPECT_FALSE(FileExists(machine + "/" + name)) << name;
    ExpectNothingHalfDone(machine);
  }
}

// A SETUP.INF cut short, or lacking an entry SETUP.CFG names: the setup
// stops before it copies anything or makes a directory, naming SETUP.INF
// and each entry.
TEST_F(DamagedInstall, ADamagedSetupInfInstallsNothing) {
  auto editInf = [](std::function<void(std::string&)> change) {
    return [change](const std::string& m) {
      std::string inf = Text(ReadFileBytes(m + "/d/DIST/SETUP.INF"));
      change(inf);
      Write(m + "/d/DIST/SETUP.INF", inf);
    };
  };
  const std::string damaged = "setupmain: stopped: the distribution is damaged: SETUP.INF D:\\DIST\\SETUP.INF: ";
  struct Case {
    const char* what;
    std::function<void(const std::string& machine)> damage;
    std::vector<std::string> said;
  } cases[] = {
      {"cut to 30%", editInf([](std::string& inf) { inf.resize(inf.size() * 3 / 10); }),
       {damaged + "it lacks the entries [APPLICATION] \"README.TXT\", ",
        "[QUENDRL1] \"QUENDRAL.DAT\", [FILTERS] \"WMFFILTER.G32\"; its lines end before their fields in [APPLICATION] "
        "\"DORVELD.EXE\"; nothing was installed\n"}},
      {"cut inside the vital field of its last line",
       editInf([](std::string& inf) {
         size_t vital = inf.find(",VITAL");
         inf = inf.substr(inf.find("[Source"), vital + 3 - inf.find("[Source"));
       }),
       {damaged + "it lacks the entries [APPLICATION] \"README.TXT\"",
        "its lines end before their fields in [APPLICATION] \"DORVELD.EXE\"; nothing was installed\n"}},
      {"an entry missing", editInf([](std::string& inf) {
         size_t line = inf.find("\"TT0055M_.TTF\" = ");
         inf.erase(line, inf.find('\n', line) + 1 - line);
       }),
       {damaged + "it lacks the entries [FONTS] \"TT0055M_.TTF\"; nothing was installed\n"}},
      {"a line cut before its size", editInf([](std::string& inf) {
         size_t line = inf.find("\"README.TXT\" = ");
         inf.erase(line + 40, inf.find('\n', line) - line - 40);
       }),
       {damaged + "its lines end before their fields in [APPLICATION] \"README.TXT\"; nothing was installed\n"}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string machine = Machine("inf" + std::to_string(index++));
    c.damage(machine);
    testsupport::ToolRun run = Program(machine, kTypical);
    EXPECT_EQ(run.status, 2) << run.errors;
    std::string summary = Text(ReadFileBytes(machine + ".summary"));
    for (const std::string& said : c.said) EXPECT_NE(summary.find(said), std::string::npos) << said << "\n" << summary;
    for (const char* made : {"c/DORVEL", "c/WINDOWS/SYSTEM/TT0037M_.TTF", "c/WINDOWS/VARNOK.INI"})
      EXPECT_FALSE(FileExists(machine + "/" + made)) << made;
  }
}

// A read-only Windows directory (a read-only mount, which stops root too)
// is reported with the system's reason.
TEST_F(DamagedInstall, AReadOnlyWindowsDirectorySaysWhy) {
  SKIP_WITHOUT_TOOL("unshare");
  std::string machine = Machine("readonly");
  std::string responses = machine + ".responses";
  Write(responses, "TYPE 2\n1100 CONTINUE\n400 CONTINUE\n");
  std::string windows = machine + "/c/WINDOWS";
  testsupport::ToolRun run = RunTool(
      {"unshare", "-m", "sh", "-c",
       "mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" || exit 99; shift; exec \"$@\"", "sh", windows,
       testsupport::BuildDir() + "/bin/setupmain", "--machine", machine, "--responses", responses, "D:\\DIST"},
      "", machine + ".summary");
  if (run.status == 99 || run.errors.find("unshare: ") != std::string::npos)
    GTEST_SKIP() << "no read-only mount here: " << run.errors;
  EXPECT_EQ(run.status, 4) << run.errors;
  std::string summary = Text(ReadFileBytes(machine + ".summary"));
  EXPECT_NE(summary.find("its destination does not open: Read-only file system"), std::string::npos) << summary;
}

// The lock file gets the new pid before it is cut to the pid's length, so
// a second setup reading it never finds it empty (seen by strace).
TEST_F(DamagedInstall, TheLockNamesItsHolderWhateverTheMoment) {
  SKIP_WITHOUT_TOOL("strace");
  std::string machine = Machine("lockorder");
  Write(machine + "/.setupmain.lock", "123456789012\n");
  std::string trace = machine + ".trace";
  testsupport::ToolRun run =
      RunTool({"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-e", "trace=ftruncate,ftruncate64,pwrite64", "-o", trace,
               testsupport::BuildDir() + "/bin/setupmain", "--quiet", "--machine", machine, "--responses",
               SourceDir() + "/setup/demo/typical.txt", "D:\\DIST"});
  if (run.errors.find("strace: ") != std::string::npos && run.errors.find("ptrace") != std::string::npos)
    GTEST_SKIP() << run.errors;
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string lines = Text(ReadFileBytes(trace));
  size_t wrote = lines.find("pwrite64(");
  size_t cut = lines.find("ftruncate");
  ASSERT_NE(wrote, std::string::npos) << lines;
  ASSERT_NE(cut, std::string::npos) << lines;
  EXPECT_LT(wrote, cut) << lines;
  std::string note = Text(ReadFileBytes(machine + "/.setupmain.lock"));
  EXPECT_TRUE(note.size() > 1 && note.back() == '\n' && note.find_first_not_of("0123456789\n") == std::string::npos)
      << note;
  EXPECT_NE(note, "123456789012\n");
}

// The registry file is read once and written once per run (seen by strace
// from outside the program).
TEST_F(DamagedInstall, TheRegistryIsReadOnceAndWrittenOnce) {
  SKIP_WITHOUT_TOOL("strace");
  std::string machine = Machine("strace");
  std::string responses = machine + ".responses";
  Write(responses, kTypical);
  std::string trace = machine + ".trace";
  testsupport::ToolRun run =
      RunTool({"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-e", "trace=openat,open,rename", "-o", trace,
               testsupport::BuildDir() + "/bin/setupmain", "--quiet", "--machine", machine, "--responses", responses,
               "D:\\DIST"});
  // Where tracing is not allowed (a container without ptrace) strace says so.
  if (run.errors.find("strace: ") != std::string::npos && run.errors.find("ptrace") != std::string::npos)
    GTEST_SKIP() << run.errors;
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string lines = Text(ReadFileBytes(trace));
  auto count = [&lines](const std::string& what) {
    int n = 0;
    for (size_t at = lines.find(what); at != std::string::npos; at = lines.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("/REGISTRY.REG\", O_RDONLY"), 1) << lines;
  EXPECT_EQ(count("rename(\"" + machine + "/REGISTRY.REG.new\""), 1) << lines;
}

// A signal during the long append: the partial file is removed, the log
// holds what happened, the summary says how far the install got, and the
// process ends by that signal. A kill that cannot be caught leaves the
// partial file under its partial name only, and the next run installs the
// file whole.
TEST_F(DamagedInstall, ASignalDuringTheCopyLeavesNothingHalfDone) {
  // Samples large enough for the append to take a while: SZDD of literals
  // only, as any SZDD reader expands it.
  std::string samples;
  for (int i = 0; samples.size() < 8u << 20; ++i)
    samples += "[Sample" + std::to_string(i) + "]\r\nPalette=Natural\r\nColumns=21\r\n";
  std::vector<uint8_t> compressed = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 'I'};
  for (int i = 0; i < 4; ++i) compressed.push_back(static_cast<uint8_t>(samples.size() >> (8 * i)));
  for (size_t at = 0; at < samples.size(); at += 8) {
    compressed.push_back(0xFF);
    compressed.insert(compressed.end(), samples.begin() + static_cast<long>(at),
                      samples.begin() + static_cast<long>(std::min(samples.size(), at + 8)));
  }
  const std::string base = Demo("DORVEL.IN");
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    std::string machine = Machine(std::string("signal") + std::to_string(signal));
    ASSERT_TRUE(WriteFileBytes(machine + "/d/DIST/DISK2/SAMPLES.IN_", compressed));
    std::string responses = machine + ".responses";
    Write(responses, kTypical);
    std::string program = testsupport::BuildDir() + "/bin/setupmain";
    std::vector<std::string> args = {program, "--machine", machine, "--responses", responses, "D:\\DIST"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (machine + ".summary").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    posix_spawn_file_actions_addopen(&actions, 2, (machine + ".errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // Started with the signals' default actions, as from a terminal, even
    // when the tests run where they are ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int each : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, each);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Sent once the append into the partial file is under way.
    const std::string partial = machine + "/c/DORVEL/DORVEL.IN$";
    struct stat info;
    for (int wait = 0; wait < 20000 && !(stat(partial.c_str(), &info) == 0 && info.st_size > (1 << 19)); ++wait)
      usleep(1000);
    ASSERT_EQ(stat(partial.c_str(), &info), 0) << "the append never started";
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(FileExists(machine + "/c/DORVEL/DORVEL.INI"));
    if (signal == SIGKILL) {
      // Only its partial name is left: the next run installs it whole.
      EXPECT_EQ(Program(machine, kTypical).status, 0);
      EXPECT_TRUE(Text(ReadFileBytes(machine + "/c/DORVEL/DORVEL.INI")) == base + samples);
      EXPECT_FALSE(FileExists(partial));
      continue;
    }
    EXPECT_FALSE(FileExists(partial));
    std::string summary = Text(ReadFileBytes(machine + ".summary"));
    EXPECT_EQ(summary.rfind("setupmain: stopped by signal " + std::to_string(signal) +
                                "; the installation is not complete\n  destination: C:\\DORVEL\n  files installed: ",
                            0),
              0u)
        << summary;
    EXPECT_GT(Text(ReadFileBytes(machine + "/c/VARNOK/SETUP.LOG")).size(), 0u);
    ExpectNothingHalfDone(machine);
  }
}

// A signal, or a kill that cannot be caught, at each step that writes a
// settings file (every rename the settings steps make, found by a traced
// complete run): each settings file is left as it was or as a complete
// install leaves it, never between.
TEST_F(DamagedInstall, SettingsFilesAreOldOrNewAfterAStopAtAnyStep) {
  SKIP_WITHOUT_TOOL("strace");
  const std::vector<std::string> files = {"c/WINDOWS/VARNOK.INI", "c/WINDOWS/WIN.INI", "c/AUTOEXEC.BAT",
                                          "REGISTRY.REG"};
  auto contents = [&files](const std::string& machine) {
    std::map<std::string, std::string> held;
    for (const std::string& name : files)
      held[name] = FileExists(machine + "/" + name) ? "=" + Text(ReadFileBytes(machine + "/" + name)) : "none";
    return held;
  };
  auto traced = [](const std::string& machine, const std::string& inject) {
    std::string responses = machine + ".responses";
    Write(responses, kTypical);
    std::vector<std::string> argv = {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-o", machine + ".trace", "-e",
                                     "trace=rename,renameat,renameat2"};
    if (!inject.empty()) argv.insert(argv.end(), {"-e", inject});
    argv.insert(argv.end(), {testsupport::BuildDir() + "/bin/setupmain", "--machine", machine, "--responses",
                             responses, "D:\\DIST"});
    return RunTool(argv, "", machine + ".summary");
  };
  std::string first = Machine("settings");
  const std::map<std::string, std::string> before = contents(first);
  testsupport::ToolRun complete = traced(first, "");
  if (complete.errors.find("strace: ") != std::string::npos && complete.errors.find("ptrace") != std::string::npos)
    GTEST_SKIP() << complete.errors;
  ASSERT_EQ(complete.status, 0) << complete.errors;
  const std::map<std::string, std::string> after = contents(first);
  // The renames that write settings files, by their place among all.
  std::vector<int> steps;
  std::string trace = Text(ReadFileBytes(first + ".trace"));
  int count = 0;
  for (size_t at = trace.find("rename"); at != std::string::npos; at = trace.find("rename", at + 1)) {
    ++count;
    std::string line = trace.substr(at, trace.find('\n', at) - at);
    if (line.find("/c/WINDOWS/", line.find(", ")) != std::string::npos || line.find("REGISTRY.REG\")") != std::string::npos ||
        line.find("AUTOEXEC.BAT\")") != std::string::npos)
      steps.push_back(count);
  }
  ASSERT_GE(steps.size(), 4u) << trace;
  std::vector<int> chosen;
  for (size_t i = 0; i < steps.size(); ++i)
    if (i < 2 || i % 10 == 0 || i + 5 >= steps.size()) chosen.push_back(steps[i]);
  for (const char* signal : {"SIGTERM", "SIGKILL"}) {
    for (int step : chosen) {
      SCOPED_TRACE(std::string(signal) + " at rename " + std::to_string(step));
      std::string machine = Machine(std::string("settings") + signal + std::to_string(step));
      traced(machine, "inject=rename,renameat,renameat2:signal=" + std::string(signal) + ":when=" + std::to_string(step));
      for (const auto& [name, held] : contents(machine))
        EXPECT_TRUE(held == before.at(name) || held == after.at(name)) << name << " is neither as before nor complete";
      if (std::string(signal) == "SIGTERM") {
        ExpectNothingHalfDone(machine);
      }
    }
  }
}

// The setup's reference page (docs/setup.md, which the README links to)
// and --help list the same response lines and say the same of the exit
// statuses.
// The indented lines that follow `after`, without their indent, up to the
// first line that is not indented so.
std::vector<std::string> IndentedLines(const std::string& text, size_t from, const std::string& indent) {
  std::vector<std::string> lines;
  size_t at = text.find('\n', from);
  while (at != std::string::npos && at + 1 < text.size()) {
    size_t end = text.find('\n', at + 1);
    std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (!line.empty() || !lines.empty()) {
      if (line.compare(0, indent.size(), indent) != 0) break;
      lines.push_back(line.substr(indent.size()));
    }
    at = end;
  }
  return lines;
}

// A paragraph from `start` to its full stop, its line breaks as spaces.
std::string Paragraph(const std::string& text, const std::string& start) {
  size_t at = text.find(start);
  if (at == std::string::npos) return "";
  size_t end = text.find("(4).", at);
  std::string words = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  for (char& c : words) c = c == '\n' ? ' ' : c;
  return words;
}

TEST(SetupDocs, HelpAndReferencePageSayTheSame) {
  std::string help;
  testsupport::ToolRun run =
      testsupport::RunToolCollecting({testsupport::BuildDir() + "/bin/setupmain", "--help"}, &help);
  ASSERT_TRUE(run.ok()) << run.errors;
  std::string page = Text(ReadFileBytes(SourceDir() + "/docs/setup.md"));
  size_t pageList = page.find("starts a comment):", page.find("The response file has one line per dialog"));
  ASSERT_NE(pageList, std::string::npos);
  std::vector<std::string> fromHelp = IndentedLines(help, help.find("without its id):"), "  ");
  EXPECT_GE(fromHelp.size(), 9u) << help;
  EXPECT_EQ(fromHelp, IndentedLines(page, pageList, "    "));
  EXPECT_EQ(Paragraph(help, "Exit status:"), Paragraph(page, "Exit status: 0 installed"));
  EXPECT_NE(Paragraph(help, "Exit status:"), "");
  EXPECT_NE(help.find("--free-space X:BYTES"), std::string::npos);
  EXPECT_NE(page.find("--free-space C:100000"), std::string::npos);
}

}  // namespace
}  // namespace setup
