// The installer engine: SETUP.CFG, the INF helpers, the dialogs from the
// responses, the shared directory and the log of what it recorded.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "module/module.h"
#include "nx/inf_lines.h"
#include "nx/engine_state.h"
#include "nx/nx.h"
#include "nx/setup_config.h"
#include "setupkit/response_file.h"
#include "testsupport/machine_folder.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// NUL-separated names up to the empty one.
std::vector<std::string> Names(const char* list) {
  // The list has to end in an empty name. Without one the loop would read past the buffer, since
  // it is given no size.
  std::vector<std::string> names;
  for (const char* p = list; *p != '\0'; p += strlen(p) + 1) names.push_back(p);
  return names;
}

// The tests' expected values come from here. APPLICATION has no File2 and a blank within its
// Types, HELP writes %appdir% in small letters, and type 3 appears in APPLICATION alone.
const char kConfig[] =
    "; test distribution\r\n"
    "[LOGNAME]\r\nValue=C:\\VARNOK\\SETUP.LOG\r\n"
    "[VARNOKDIR]\r\nValue=C:\\VARNOK\r\n"
    "[APPDIR]\r\nValue=C:\\DORVEL\r\n"
    "[APPLICATION]\r\nTitle=Program\r\nDirectory=%APPDIR%\r\nTypes=2, 3\r\nFile1=DORVELD.EXE\r\nFile3=readme.txt\r\n"
    "[HELP]\r\nDirectory=%appdir%\\HELP\r\nTypes=2\r\nFile1=DORVEL.HLP\r\n"
    "[FILTERS]\r\nDirectory=%VARNOKDIR%\r\nTypes=2\r\nFile1=word6trans6.g32\r\n";

TEST(SetupConfig, ComponentsNamesAndRefusals) {
  nx::SetupConfig config;
  std::string why;
  ASSERT_EQ(nx::ParseSetupConfig(kConfig, config, why), nx::ConfigResult::Ok);
  EXPECT_EQ(config.names, (std::vector<std::string>{"LOGNAME", "VARNOKDIR", "APPDIR", "APPLICATION", "HELP", "FILTERS"}));
  ASSERT_EQ(config.components.size(), 3u);
  EXPECT_EQ(config.components[0].types, (std::vector<int>{2, 3}));
  // The missing File2 keeps its place as "", so that File3 stays at index 2.
  EXPECT_EQ(config.components[0].files, (std::vector<std::string>{"DORVELD.EXE", "", "readme.txt"}));
  EXPECT_EQ(nx::ExpandDirectory(config, config.components[1].directory, "C:\\WINDOWS"), "C:\\DORVEL\\HELP");
  EXPECT_EQ(nx::ExpandDirectory(config, "%WINDIR%\\SYSTEM", "C:\\WINDOWS"), "C:\\WINDOWS\\SYSTEM");

  using namespace std::string_literals;
  // The text is a std::string, and the last case an s literal, because a plain C string would end
  // at the NUL that the case is about.
  struct Case {
    std::string text;
    nx::ConfigResult result;
  } cases[] = {
      {"[VARNOKDIR]\nValue=C:\\V\n", nx::ConfigResult::Refused},             // no component
      {"[APP]\nDirectory=C:\\A\n", nx::ConfigResult::Refused},              // no shared directory
      {"[VARNOKDIR]\nValue=C:\\V\n[A]\nFile99999=X\n", nx::ConfigResult::Ok},  // past 9999: not an entry
      {"[VARNOKDIR]\n\0\n"s, nx::ConfigResult::Unreadable},
  };
  // The same config serves every case. ParseSetupConfig empties it first; otherwise the components
  // read from kConfig would turn the first refusal into Ok.
  for (const Case& c : cases) EXPECT_EQ(nx::ParseSetupConfig(c.text, config, why), c.result) << c.text;
}

TEST(InfLines, FieldsAndSections) {
  // Fields count from 1. A comma inside quotes does not split, and number 0 or one past the end
  // gives "", just as an empty field does.
  struct Case {
    const char* line;
    int number;
    const char* field;
  } cases[] = {
      {"\"1\",\"Disk 1\",\"SETUP.EXE\",\"\"", 1, "\"1\""},
      {"\"1\",\"Disk 1\",\"SETUP.EXE\",\"\"", 2, "\"Disk 1\""},
      {"\"1\",\"Disk 1\",\"SETUP.EXE\",\"\"", 4, "\"\""},
      {"\"1\",\"Disk 1\",\"SETUP.EXE\",\"\"", 5, ""},
      {"1, SETUP.EXE ,,,,1995-03-14", 2, "SETUP.EXE"},
      {"1, SETUP.EXE ,,,,1995-03-14", 3, ""},
      {"1, SETUP.EXE ,,,,1995-03-14", 6, "1995-03-14"},
      {"\"a,b\",c", 1, "\"a,b\""},
      {"\"a,b\",c", 2, "c"},
      {"x", 0, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nx::LineField(c.line, c.number), c.field) << c.line << " " << c.number;

  const std::string inf =
      "[Source Media Descriptions]\r\n"
      "; disks\r\n"
      "  \"1\",\"Disk 1\",\"SETUP.EXE\",\"DISK1\"  \r\n"
      "\r\n"
      "\"2\",\"Disk 2\",\"DISK2.TAG\",\"DISK2\"\r\n"
      "[APPLICATION]\r\n"
      "\"DORVELD.EXE\" = 2,DORVELD.EXE\r\n";
  // The section name matches in any case. The comment and the blank line are left out, outer
  // blanks are trimmed, and the next header ends the list.
  EXPECT_EQ(nx::SectionLines(inf, "source media descriptions"),
            (std::vector<std::string>{"\"1\",\"Disk 1\",\"SETUP.EXE\",\"DISK1\"", "\"2\",\"Disk 2\",\"DISK2.TAG\",\"DISK2\""}));
  EXPECT_EQ(nx::SectionLines(inf, "Missing"), std::vector<std::string>{});
  char list[32];
  // ABC and DE with a NUL each make 4 + 3 = 7; the empty name that closes the list is not counted.
  EXPECT_EQ(nx::CopyNameList({"ABC", "DE"}, list, sizeof list), 7);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"ABC", "DE"}));
  // Five bytes leave room for three letters and the two closing NULs, and the result counts the
  // letters alone.
  EXPECT_EQ(nx::CopyNameList({"ABCDEFGH"}, list, 5), 3);  // cut, still two NULs at the end
  EXPECT_EQ(Names(list), (std::vector<std::string>{"ABC"}));
}

// Gives each test a folder with the drives C: and A:, the latter holding SETUP.CFG and SETUP.INF.
// The engine's state outlives a test, so it is reset on both sides.
class Engine : public ::testing::Test {
 protected:
  // root_ is declared further down but is still built before this body runs, so the folder is
  // there to write into.
  Engine() {
    StandInResetEngine();
    EXPECT_TRUE(WriteFileBytes(root_.File("a/SETUP.CFG"), Bytes(kConfig)));
    EXPECT_TRUE(WriteFileBytes(root_.File("a/SETUP.INF"),
                               Bytes("[Source Media Descriptions]\r\n\"1\",\"Disk 1\",\"SETUP.EXE\",\"\"\r\n")));
  }
  // The body runs before root_ is destroyed, so the engine is reset while its folder still exists.
  ~Engine() override { StandInResetEngine(); }
  // A failed ASSERT ends only this helper, not the test that called it.
  void Responses(const std::string& lines) { ASSERT_TRUE(root_.Responses(lines)); }
  std::string DestDir(const char* component) {
    char dir[255];
    NXGetDestDir(component, dir, sizeof dir);
    return dir;
  }
  testsupport::MachineFolder root_{"c", "c/WINDOWS", "a"};
};

// Walks one setup from the configuration through the dialogs to the file and directory queries.
// The calls share the engine's state, so their order matters.
TEST_F(Engine, ConfigurationDialogsAndQueries) {
  // Each dialog call takes the next line: two for the type dialog, then the custom dialog's. The
  // last line is there to show that it is not taken.
  Responses("TYPE 3 APPDIR=D:\\APPS\\DORVEL\nTYPE 4\nCUSTOM 0 help=1; FILTERS=0\nCUSTOM 0 help=0; NOSUCH=1\n"
            "CUSTOM 0\n");
  ASSERT_EQ(NXInitialize(nullptr, "A:\\"), 1);
  ASSERT_EQ(NXReadConfig("A:\\SETUP.INF", "A:\\SETUP.CFG", 67), 0);
  char names[30000];
  NXGetConfigNames("", names, sizeof names, "A:\\SETUP.CFG");
  EXPECT_EQ(Names(names), (std::vector<std::string>{"LOGNAME", "VARNOKDIR", "APPDIR", "APPLICATION", "HELP", "FILTERS"}));

  // Type 3 appears only in APPLICATION's Types, so HELP is not selected.
  EXPECT_EQ(NXInstallTypeDialog(nullptr, 0), 3);
  EXPECT_EQ(NXIsSelected("APPLICATION"), NX_SELECTED);
  EXPECT_EQ(NXIsSelected("help"), NX_NOT_SELECTED);
  EXPECT_EQ(NXIsSelected("NOSUCH"), NX_NOT_SELECTED);
  // The answer's APPDIR replaces C:\DORVEL from SETUP.CFG. HELP follows it through %appdir%, while
  // FILTERS hangs on VARNOKDIR and stays where it was.
  EXPECT_EQ(DestDir("APPLICATION"), "D:\\APPS\\DORVEL");
  EXPECT_EQ(DestDir("Help"), "D:\\APPS\\DORVEL\\HELP");
  EXPECT_EQ(DestDir("FILTERS"), "C:\\VARNOK");

  // No component lists type 4, yet this answer does not clear what type 3 selected: the custom
  // dialog starts from that selection.
  EXPECT_EQ(NXInstallTypeDialog(nullptr, 1), 4);
  EXPECT_EQ(NXCustomDialog(nullptr), 0);
  EXPECT_EQ(NXIsSelected("APPLICATION"), NX_SELECTED);  // kept from before
  EXPECT_EQ(NXIsSelected("HELP"), NX_SELECTED);
  EXPECT_EQ(NXIsSelected("FILTERS"), NX_NOT_SELECTED);
  // A component the dialog does not list refuses the whole line, and the
  // lines after it are not taken: the engine asks to quit.
  EXPECT_EQ(NXCustomDialog(nullptr), 6);
  // The refused line had help=0 before the unknown name, and HELP is still selected: nothing of
  // such a line is applied.
  EXPECT_EQ(NXIsSelected("HELP"), NX_SELECTED);
  // The remaining line would have answered 0; 6 shows that it was not used.
  EXPECT_EQ(NXCustomDialog(nullptr), 6);

  // The count is the highest index and includes the gap, so a caller has to look at the result of
  // NXGetFileName for each entry.
  EXPECT_EQ(NXGetFileCount("APPLICATION"), 3);
  char file[255];
  EXPECT_EQ(NXGetFileName("APPLICATION", file, sizeof file, 1), NX_SELECTED);
  EXPECT_STREQ(file, "DORVELD.EXE");
  EXPECT_EQ(NXGetFileName("APPLICATION", file, sizeof file, 2), 0);  // a gap
  EXPECT_EQ(NXGetFileName("APPLICATION", file, sizeof file, 3), NX_SELECTED);
  EXPECT_STREQ(file, "readme.txt");
  EXPECT_EQ(NXGetFileName("APPLICATION", file, sizeof file, 4), 0);
  // Entries count from 1, so 0 is outside the list just as 4 is.
  EXPECT_EQ(NXGetFileName("APPLICATION", file, sizeof file, 0), 0);

  char lines[5099];
  NXGetSectionLines("Source Media Descriptions", "", "", lines, sizeof lines, "A:\\SETUP.INF");
  EXPECT_EQ(Names(lines), (std::vector<std::string>{"\"1\",\"Disk 1\",\"SETUP.EXE\",\"\""}));
  char field[255];
  // Six characters and the two quotes, which are kept.
  EXPECT_EQ(NXGetField(lines, 2, field, sizeof field), 8);
  EXPECT_STREQ(field, "\"Disk 1\"");

  char shared[260];
  EXPECT_EQ(NXGetSharedDir(shared, sizeof shared), 0);  // not there yet
  EXPECT_STREQ(shared, "C:\\VARNOK");
  ASSERT_TRUE(CreateDirectoryA("C:\\VARNOK", nullptr));
  EXPECT_EQ(NXGetSharedDir(shared, sizeof shared), 1);
  // Four bytes hold three characters and the NUL, so the path is cut but still ends properly.
  char tiny[4];
  NXGetSharedDir(tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "C:\\");
}

// Calls the recording functions in the order of a setup and compares the whole log, so that an
// extra, missing or moved line fails the test.
TEST_F(Engine, RecordsGoToTheLogAndGroupsToTheirFile) {
  ASSERT_TRUE(CreateDirectoryA("C:\\VARNOK", nullptr));
  NXInitialize(nullptr, "A:\\");
  ASSERT_EQ(NXReadConfig("A:\\SETUP.INF", "A:\\SETUP.CFG", 67), 0);
  NXShowStatus(nullptr, "READCFG", 0);
  NXHideStatus();
  NXPersonalize("C:\\DORVEL\\DORVELD.EXE", "Jane Doe", "Acme");
  NXRecordIniEntry("APPLICATION", "VarnokDorvel", "Thesaurus", "C:\\WINDOWS\\VARNOK.INI");
  NXRecordDirectory("C:\\DORVEL", "APPLICATION");
  NXCreateGroup("VarnokDorvel 2.0", "C:\\WINDOWS\\DORVEL.GRP");
  NXAssignGroup("VarnokDorvel 2.0", "APPLICATION");
  NXPrepareItem("Read Me");
  // No group is passed; the item lands in the file of the group created above.
  NXCreateItem("C:\\DORVEL\\readme.txt", "Read Me", "", 0);
  NXInstallDone();
  NXInstallEnd();
  NXTerminate(nullptr);

  // INITIALIZE was recorded before NXReadConfig had given the log's name, and still stands first
  // in the file. The last field of CONFIG is the result 0, not the flags 67.
  EXPECT_EQ(Text(ReadFileBytes(root_.File("c/VARNOK/SETUP.LOG"))),
            "INITIALIZE A:\\\r\n"
            "CONFIG A:\\SETUP.INF|A:\\SETUP.CFG|0\r\n"
            "STATUS READCFG\r\n"
            "STATUS HIDE\r\n"
            "PERSONALIZE C:\\DORVEL\\DORVELD.EXE|Jane Doe|Acme\r\n"
            "INI APPLICATION|VarnokDorvel|Thesaurus|C:\\WINDOWS\\VARNOK.INI\r\n"
            "DIRECTORY C:\\DORVEL|APPLICATION\r\n"
            "GROUP VarnokDorvel 2.0|C:\\WINDOWS\\DORVEL.GRP\r\n"
            "ASSIGN VarnokDorvel 2.0|APPLICATION\r\n"
            "PREPARE Read Me\r\n"
            "ITEM C:\\DORVEL\\readme.txt|Read Me||0\r\n"
            "INSTALLDONE\r\n"
            "INSTALLEND\r\n"
            "TERMINATE\r\n");
  // The item's line holds the same four fields as its log line, with the empty icon path between
  // two bars.
  EXPECT_EQ(Text(ReadFileBytes(root_.File("c/WINDOWS/DORVEL.GRP"))),
            "[Group]\r\nTitle=VarnokDorvel 2.0\r\nItem1=C:\\DORVEL\\readme.txt|Read Me||0\r\n");
}

TEST_F(Engine, ConfigurationsThatStopTheSetup) {
  EXPECT_EQ(NXReadConfig("A:\\SETUP.INF", "A:\\MISSING.CFG", 67), NX_CONFIG_UNREADABLE);
  ASSERT_TRUE(WriteFileBytes(root_.File("a/EMPTY.CFG"), Bytes("[VARNOKDIR]\r\nValue=C:\\V\r\n")));
  EXPECT_EQ(NXReadConfig("A:\\SETUP.INF", "A:\\EMPTY.CFG", 67), NX_CONFIG_REFUSED);
  // APPLICATION is not in the refused configuration; asking for it gives an ordinary "not
  // selected".
  EXPECT_EQ(NXIsSelected("APPLICATION"), NX_NOT_SELECTED);
  ASSERT_GE(StandInEngineLogCount(), 2);
  // Without a configuration there is no log file to read, so the line is taken from the engine.
  // The result 8 is NX_CONFIG_UNREADABLE, and the reason follows it.
  EXPECT_STREQ(StandInEngineLogLine(0), "CONFIG A:\\SETUP.INF|A:\\MISSING.CFG|8|cannot read A:\\MISSING.CFG");
}

TEST_F(Engine, GivesTheResourceLibrary) {
  HMODULE resources = NXGetModule(NX_MODULE_RESOURCES);
  ASSERT_NE(resources, nullptr) << StandInLastLoadError();
  // Asking again gives the same handle rather than a second library.
  EXPECT_EQ(NXGetModule(NX_MODULE_RESOURCES), resources);
  EXPECT_EQ(NXGetModule(5), nullptr);
  char caption[254];
  ASSERT_GT(LoadStringA(resources, 10, caption, sizeof caption), 0);
  EXPECT_STREQ(caption, "VarnokInstaller");
  NXTerminate(nullptr);
}

}  // namespace

namespace {

// A relative APPDIR is the full path it names: that is what is installed
// into and registered.
TEST_F(Engine, ARelativeApplicationDirectoryIsResolved) {
  Responses("TYPE 2 APPDIR=..\\..\\..\\ESCAPE\nTYPE 2 APPDIR=APPS\\.\\DORVEL\n");
  ASSERT_EQ(NXInitialize(nullptr, "A:\\"), 1);
  ASSERT_EQ(NXReadConfig("A:\\SETUP.INF", "A:\\SETUP.CFG", 67), 0);
  EXPECT_EQ(NXInstallTypeDialog(nullptr, 0), 2);
  // The relative path starts at C:\, and ".." at the root stays at the root, so three of them
  // still give C:\ESCAPE.
  EXPECT_EQ(DestDir("APPLICATION"), "C:\\ESCAPE");
  EXPECT_EQ(NXInstallTypeDialog(nullptr, 0), 2);
  EXPECT_EQ(DestDir("APPLICATION"), "C:\\APPS\\DORVEL");
}

}  // namespace
