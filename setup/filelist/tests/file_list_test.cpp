// The file and media lists from a test distribution: SETUP.INF and
// SETUP.CFG made by hand, the disks' files compressed by Debian's
// mscompress and read back through the names the lists give.
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filelist/file_list.h"
#include "flow/setup_state.h"
#include "lz/lz.h"
#include "machine/machine.h"
#include "nx/engine_state.h"
#include "nx/nx.h"
#include "records/record_array.h"
#include "setupkit/response_file.h"
#include "setupkit/setupkit.h"
#include "testsupport/machine_folder.h"
#include "testsupport/temp_dir.h"

namespace setup {
namespace {

using testsupport::WriteFileBytes;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Fields are counted by commas: 1 is the disk, 2 the source name, 3 the file it is appended to, 6
// the date, 9 the overwrite mode, 10 READONLY, 12 the new name, 15 SHARED, 16 the size and 21
// VITAL. Several lines are odd on purpose: "source" stands where a date belongs, "whatever" is no
// known mode, "dorvel.ini" is in lower case, disk 3 has no media line, one size is negative and
// EVIL.DLL climbs out of its directory.
const char kSetupInf[] =
    "[Source Media Descriptions]\r\n"
    "\"1\",\"Disk 1\",\"SETUP.EXE\",\"DISK1\"\r\n"
    "\"2\",\"Disk 2\",\"DISK2.TAG\",\"DISK2\"\r\n"
    "\r\n"
    "[APPLICATION]\r\n"
    "\"DORVELD.EXE\" = 1,DORVELD.EXE,,,,1995-03-14,,,OLDER,READONLY,,,,,SHARED,70001,,,,,VITAL\r\n"
    "\"README.TXT\" = 1,README.TXT,,,,source,,,never,,,,,,,4096\r\n"
    "\"DORVEL.INI\" = 2,DORVEL.IN,,,,,,,Unprotected,,,DORVEL.INI,,,,100\r\n"
    "\"PART2.DAT\" = 2,PART2.DAT,dorvel.ini,,,,,,,,,,,,,50\r\n"
    "\"PART3.DAT\" = 1,PART3.DAT,DORVEL.INI,,,,,,whatever,,,,,,,25\r\n"
    "\"EARLY.DAT\" = 1,EARLY.DAT,LATE.INI,,,,,,,,,,,,,40\r\n"
    "\"LATE.INI\" = 2,LATE.IN,,,,,,,,,,LATE.INI,,,,30\r\n"
    "\"ORPHAN.TXT\" = 3,ORPHAN.TXT,,,,,,,,,,,,,,20\r\n"
    "[HELP]\r\n"
    "\"DORVEL.HLP\" = 2,DORVEL.HLP,,,,,,,older,,,,,,,-5\r\n"
    "[FILTERS]\r\n"
    "\"WORD6TRANS6.G32\" = 2,WORD6TRANS6.G32,,,,,,,,,,,,,,3000\r\n"
    "\"SHEET5TRANS.G32\" = 1,SHEET5TRANS.G32,,,,,,,,,,,,,,2000\r\n"
    "\"EVIL.DLL\" = 1,..\\..\\WINDOWS\\EVIL.DLL,,,,,,,,,,,,,,10\r\n"
    "\"STORAGE.DLL\" = 1,STORAGE.DLL,,,,,,,,,,,,,,800\r\n"
    "\"COMPOBJ.DLL\" = 1,COMPOBJ.DLL,,,,,,,,,,,,,,700\r\n"
    "\"QUILMAR.DLL\" = 2,QUILMAR.DLL,,,,,,,,,,,,,,600\r\n"
    "\"WMFFILTER.G32\" = 1,WMFFILTER.G32,,,,,,,,,,,,,,500\r\n"
    "[TUTORIAL]\r\n"
    "\"TUTOR.EXE\" = 1,TUTOR.EXE,,,,,,,,,,,,,,100\r\n";

// The numbering skips File7, yet File8 to File10 are still expected in the list. MISSING.TXT has
// no line in SETUP.INF, and TUTORIAL belongs to type 3 only, so choosing type 2 leaves it out.
// STORAGE.DLL, COMPOBJ.DLL, QUILMAR.DLL and WMFFILTER.G32 are not named here at all; the list
// builder has to add them itself.
const char kSetupCfg[] =
    "[LOGNAME]\r\nValue=C:\\VARNOK\\SETUP.LOG\r\n"
    "[VARNOKDIR]\r\nValue=C:\\VARNOK\r\n"
    "[APPDIR]\r\nValue=C:\\DORVEL\r\n"
    "[APPLICATION]\r\nDirectory=%APPDIR%\r\nTypes=2\r\n"
    "File1=DORVELD.EXE\r\nFile2=readme.txt\r\nFile3=DORVEL.INI\r\nFile4=PART2.DAT\r\nFile5=PART3.DAT\r\n"
    "File6=MISSING.TXT\r\nFile8=EARLY.DAT\r\nFile9=LATE.INI\r\nFile10=ORPHAN.TXT\r\n"
    "[HELP]\r\nDirectory=%APPDIR%\\HELP\\EN\r\nTypes=2\r\nFile1=DORVEL.HLP\r\n"
    "[FILTERS]\r\nDirectory=%VARNOKDIR%\r\nTypes=2\r\n"
    "File1=word6trans6.g32\r\nFile2=SHEET5TRANS.G32\r\nFile3=EVIL.DLL\r\n"
    "[TUTORIAL]\r\nDirectory=C:\\TUTOR\r\nTypes=3\r\nFile1=TUTOR.EXE\r\n";

// The distribution's files: disk folder, source name, bytes.
struct DiskFile {
  const char* disk;
  const char* name;
  // Written out by hand rather than computed, so that opening a file through MakeCompressedName
  // checks that function against an independent spelling.
  const char* storedAs;  // the compressed name on the disk
  // Size before compression. It agrees with the SETUP.INF line where that gives a usable size;
  // DORVEL.HLP has 20000 bytes here against -5 there.
  size_t size;
};

// Fourteen of these are sources of listed files; SETUP.EXE and DISK2.TAG are the tag files of the
// two disks and have no file record.
const DiskFile kDiskFiles[] = {
    {"DISK1", "SETUP.EXE", "SETUP.EX_", 3000},     {"DISK1", "DORVELD.EXE", "DORVELD.EX_", 70001},
    {"DISK1", "README.TXT", "README.TX_", 4096},   {"DISK1", "PART3.DAT", "PART3.DA_", 25},
    {"DISK1", "EARLY.DAT", "EARLY.DA_", 40},       {"DISK1", "SHEET5TRANS.G32", "SHEET5TRANS.G3_", 2000},
    {"DISK1", "STORAGE.DLL", "STORAGE.DL_", 800},  {"DISK1", "COMPOBJ.DLL", "COMPOBJ.DL_", 700},
    {"DISK1", "WMFFILTER.G32", "WMFFILTER.G3_", 500}, {"DISK2", "DISK2.TAG", "DISK2.TA_", 16},
    {"DISK2", "DORVEL.IN", "DORVEL.IN_", 100},     {"DISK2", "PART2.DAT", "PART2.DA_", 50},
    {"DISK2", "LATE.IN", "LATE.IN_", 30},          {"DISK2", "DORVEL.HLP", "DORVEL.HL_", 20000},
    {"DISK2", "WORD6TRANS6.G32", "WORD6TRANS6.G3_", 3000}, {"DISK2", "QUILMAR.DLL", "QUILMAR.DL_", 600},
};

// The bytes depend only on name and size, so a test can generate them again to compare instead of
// keeping a copy. Roughly a third of the steps add a single pseudo-random byte and the others add
// the whole name, which gives the compressor both repeats and literals to handle.
std::vector<uint8_t> Content(const std::string& name, size_t size) {
  std::vector<uint8_t> bytes;
  unsigned seed = 7;
  for (char c : name) seed = seed * 31 + static_cast<unsigned char>(c);
  while (bytes.size() < size) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 3 == 0) {
      bytes.push_back(static_cast<uint8_t>(seed >> 24));
    } else {
      for (char c : name) bytes.push_back(static_cast<uint8_t>(c));
    }
  }
  // Adding a whole name can overshoot: with a nine-letter name the loop may end up to eight bytes
  // past the size, and the surplus is cut here.
  bytes.resize(size);
  return bytes;
}

// Drive letters map to folders below root_, so D:\DIST\SETUP.INF is the file written as
// d/DIST/SETUP.INF, and a directory made as C:\DORVEL shows up as c/DORVEL.
class FileList : public ::testing::Test {
 protected:
  FileList() {
    StandInResetEngine();
    StandInResetToolkit();
    StandInEchoMessageBoxes(FALSE);
    StandInClearMessageBoxes();
    // Both files and the scripted answer must be in place before NXReadConfig and the type dialog
    // further down make use of them.
    EXPECT_TRUE(WriteFileBytes(root_.File("d/DIST/SETUP.INF"), Bytes(kSetupInf)));
    EXPECT_TRUE(WriteFileBytes(root_.File("d/DIST/SETUP.CFG"), Bytes(kSetupCfg)));
    EXPECT_TRUE(root_.Responses("TYPE 2\n"));
    SetupState& state = State();
    // State() is shared by all tests in the process, so everything is cleared before the paths are
    // set; the other way round would wipe them.
    state = SetupState{};
    lstrcpyA(state.infPath, "D:\\DIST\\SETUP.INF");
    lstrcpyA(state.cfgPath, "D:\\DIST\\SETUP.CFG");
    InitializeFrame("");
    FSetSymbolValue("STF_SRCDIR", "D:\\DIST\\");
    EXPECT_EQ(NXReadConfig(state.infPath, state.cfgPath, 67), 0);
    // The dialog takes its answer from the "TYPE 2" response. Without this call no installation
    // type has been chosen for BuildFileList to work from.
    EXPECT_EQ(NXInstallTypeDialog(nullptr, 0), 2);
  }
  // Runs even when an ASSERT leaves a test early, so the lists of a failed test are not carried
  // into the next one.
  ~FileList() override {
    FreeCopyLists();
    StandInResetEngine();
    StandInResetToolkit();
  }

  // Needs mscompress on the PATH. Only the test that reads file contents calls it, since building
  // the lists takes nothing but SETUP.INF and SETUP.CFG. The function returns void because the
  // ASSERT macros require that.
  void MakeDisks() {
    for (const DiskFile& file : kDiskFiles) {
      std::string dir = root_.File(std::string("d/DIST/") + file.disk);
      std::string plain = root_.File(std::string("plain_") + file.name);
      ASSERT_TRUE(WriteFileBytes(plain, Content(file.name, file.size)));
      // mscompress names its output after the whole name: "SETUP.EXE_".
      std::string command = "mscompress '" + plain + "' && mv '" + plain + "_' '" + dir + "/" + file.storedAs + "'";
      ASSERT_EQ(system(command.c_str()), 0) << command;
    }
  }

  // Returns copies in list order, so a later sort or free of the list does not change a vector
  // already taken.
  std::vector<FileRecord> Files() {
    std::vector<FileRecord> files(static_cast<size_t>(GetRecordCount(State().fileList)));
    for (size_t i = 0; i < files.size(); ++i) GetRecordAt(State().fileList, &files[i], static_cast<int>(i));
    return files;
  }

  // Gives each recorded box as "caption: text" in the order shown. The record keeps growing until
  // StandInClearMessageBoxes is called, so a test that builds twice clears it in between.
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (int i = 0; i < StandInMessageBoxCount(); ++i) {
      StandInMessageBox box;
      StandInGetMessageBox(i, &box);
      boxes.push_back(std::string(box.caption) + ": " + box.text);
    }
    return boxes;
  }

  testsupport::MachineFolder root_{"c", "c/WINDOWS", "c/WINDOWS/SYSTEM", "d", "d/DIST", "d/DIST/DISK1", "d/DIST/DISK2"};
};

// A three-letter extension has its last letter replaced, while a shorter one gets the underscore
// added: SETUP.EXE gives SETUP.EX_ but DORVEL.IN gives DORVEL.IN_. A name without a dot gains one,
// so README gives README._, and an extension that already ends in an underscore stays as it is.
TEST(CompressedNames, TheLastLetterOfTheExtensionBecomesAnUnderscore) {
  struct Case {
    const char* name;
    const char* compressed;
  } cases[] = {
      {"SETUP.EXE", "SETUP.EX_"}, {"README", "README._"},   {"A.B", "A.B_"},
      {"NAME.", "NAME._"},        {"FILE.EX_", "FILE.EX_"}, {"DORVEL.IN", "DORVEL.IN_"},
      {"A.B.CDE", "A.B.CD_"},     {"TT0037M_.TTF", "TT0037M_.TT_"}, {"", "._"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeCompressedName(c.name), c.compressed) << c.name;

  // Quotes are removed in place wherever they stand, not just at the ends: A"B"C becomes ABC.
  char fields[][16] = {"\"DISK1\"", "\"\"", "A\"B\"C", ""};
  const char* stripped[] = {"DISK1", "", "ABC", ""};
  for (size_t i = 0; i < 4; ++i) {
    StripQuotes(fields[i]);
    EXPECT_STREQ(fields[i], stripped[i]);
  }
}

// Builds twice: first with MISSING.TXT lacking its line, which stops the build before directories
// are made, then with the line supplied, so that the later steps run as well.
TEST_F(FileList, RecordsOfTheSelectedComponents) {
  ASSERT_EQ(CreateCopyLists(), 1);
  ReadSourceMedia();
  BuildFileList();

  struct Expected {
    const char* section;
    const char* fileName;
    const char* disk;
    const char* destDir;
    const char* sourceName;
    const char* appendTo;
    const char* renameTo;
    const char* date;
    // size is the file's own length, while charged also counts what is appended to it: DORVEL.INI
    // is charged 100 + 50 + 25 = 175, and PART2.DAT and PART3.DAT are charged 0.
    int32_t mode, readOnly, shared, vital, size, charged;
  } expected[] = {
      {"APPLICATION", "DORVELD.EXE", "1", "C:\\DORVEL", "DORVELD.EXE", "", "", "1995-03-14", OVERWRITE_OLDER, 1, 1, 1, 70001, 70001},
      {"APPLICATION", "README.TXT", "1", "C:\\DORVEL", "README.TXT", "", "", "", OVERWRITE_NEVER, 0, 0, 0, 4096, 4096},
      // Two files appended to it: both sizes charged to it.
      {"APPLICATION", "DORVEL.INI", "2", "C:\\DORVEL", "DORVEL.IN", "", "DORVEL.INI", "", OVERWRITE_UNPROTECTED, 0, 0, 0, 100, 175},
      {"APPLICATION", "PART2.DAT", "2", "C:\\DORVEL", "PART2.DAT", "DORVEL.INI", "", "", OVERWRITE_ALWAYS, 0, 0, 0, 50, 0},
      {"APPLICATION", "PART3.DAT", "1", "C:\\DORVEL", "PART3.DAT", "DORVEL.INI", "", "", OVERWRITE_ALWAYS, 0, 0, 0, 25, 0},
      // No line for it: a box, and a record with empty fields.
      {"APPLICATION", "MISSING.TXT", "", "C:\\DORVEL", "", "", "", "", OVERWRITE_ALWAYS, 0, 0, 0, 0, 0},
      // Its target comes later: nothing charged.
      {"APPLICATION", "EARLY.DAT", "1", "C:\\DORVEL", "EARLY.DAT", "LATE.INI", "", "", OVERWRITE_ALWAYS, 0, 0, 0, 40, 0},
      {"APPLICATION", "LATE.INI", "2", "C:\\DORVEL", "LATE.IN", "", "LATE.INI", "", OVERWRITE_ALWAYS, 0, 0, 0, 30, 30},
      {"APPLICATION", "ORPHAN.TXT", "3", "C:\\DORVEL", "ORPHAN.TXT", "", "", "", OVERWRITE_ALWAYS, 0, 0, 0, 20, 20},
      // A negative size counts as none.
      {"HELP", "DORVEL.HLP", "2", "C:\\DORVEL\\HELP\\EN", "DORVEL.HLP", "", "", "", OVERWRITE_OLDER, 0, 0, 0, 0, 0},
      {"FILTERS", "WORD6TRANS6.G32", "2", "C:\\VARNOK", "WORD6TRANS6.G32", "", "", "", 0, 0, 0, 0, 3000, 3000},
      {"FILTERS", "STORAGE.DLL", "1", "C:\\WINDOWS\\SYSTEM", "STORAGE.DLL", "", "", "", 0, 0, 0, 0, 800, 800},
      {"FILTERS", "COMPOBJ.DLL", "1", "C:\\WINDOWS\\SYSTEM", "COMPOBJ.DLL", "", "", "", 0, 0, 0, 0, 700, 700},
      {"FILTERS", "QUILMAR.DLL", "2", "C:\\VARNOK", "QUILMAR.DLL", "", "", "", 0, 0, 0, 0, 600, 600},
      // The second filter needs the same three files: not added again.
      {"FILTERS", "SHEET5TRANS.G32", "1", "C:\\VARNOK", "SHEET5TRANS.G32", "", "", "", 0, 0, 0, 0, 2000, 2000},
      // EVIL.DLL names a file outside its directory: refused. The picture
      // converter comes with every installed application.
      {"FILTERS", "WMFFILTER.G32", "1", "C:\\VARNOK", "WMFFILTER.G32", "", "", "", 0, 0, 0, 0, 500, 500},
  };
  std::vector<FileRecord> files = Files();
  // Must stop the test on a mismatch, because the loop below indexes expected by the number of
  // records found.
  ASSERT_EQ(files.size(), sizeof expected / sizeof expected[0]);
  for (size_t i = 0; i < files.size(); ++i) {
    const FileRecord& got = files[i];
    const Expected& want = expected[i];
    SCOPED_TRACE(want.fileName);
    EXPECT_STREQ(got.section, want.section);
    EXPECT_STREQ(got.fileName, want.fileName);
    EXPECT_STREQ(got.diskText, want.disk);
    // atoi gives 0 for the empty disk text of MISSING.TXT, so its record is expected to have disk
    // number 0.
    EXPECT_EQ(got.diskNumber, atoi(want.disk));
    EXPECT_STREQ(got.sourceDir, "D:\\DIST\\");
    EXPECT_STREQ(got.destDir, want.destDir);
    EXPECT_STREQ(got.sourceName, want.sourceName);
    EXPECT_STREQ(got.appendTo, want.appendTo);
    EXPECT_STREQ(got.renameTo, want.renameTo);
    EXPECT_STREQ(got.fileDate, want.date);
    EXPECT_EQ(got.overwriteMode, want.mode);
    EXPECT_EQ(got.readOnly, want.readOnly);
    EXPECT_EQ(got.shared, want.shared);
    EXPECT_EQ(got.vital, want.vital);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.chargedBytes, want.charged);
  }

  // ORPHAN.TXT gets no box yet: the missing entry ends the build before files are checked against
  // the media list.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Error: Missing Entry:  Section APPLICATION - Key \"MISSING.TXT\" - File D:\\DIST\\SETUP.INF",
                         "Error: Invalid Entry:  Section FILTERS - Key \"EVIL.DLL\" - File D:\\DIST\\SETUP.INF",
                     }));
  // A missing entry is a damaged distribution: no directory is made.
  EXPECT_EQ(InfDamage(), "the distribution is damaged: SETUP.INF D:\\DIST\\SETUP.INF: it lacks the entries "
                         "[APPLICATION] \"MISSING.TXT\"");
  struct stat info;
  EXPECT_NE(stat(root_.File("c/DORVEL").c_str(), &info), 0);

  // With its line, and a file on no disk.
  std::string inf = kSetupInf;
  // Finds the end of the README.TXT line and steps over its two line-end characters, so the new
  // entry starts a line of its own inside [APPLICATION].
  size_t after = inf.find("\r\n", inf.find("\"README.TXT\" = ")) + 2;
  inf.insert(after, "\"MISSING.TXT\" = 1,MISSING.TXT,,,,,,,,,,,,,,10\r\n");
  ASSERT_TRUE(WriteFileBytes(root_.File("d/DIST/SETUP.INF"), Bytes(inf)));
  StandInClearMessageBoxes();
  // The lists of the first build are still allocated; CreateCopyLists frees them before making new
  // ones.
  ASSERT_EQ(CreateCopyLists(), 1);
  ReadSourceMedia();
  BuildFileList();
  EXPECT_EQ(InfDamage(), "");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Error: Invalid Entry:  Section FILTERS - Key \"EVIL.DLL\" - File D:\\DIST\\SETUP.INF",
                         "Error: File ORPHAN.TXT of section APPLICATION is on disk \"3\", which no source media line "
                         "describes; it is not installed.",
                     }));
  EXPECT_EQ(State().filesWithoutMedia, 1);

  // Destination directories are made level by level; unselected components get none.
  EXPECT_EQ(stat(root_.File("c/DORVEL/HELP/EN").c_str(), &info), 0);
  EXPECT_EQ(stat(root_.File("c/VARNOK").c_str(), &info), 0);
  EXPECT_NE(stat(root_.File("c/TUTOR").c_str(), &info), 0);
  EXPECT_NE(stat(root_.File("c/WINDOWS/EVIL.DLL").c_str(), &info), 0);

  MediaRecord media[2];
  ASSERT_EQ(GetRecordCount(State().mediaList), 2);
  GetRecordAt(State().mediaList, &media[0], 0);
  GetRecordAt(State().mediaList, &media[1], 1);
  EXPECT_EQ(media[0].diskNumber, 1);
  EXPECT_STREQ(media[0].label, "Disk 1");
  EXPECT_STREQ(media[0].tagFile, "SETUP.EXE");
  EXPECT_STREQ(media[0].subDir, "DISK1");
  EXPECT_STREQ(media[1].diskText, "2");
  EXPECT_STREQ(media[1].tagFile, "DISK2.TAG");
}

// The sort has to be stable: PART3.DAT still precedes EARLY.DAT on disk 1 although disk 2 files
// stood around them. MISSING.TXT comes first because its empty disk text counts as number 0.
TEST_F(FileList, SortedByDiskInTheirSetupInfOrder) {
  ASSERT_EQ(CreateCopyLists(), 1);
  ReadSourceMedia();
  BuildFileList();
  SortFilesByDisk();
  std::string order;
  for (const FileRecord& file : Files()) order += std::string(file.diskText) + ":" + file.fileName + " ";
  EXPECT_EQ(order,
            ":MISSING.TXT "
            "1:DORVELD.EXE 1:README.TXT 1:PART3.DAT 1:EARLY.DAT 1:STORAGE.DLL 1:COMPOBJ.DLL 1:SHEET5TRANS.G32 "
            "1:WMFFILTER.G32 "
            "2:DORVEL.INI 2:PART2.DAT 2:LATE.INI 2:DORVEL.HLP 2:WORD6TRANS6.G32 2:QUILMAR.DLL "
            "3:ORPHAN.TXT ");
}

// Follows the path from record to bytes: the disk text picks the media record, whose folder and
// the compressed source name give the path to open.
TEST_F(FileList, EveryListedFileExpandsFromItsDiskToTheOriginalBytes) {
  MakeDisks();
  ASSERT_EQ(CreateCopyLists(), 1);
  ReadSourceMedia();
  BuildFileList();
  SortFilesByDisk();
  // Keyed by the source name, not the installed one: the record for DORVEL.INI looks up DORVEL.IN.
  std::map<std::string, const DiskFile*> sources;
  for (const DiskFile& file : kDiskFiles) sources[file.name] = &file;
  int expanded = 0;
  MediaRecord media;
  for (const FileRecord& file : Files()) {
    bool found = false;
    for (int m = 0; m < GetRecordCount(State().mediaList) && !found; ++m) {
      GetRecordAt(State().mediaList, &media, m);
      found = lstrcmpiA(media.diskText, file.diskText) == 0;
    }
    if (!found) continue;  // reported when the list was built
    SCOPED_TRACE(file.sourceName);
    // For DORVELD.EXE on disk 1 this gives D:\DIST\DISK1\DORVELD.EX_; sourceDir already ends in a
    // backslash.
    std::string path = std::string(file.sourceDir) + media.subDir + "\\" + MakeCompressedName(file.sourceName);
    OFSTRUCT info;
    int source = LZOpenFileA(path.data(), &info, OF_READ);
    ASSERT_GE(source, 0) << path;
    auto original = sources.find(file.sourceName);
    ASSERT_NE(original, sources.end());
    // The 16 spare bytes let a file that expands too long show up as a wrong count instead of
    // being cut to the expected size.
    std::vector<char> bytes(original->second->size + 16);
    int got = LZRead(source, bytes.data(), static_cast<int>(bytes.size()));
    LZClose(source);
    ASSERT_EQ(got, static_cast<int>(original->second->size));
    bytes.resize(static_cast<size_t>(got));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), Content(file.sourceName, original->second->size));
    ++expanded;
  }
  // Sixteen records less MISSING.TXT, which has no disk, and ORPHAN.TXT, whose disk 3 is not
  // described.
  EXPECT_EQ(expanded, 14);
  // Each disk's tag file is where its media record says.
  for (int m = 0; m < 2; ++m) {
    GetRecordAt(State().mediaList, &media, m);
    std::string tag = std::string("D:\\DIST\\") + media.subDir + "\\" + MakeCompressedName(media.tagFile);
    OFSTRUCT info;
    EXPECT_EQ(OpenFile(tag.c_str(), &info, OF_EXIST), 1) << tag;
  }
}

// A list left allocated in each round would use up the slots, and CreateCopyLists would then
// return 0 before the hundredth attempt.
TEST_F(FileList, ListsAreFreedAfterEachAttempt) {
  // Far more attempts than there are record-array slots.
  for (int attempt = 0; attempt < 100; ++attempt) {
    ASSERT_EQ(CreateCopyLists(), 1) << attempt;
    ReadSourceMedia();
    FreeCopyLists();
  }
  // The handle itself must be back at 0, so that freeing again in the fixture's destructor does
  // not meet a stale one.
  EXPECT_EQ(State().fileList, 0);
  EXPECT_EQ(AppendRecord(0, "x"), 0);  // handle 0 is no list
}

}  // namespace
}  // namespace setup
