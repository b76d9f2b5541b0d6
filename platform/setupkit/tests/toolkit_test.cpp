// The setup toolkit: symbols, dialogs answered from a response file, INI
// values in their two modes (read back by Python) and the PATH line.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "setupkit/path_line.h"
#include "setupkit/response_file.h"
#include "setupkit/setupkit.h"
#include "testsupport/machine_folder.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Goes byte for byte through uint8_t, so a letter above 0x7F such as 0xF6 reaches the file
// unchanged, with no encoding step.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The toolkit keeps its symbols, dialogs and frame between calls, so each test is bracketed by a
// reset. The destructor's body runs before `root_` is destroyed, so that reset still finds the
// machine folder in place.
class Toolkit : public ::testing::Test {
 protected:
  Toolkit() {
    StandInResetToolkit();
    StandInEchoMessageBoxes(FALSE);
    // Box records outlive a test. Clearing them here is what lets a test read its own first box at
    // index 0.
    StandInClearMessageBoxes();
  }
  ~Toolkit() override { StandInResetToolkit(); }
  // A failed ASSERT inside this helper returns from the helper only; the test itself records the
  // failure and carries on.
  void Responses(const std::string& lines) { ASSERT_TRUE(root_.Responses(lines)); }
  // A missing symbol and an empty one both come back as "". Values longer than 255 characters are
  // cut to the buffer.
  std::string Symbol(const char* name) {
    char value[256];
    CbGetSymbolValue(name, value, sizeof value);
    return value;
  }
  // Top folders stand for drives: "c/WINDOWS" is C:\WINDOWS and "a" is A:\. There is no "d", which
  // the PATH test uses for a source that does not exist.
  testsupport::MachineFolder root_{"c", "c/WINDOWS", "a"};
};

TEST_F(Toolkit, SymbolsReportTheirFullLength) {
  EXPECT_TRUE(FSetSymbolValue("STF_SRCDIR", "A:\\"));
  EXPECT_FALSE(FSetSymbolValue("", "x"));
  EXPECT_FALSE(FSetSymbolValue(nullptr, "x"));
  // Room for four characters and the terminator: "Jane Doe" is cut to "Jane" while the call still
  // returns 8. A result of 5 or more therefore tells the caller that the value did not fit.
  char small[5];
  ASSERT_TRUE(FSetSymbolValue("NameIn", "Jane Doe"));
  EXPECT_EQ(CbGetSymbolValue("namein", small, sizeof small), 8);  // the whole length, for overflow checks
  EXPECT_STREQ(small, "Jane");
  // The buffer still holds "Jane" from the call before, so the empty string below shows that a
  // missing symbol clears it.
  EXPECT_EQ(CbGetSymbolValue("Missing", small, sizeof small), 0);
  EXPECT_STREQ(small, "");
}

TEST_F(Toolkit, DialogsTakeTheirAnswersInOrder) {
  Responses(
      "# a scripted install\n"
      "1100 CONTINUE NameOut=Jane Doe; OrgOut=Acme \xc4rger\n"
      "200 exit\n"
      "700 CONTINUE\n");
  ASSERT_NE(InitializeFrame(""), nullptr);
  // NameOut in the response line must win over this default; NameIn counts only when the answer
  // gives no NameOut.
  FSetSymbolValue("NameIn", "Default Name");
  ASSERT_TRUE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 1100, "FPersonalizeDlgProc", "MSCUISTF.DLL", 900,
                           "FHelpDlgProc"));
  EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
  EXPECT_EQ(Symbol("NameOut"), "Jane Doe");
  EXPECT_EQ(Symbol("OrgOut"), "Acme \xc4rger");
  // The library name matches without regard to case, and the answer "exit" is stored in DLGEVENT
  // as the upper-case event word.
  ASSERT_TRUE(FDoDialogExt(HwndFrame(), "mscuistf.dll", 200, "FQuitDlgProc", nullptr, 0, nullptr));
  EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
  // An answered dialog stays on the stack until it is killed, so 1100 and 200 are both open here.
  EXPECT_EQ(StandInOpenDialogCount(), 2);
  EXPECT_TRUE(FKillNDialogs(1));
  EXPECT_EQ(StandInOpenDialogCount(), 1);

  // The next line answers 700: dialog 400 shown now has no answer.
  EXPECT_FALSE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 400, "FInfo0DlgProc", nullptr, 0, nullptr));
  // An id that is not a dialog of the library.
  EXPECT_FALSE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 1234, "FInfo0DlgProc", nullptr, 0, nullptr));
  // Still answered: neither the unanswered 400 nor the unknown 1234 used up the line for 700.
  EXPECT_TRUE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 700, "FInfo0DlgProc", nullptr, 0, nullptr));
  // The responses have run out.
  EXPECT_FALSE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 700, "FInfo0DlgProc", nullptr, 0, nullptr));
  EXPECT_TRUE(FKillNDialogs(-1));
  EXPECT_EQ(StandInOpenDialogCount(), 0);
  // Six calls but five dialogs: 1100, 200, 400, 700, 700. A known dialog counts as shown even when
  // it gets no answer, while 1234 is not recorded, which puts the first 700 at index 3.
  ASSERT_EQ(StandInDialogsShownCount(), 5);
  EXPECT_EQ(StandInDialogShown(0), 1100);
  EXPECT_EQ(StandInDialogShown(3), 700);
}

TEST_F(Toolkit, PersonalDetailsDefaultToTheirInputs) {
  // The first line carries no values, so both outputs fall back to NameIn and OrgIn, even though
  // the event is BACK.
  Responses("1100 BACK\n1100 NOTANEVENT\n");
  InitializeFrame("");
  FSetSymbolValue("NameIn", "Owner");
  FSetSymbolValue("OrgIn", "Org");
  ASSERT_TRUE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 1100, "FPersonalizeDlgProc", nullptr, 0, nullptr));
  EXPECT_EQ(Symbol("DLGEVENT"), "BACK");
  EXPECT_EQ(Symbol("NameOut"), "Owner");
  EXPECT_EQ(Symbol("OrgOut"), "Org");
  // A word that is no event: the dialog is asked again and the file has no more.
  EXPECT_FALSE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 1100, "FPersonalizeDlgProc", nullptr, 0, nullptr));
}

TEST_F(Toolkit, WithoutAResponseFileAPersonAnswersOnTheTerminal) {
  // A null path only falls back to the setting, so SETUP_RESPONSES has to go too before the
  // terminal is asked.
  StandInSetResponseFile(nullptr);
  unsetenv("SETUP_RESPONSES");
  // Terminal lines carry no dialog id. Dialog 1100 takes the first line; dialog 200 refuses "
  // maybe" and then takes EXIT.
  std::istringstream typed("CONTINUE NameOut=Jane Doe; OrgOut=\n maybe\nEXIT\n");
  // The checks up to the restore are EXPECT, not ASSERT: an early return would leave std::cin
  // pointing at the destroyed `typed`.
  std::streambuf* saved = std::cin.rdbuf(typed.rdbuf());
  InitializeFrame("");
  EXPECT_TRUE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 1100, "FPersonalizeDlgProc", nullptr, 0, nullptr));
  EXPECT_EQ(Symbol("NameOut"), "Jane Doe");
  EXPECT_EQ(Symbol("OrgOut"), "");
  // A word that is no event is asked again.
  EXPECT_TRUE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 200, "FQuitDlgProc", nullptr, 0, nullptr));
  EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
  // The end of the input answers nothing.
  EXPECT_FALSE(FDoDialogExt(HwndFrame(), "MSCUISTF.DLL", 700, "FInfo0DlgProc", nullptr, 0, nullptr));
  // Setting the buffer also clears the end-of-file state that the last dialog left on std::cin.
  std::cin.rdbuf(saved);
}

TEST_F(Toolkit, FrameBitmapInfAndMessageBoxes) {
  ASSERT_NE(InitializeFrame(""), nullptr);
  EXPECT_TRUE(FInitializeInstall(HinstFrame(), HwndFrame()));
  EXPECT_TRUE(FSetBitmap("INSTALLRES.DLL", 1));
  EXPECT_EQ(StandInFrameBitmap(), 1);
  EXPECT_FALSE(FSetBitmap("INSTALLRES.DLL", 77));
  EXPECT_FALSE(FSetBitmap("NOSUCH.DLL", 1));
  ASSERT_TRUE(WriteFileBytes(root_.File("a/SETUP.INF"), Bytes("[Source Media Descriptions]\r\n")));
  EXPECT_TRUE(FOpenInf("A:\\SETUP.INF", 1, 0));
  EXPECT_STREQ(StandInOpenedInf(), "A:\\SETUP.INF");
  EXPECT_FALSE(FOpenInf("A:\\MISSING.INF", 1, 0));
  // Ends up in the same records as MessageBoxA, with text and caption in their own fields.
  DoMsgBox("Buffer Overflow", "MS-Setup Error", MB_ICONSTOP);
  StandInMessageBox box;
  ASSERT_TRUE(StandInGetMessageBox(0, &box));
  EXPECT_STREQ(box.text, "Buffer Overflow");
  EXPECT_STREQ(box.caption, "MS-Setup Error");
  TerminateFrame();
  EXPECT_EQ(HwndFrame(), nullptr);
}

TEST_F(Toolkit, IniValuesKeepOrOverwriteAndReadBackWithConfigparser) {
  const char* ini = "C:\\WINDOWS\\VARNOK.INI";
  // One key with a value and one that is present but empty, to tell "exists" from "has a value" in
  // keep mode.
  ASSERT_TRUE(WriteFileBytes(root_.File("c/WINDOWS/VARNOK.INI"),
                             Bytes("[VarnokDorvel]\r\nHints=0\r\nEmpty=\r\n")));
  ASSERT_TRUE(WriteFileBytes(root_.File("c/WINDOWS/WIN.INI"), Bytes("[windows]\r\nload=\r\n")));
  // Keeping an existing value counts as success: the call returns TRUE though Hints stays 0.
  EXPECT_TRUE(FCreateIniKeyValue(ini, "VarnokDorvel", "Hints", "1", INI_KEEP_EXISTING));
  EXPECT_TRUE(FCreateIniKeyValue(ini, "VarnokDorvel", "Empty", "5", INI_KEEP_EXISTING));
  EXPECT_TRUE(FCreateIniKeyValue(ini, "VarnokDorvel", "NumColors", "168", INI_KEEP_EXISTING));
  EXPECT_TRUE(FCreateIniKeyValue(ini, "VarnokDorvel", "Standardw\xf6rterbuch", "C:\\VARNOK\\DEUTSCH.MSP",
                                 INI_OVERWRITE));
  // The second write must replace the first line, not add another; configparser rejects a repeated
  // key, and the script would then fail.
  EXPECT_TRUE(FCreateIniKeyValue(ini, "VarnokDorvel", "Standardw\xf6rterbuch", "C:\\VARNOK\\NEU.MSP", INI_OVERWRITE));
  // A bare file name is looked up in the Windows folder, and the missing section is added after
  // [windows].
  EXPECT_TRUE(FCreateIniKeyValue("win.ini", "Extensions", "vdd", "C:\\DORVEL\\DORVELD.EXE ^.VDD", INI_OVERWRITE));
  // A line break would split the value into a second INI line, so the call refuses it.
  EXPECT_FALSE(FCreateIniKeyValue(ini, "VarnokDorvel", "Bad", "two\nlines", INI_OVERWRITE));

  // An independent reader checks the result. `optionxform=str` keeps the case of keys, which
  // configparser would otherwise lower, and no interpolation leaves values as written. Keys are
  // printed in hex so that the 0xF6 byte compares as plain ASCII.
  std::string script = root_.File("read.py");
  FILE* py = fopen(script.c_str(), "w");
  ASSERT_NE(py, nullptr);
  fprintf(py,
          "import configparser,sys\n"
          "for path in sys.argv[1:]:\n"
          "  c=configparser.ConfigParser(interpolation=None)\n"
          "  c.optionxform=str\n"
          "  c.read(path,encoding='latin-1')\n"
          "  for s in c.sections():\n"
          "    for k,v in c[s].items(): print(s,k.encode('latin-1').hex(),v,sep='|')\n");
  fclose(py);
  std::string command = "python3 " + script + " " + root_.File("c/WINDOWS/VARNOK.INI") + " " +
                        root_.File("c/WINDOWS/WIN.INI") + " > " + root_.File("out.txt");
  ASSERT_EQ(system(command.c_str()), 0);
  EXPECT_EQ(Text(ReadFileBytes(root_.File("out.txt"))),
            "VarnokDorvel|48696e7473|0\n"                                // "Hints": kept
            "VarnokDorvel|456d707479|\n"                                 // "Empty": kept empty
            "VarnokDorvel|4e756d436f6c6f7273|168\n"                      // "NumColors": new
            "VarnokDorvel|5374616e6461726477f67274657262756368|C:\\VARNOK\\NEU.MSP\n"
            "windows|6c6f6164|\n"
            "Extensions|766464|C:\\DORVEL\\DORVELD.EXE ^.VDD\n");
}

// Works on text alone, without files. The keyword keeps its case and any SET, a blank after it
// becomes '=', and the file's line ending is kept, with CRLF for empty text. Directories compare
// without regard to case or a trailing backslash: "c:\dorvel\quendral\" is dropped when the new
// spelling goes in front.
TEST(PathLine, PutsTheDirectoryFirst) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"@ECHO OFF\r\nPATH=C:\\WINDOWS;C:\\DOS\r\n", "@ECHO OFF\r\nPATH=C:\\DORVEL\\QUENDRAL;C:\\WINDOWS;C:\\DOS\r\n"},
      {"SET PATH=C:\\DOS\r\n", "SET PATH=C:\\DORVEL\\QUENDRAL;C:\\DOS\r\n"},
      {"path c:\\dos\n", "path=C:\\DORVEL\\QUENDRAL;c:\\dos\n"},
      // A second run moves the directory to the front instead of adding it again.
      {"PATH=C:\\DOS;c:\\dorvel\\quendral\\;C:\\WINDOWS\r\n", "PATH=C:\\DORVEL\\QUENDRAL;C:\\DOS;C:\\WINDOWS\r\n"},
      {"PATH=C:\\DORVEL\\QUENDRAL\r\n", "PATH=C:\\DORVEL\\QUENDRAL\r\n"},
      {"PATH=\r\n", "PATH=C:\\DORVEL\\QUENDRAL\r\n"},
      {"PATHFINDER.EXE\r\n", "PATHFINDER.EXE\r\nPATH=C:\\DORVEL\\QUENDRAL\r\n"},
      {"", "PATH=C:\\DORVEL\\QUENDRAL\r\n"},
      {"REM only\n", "REM only\nPATH=C:\\DORVEL\\QUENDRAL\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(setupkit::PrependToPathLine(c.before, "C:\\DORVEL\\QUENDRAL"), c.after) << c.before;
}

TEST_F(Toolkit, PrependToPathRewritesAutoexec) {
  // The file is lower case on disk and upper case in the calls, so the path lookup has to ignore
  // case too.
  ASSERT_TRUE(WriteFileBytes(root_.File("c/autoexec.bat"), Bytes("@ECHO OFF\r\nPATH C:\\DOS\r\n")));
  EXPECT_TRUE(FPrependToPath("C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", "C:\\DORVEL\\QUENDRAL", 0));
  EXPECT_EQ(Text(ReadFileBytes(root_.File("c/autoexec.bat"))), "@ECHO OFF\r\nPATH=C:\\DORVEL\\QUENDRAL;C:\\DOS\r\n");
  // ';' separates PATH entries, so "C:\A;B" would read as two directories; it is refused, as is an
  // empty one.
  EXPECT_FALSE(FPrependToPath("C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", "C:\\A;B", 0));
  EXPECT_FALSE(FPrependToPath("C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", "", 0));
  // No AUTOEXEC.BAT yet: one is made with the PATH line.
  EXPECT_TRUE(FPrependToPath("D:\\AUTOEXEC.BAT", "C:\\NEW.BAT", "C:\\X", 0));
  EXPECT_EQ(Text(ReadFileBytes(root_.File("c/NEW.BAT"))), "PATH=C:\\X\r\n");
  // A read-only batch file is left as it is.
  ASSERT_TRUE(SetFileAttributesA("C:\\NEW.BAT", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(FPrependToPath("C:\\NEW.BAT", "C:\\NEW.BAT", "C:\\Y", 0));
  EXPECT_EQ(Text(ReadFileBytes(root_.File("c/NEW.BAT"))), "PATH=C:\\X\r\n");
  // The refused call must not have lifted the read-only attribute either.
  EXPECT_EQ(GetFileAttributesA("C:\\NEW.BAT") & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  SetFileAttributesA("C:\\NEW.BAT", 0);
}

}  // namespace
