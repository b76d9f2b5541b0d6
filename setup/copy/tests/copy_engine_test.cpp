// The copy engine on its own: one file at a time with the overwrite modes,
// renames, read-only files, appends, dates and failures; the disk-space
// check; file dates; message texts.
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "copy/copy_engine.h"
#include "copy/copy_messages.h"
#include "filelist/file_list.h"
#include "flow/setup_state.h"
#include "flow/toolkit_session.h"
#include "lz/lz.h"
#include "machine/machine.h"
#include "nx/engine_state.h"
#include "records/record_array.h"
#include "setupkit/setupkit.h"
#include "testsupport/machine_folder.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace setup {
namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// 1995-03-14 19:00:00 as a Unix time.
constexpr time_t kDistributionTime = 795207600;

class CopyEngine : public ::testing::Test {
 protected:
  CopyEngine() {
    StandInResetToolkit();
    StandInResetEngine();
    State() = SetupState{};
    StandInEchoMessageBoxes(FALSE);
    StandInClearMessageBoxes();
    StandInSetMessageBoxAnswer(0);
    // No BOX lines: every box takes the answer the test sets.
    EXPECT_TRUE(root_.Responses(""));
    EXPECT_EQ(InitToolkit(), 1);
    FSetSymbolValue("STF_SRCDIR", "D:\\DIST");
    lstrcpynA(media_.diskText, "1", sizeof media_.diskText);
    lstrcpynA(media_.label, "Disk 1", sizeof media_.label);
    lstrcpynA(media_.tagFile, "DISK1.TAG", sizeof media_.tagFile);
    lstrcpynA(media_.subDir, "DISK1", sizeof media_.subDir);
  }
  ~CopyEngine() override {
    StandInSetMessageBoxAnswer(0);
    FreeCopyLists();
    StandInResetToolkit();
    StandInResetEngine();
  }

  // A file of the distribution, stored plain under its compressed name (the
  // LZ calls pass plain files through).
  void Source(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(root_.File("d/DIST/DISK1/" + MakeCompressedName(name)), Bytes(bytes)));
  }
  void Installed(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(root_.File("c/APP/" + name), Bytes(bytes)));
  }
  std::string Read(const std::string& name) { return Text(ReadFileBytes(root_.File("c/APP/" + name))); }
  bool IsReadOnly(const std::string& name) { return (GetFileAttributesA(("C:\\APP\\" + name).c_str()) & 1) != 0; }

  static FileRecord File(const char* source, int mode = OVERWRITE_ALWAYS) {
    FileRecord file{};
    lstrcpynA(file.diskText, "1", sizeof file.diskText);
    lstrcpynA(file.destDir, "C:\\APP", sizeof file.destDir);
    lstrcpynA(file.sourceName, source, sizeof file.sourceName);
    file.overwriteMode = mode;
    return file;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    StandInMessageBox box;
    for (int i = 0; StandInGetMessageBox(i, &box); ++i) texts.push_back(box.text);
    return texts;
  }

  testsupport::MachineFolder root_{"c", "c/APP", "c/WINDOWS", "d", "d/DIST", "d/DIST/DISK1"};
  MediaRecord media_{};
};

TEST_F(CopyEngine, OverwriteModesLookAtTheFinalName) {
  // The installed file is "newer" than the dated source for OLDER.
  struct Case {
    const char* name;
    int mode;
    const char* renameTo;
    const char* date;
    bool installedBefore;
    bool readOnly;
    const char* expected;  // the final file afterwards
  } cases[] = {
      {"A.TXT", OVERWRITE_ALWAYS, "", "", true, false, "new"},
      {"B.TXT", OVERWRITE_NEVER, "", "", true, false, "old"},
      {"C.TX", OVERWRITE_NEVER, "C.TXT", "", true, false, "old"},  // renamed: the final name is tested
      {"D.TXT", OVERWRITE_NEVER, "", "", false, false, "new"},
      {"E.TXT", OVERWRITE_OLDER, "", "1995-03-14", true, false, "old"},   // installed is newer
      {"F.TXT", OVERWRITE_OLDER, "", "2099-01-01", true, false, "new"},   // source is newer
      {"G.TXT", OVERWRITE_OLDER, "", "2099-01-01", true, true, "new"},    // read-only, replaced
      {"H.TXT", OVERWRITE_ALWAYS, "", "", true, true, "new"},            // read-only, replaced
      {"I.TXT", OVERWRITE_UNPROTECTED, "", "", true, true, "old"},       // read-only, kept
      {"J.TXT", OVERWRITE_UNPROTECTED, "", "", true, false, "new"},
      {"K.TX", OVERWRITE_ALWAYS, "K.TXT", "", true, true, "new"},        // renamed over a read-only file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string finalName = c.renameTo[0] != '\0' ? c.renameTo : c.name;
    Source(c.name, "new");
    if (c.installedBefore) Installed(finalName, "old");
    if (c.readOnly) SetFileAttributesA(("C:\\APP\\" + finalName).c_str(), FILE_ATTRIBUTE_READONLY);
    FileRecord file = File(c.name, c.mode);
    lstrcpynA(file.renameTo, c.renameTo, sizeof file.renameTo);
    lstrcpynA(file.fileDate, c.date, sizeof file.fileDate);
    EXPECT_EQ(CopyOneFile(media_, file), COPY_FILE_OK);
    EXPECT_EQ(Read(finalName), c.expected);
    if (c.renameTo[0] != '\0') {
      EXPECT_FALSE(testsupport::FileExists(root_.File(std::string("c/APP/") + c.name)));
    }
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(State().sourceMissingIgnored, 0);  // files left alone are not missing
}

TEST_F(CopyEngine, DateReadOnlyAndAppend) {
  Source("PROG.EXE", "program");
  FileRecord program = File("PROG.EXE");
  lstrcpynA(program.fileDate, "1995-03-14", sizeof program.fileDate);
  program.readOnly = 1;
  ASSERT_EQ(CopyOneFile(media_, program), COPY_FILE_OK);
  struct stat info;
  ASSERT_EQ(stat(root_.File("c/APP/PROG.EXE").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, kDistributionTime);
  EXPECT_TRUE(IsReadOnly("PROG.EXE"));

  Installed("BASE.INI", "[a]\r\n");
  Source("MORE.INI", "[b]\r\n");
  FileRecord more = File("MORE.INI");
  lstrcpynA(more.appendTo, "BASE.INI", sizeof more.appendTo);
  ASSERT_EQ(CopyOneFile(media_, more), COPY_FILE_OK);
  EXPECT_EQ(Read("BASE.INI"), "[a]\r\n[b]\r\n");
  EXPECT_FALSE(testsupport::FileExists(root_.File("c/APP/MORE.INI")));
}

TEST_F(CopyEngine, FailuresAskAndEveryIgnoredFileMarksTheInstall) {
  struct Case {
    const char* what;
    int answer;
    bool vital;
    int result;
    int ignoredFlag;
    const char* box;
  } cases[] = {
      {"missing source", IDIGNORE, false, COPY_FILE_OK, 1, "Source file D:\\DIST\\DISK1\\GONE.TX_ is missing!"},
      {"missing source", IDABORT, false, COPY_ABORT, 0, "Source file D:\\DIST\\DISK1\\GONE.TX_ is missing!"},
      {"missing source", 0, true, COPY_ABORT, 0, "Required file D:\\DIST\\DISK1\\GONE.TX_ is missing!"},
      {"missing target", IDIGNORE, false, COPY_FILE_OK, 1, "Cannot append file D:\\DIST\\DISK1\\PART.TX_\n to \nfile C:\\APP\\NONE.TXT!"},
      {"missing target", 0, true, COPY_ABORT, 0, "Missing append file C:\\APP\\NONE.TXT!"},
      {"read-only target", IDIGNORE, false, COPY_FILE_OK, 1, "Cannot open destination file C:\\APP\\LOCKED.TXT!\nFile possibly in use or read-only!"},
      {"read-only target", 0, true, COPY_ABORT, 0, "Cannot open destination file C:\\APP\\LOCKED.TXT!\nFile possibly in use or read-only!"},
  };
  Source("PART.TXT", "part");
  Installed("LOCKED.TXT", "locked");
  SetFileAttributesA("C:\\APP\\LOCKED.TXT", FILE_ATTRIBUTE_READONLY);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.vital ? " vital" : ""));
    StandInClearMessageBoxes();
    StandInSetMessageBoxAnswer(c.answer);
    State().sourceMissingIgnored = 0;
    FileRecord file = File(std::string(c.what) == "missing source" ? "GONE.TXT" : "PART.TXT");
    if (std::string(c.what) == "missing target") lstrcpynA(file.appendTo, "NONE.TXT", sizeof file.appendTo);
    if (std::string(c.what) == "read-only target") lstrcpynA(file.appendTo, "LOCKED.TXT", sizeof file.appendTo);
    file.vital = c.vital;
    EXPECT_EQ(CopyOneFile(media_, file), c.result);
    EXPECT_EQ(State().sourceMissingIgnored, c.ignoredFlag);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{c.box}));
  }
}

TEST_F(CopyEngine, DamagedSourceFailsInsteadOfWritingGarbage) {
  SKIP_WITHOUT_TOOL("mscompress");
  // Long enough that the cut data still fills a whole append block (64000
  // bytes), which is written before the error comes.
  std::string text(200000, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
  std::string plain = root_.File("d/DIST/DISK1/BIG.TXT");
  ASSERT_TRUE(WriteFileBytes(plain, Bytes(text)));
  ASSERT_TRUE(testsupport::RunTool({"mscompress", plain}).ok());
  std::vector<uint8_t> packed = ReadFileBytes(plain + "_");
  ASSERT_GT(packed.size(), 100u);
  packed.resize(packed.size() / 2);  // cut: the header promises more
  ASSERT_TRUE(WriteFileBytes(root_.File("d/DIST/DISK1/BIG.TX_"), packed));
  remove(plain.c_str());
  remove((plain + "_").c_str());

  // An append reads with LZRead: its error is never a count to write.
  Installed("BASE.TXT", "base");
  OFSTRUCT info;
  int source = LZOpenFileA(const_cast<char*>("D:\\DIST\\DISK1\\BIG.TX_"), &info, OF_READ);
  ASSERT_GE(source, 0);
  HFILE dest = OpenFile("C:\\APP\\BASE.TXT", &info, OF_WRITE);
  ASSERT_NE(dest, HFILE_ERROR);
  _llseek(dest, 0, 2);
  EXPECT_EQ(AppendCopy(source, dest), -1);
  _lclose(dest);
  LZClose(source);

  // The copy says so; an append given up leaves its target as it was.
  struct Case {
    int answer;
    int result;
    int ignoredFlag;
  } cases[] = {{IDABORT, COPY_ABORT, 0}, {IDIGNORE, COPY_FILE_OK, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Installed("BASE.TXT", "base");
    StandInClearMessageBoxes();
    State().sourceMissingIgnored = 0;
    StandInSetMessageBoxAnswer(c.answer);
    FileRecord file = File("BIG.TXT");
    lstrcpynA(file.appendTo, "BASE.TXT", sizeof file.appendTo);
    EXPECT_EQ(CopyOneFile(media_, file), c.result);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot expand file D:\\DIST\\DISK1\\BIG.TX_ to C:\\APP\\BASE.TXT!\n"
                                                 "Possible insufficient disk space!"}));
    EXPECT_EQ(Read("BASE.TXT"), "base");
    EXPECT_EQ(State().sourceMissingIgnored, c.ignoredFlag);
  }
}

// What a folder of the machine holds, by name.
std::vector<std::string> Listing(const std::string& hostDir) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(hostDir.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Bytes that hardly compress, so that a cut file has written a good part
// of them before its data runs out.
std::string Noise(size_t size) {
  std::string text(size, '\0');
  uint32_t seed = 4711;
  for (char& c : text) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return text;
}

// A file that later files are appended to keeps its partial name until the
// last of them is in: an older file keeps the real name until then, and an
// append given up leaves the older file (or none), never a file without it.
TEST_F(CopyEngine, AFileWithAppendsTakesItsNameOnlyWithAllOfThem) {
  struct Case {
    const char* what;
    bool older;       // an older file has the name before
    bool damaged;     // the second append's source is damaged
    const char* end;  // what has the name afterwards ("" none)
  } cases[] = {
      {"all appends in", false, false, "[a]\r\n[b]\r\n[c]\r\n"},
      {"all appends in over an older file", true, false, "[a]\r\n[b]\r\n[c]\r\n"},
      {"an append ignored", false, true, ""},
      {"an append ignored over an older file", true, true, "older"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"BASE.INI", "BASE.IN$"}) remove(root_.File(std::string("c/APP/") + name).c_str());
    State() = SetupState{};
    ASSERT_EQ(CreateCopyLists(), 1);
    ForgetKeptFiles();
    if (c.older) Installed("BASE.INI", "older");
    Source("BASE.IN", "[a]\r\n");
    Source("B.INI", "[b]\r\n");
    if (c.damaged) {
      std::vector<uint8_t> cut = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0, 10, 0, 0, 0, 0x07, 'x'};
      ASSERT_TRUE(WriteFileBytes(root_.File("d/DIST/DISK1/C.IN_"), cut));
    } else {
      Source("C.INI", "[c]\r\n");
    }
    FileRecord base = File("BASE.IN");
    lstrcpynA(base.renameTo, "BASE.INI", sizeof base.renameTo);
    FileRecord first = File("B.INI"), second = File("C.INI");
    lstrcpynA(first.appendTo, "BASE.INI", sizeof first.appendTo);
    lstrcpynA(second.appendTo, "BASE.INI", sizeof second.appendTo);
    for (const FileRecord& record : {base, first, second}) ASSERT_EQ(AppendRecord(State().fileList, &record), 1);

    ASSERT_EQ(CopyOneFile(media_, base), COPY_FILE_OK);
    ASSERT_EQ(CopyOneFile(media_, first), COPY_FILE_OK);
    // Two of three in: the name is still the older file's, or nobody's.
    EXPECT_EQ(testsupport::FileExists(root_.File("c/APP/BASE.INI")), c.older);
    StandInSetMessageBoxAnswer(IDIGNORE);
    ASSERT_EQ(CopyOneFile(media_, second), COPY_FILE_OK);
    StandInSetMessageBoxAnswer(0);
    GiveUpPendingFiles();
    std::vector<std::string> expected;
    if (c.end[0] != '\0') expected.push_back("BASE.INI");
    EXPECT_EQ(Listing(root_.File("c/APP")), expected);
    if (c.end[0] != '\0') {
      EXPECT_EQ(Read("BASE.INI"), c.end);
    }
    // Counted as installed only once it has its name.
    EXPECT_EQ(State().report.installed, c.damaged ? 0 : 1);
    EXPECT_EQ(State().report.appended, c.damaged ? 1 : 2);
    if (c.damaged) {
      EXPECT_EQ(State().report.notInstalled,
                (std::vector<std::string>{
                    "C:\\APP\\BASE.INI (a file appended to it was not installed: the compressed file is damaged)",
                    "C.INI appended to C:\\APP\\BASE.INI (the compressed file is damaged)"}));
    }
    FreeCopyLists();
  }
}

// A file whose appends never come (their disk is never read) is not
// installed: its partial file goes.
TEST_F(CopyEngine, AFileWhoseAppendsNeverCameIsGivenUp) {
  ASSERT_EQ(CreateCopyLists(), 1);
  Source("BASE.INI", "[a]\r\n");
  FileRecord base = File("BASE.INI"), later = File("B.INI");
  lstrcpynA(later.appendTo, "BASE.INI", sizeof later.appendTo);
  for (const FileRecord& record : {base, later}) ASSERT_EQ(AppendRecord(State().fileList, &record), 1);
  ASSERT_EQ(CopyOneFile(media_, base), COPY_FILE_OK);
  EXPECT_EQ(Listing(root_.File("c/APP")), (std::vector<std::string>{"BASE.IN$"}));
  GiveUpPendingFiles();
  EXPECT_EQ(Listing(root_.File("c/APP")), std::vector<std::string>{});
  EXPECT_EQ(State().report.notInstalled,
            (std::vector<std::string>{"C:\\APP\\BASE.INI (not every file appended to it was installed)"}));
}

// The summary tells a damaged file from a full disk or a size limit.
TEST(CopyFailure, ReasonsNameWhatWentWrong) {
  EXPECT_EQ(CopyFailureReason(LZERROR_READ, 0, "C:\\APP\\A.DAT"), "the compressed file is damaged");
  EXPECT_EQ(CopyFailureReason(LZERROR_WRITE, ENOSPC, "D:\\APP\\A.DAT"), "no space left on D:");
  EXPECT_EQ(CopyFailureReason(LZERROR_WRITE, EFBIG, "C:\\APP\\A.DAT"), "the file-size limit (ulimit -f) was reached");
  EXPECT_EQ(CopyFailureReason(LZERROR_WRITE, EIO, "C:\\APP\\A.DAT"), "it could not be written: Input/output error");
}

TEST_F(CopyEngine, AFailedExpansionLeavesNoPartialFileAndKeepsTheOlderOne) {
  SKIP_WITHOUT_TOOL("mscompress");
  std::string plain = root_.File("d/DIST/DISK1/BIG.DAT");
  ASSERT_TRUE(WriteFileBytes(plain, Bytes(Noise(100000))));
  ASSERT_TRUE(testsupport::RunTool({"mscompress", plain}).ok());
  std::vector<uint8_t> whole = ReadFileBytes(plain + "_");
  remove(plain.c_str());
  remove((plain + "_").c_str());
  ASSERT_GT(whole.size(), 50000u);
  // The header's length altered to promise more than the data holds.
  std::vector<uint8_t> longer = whole;
  longer[12] = static_cast<uint8_t>(longer[12] + 1);
  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
  } damages[] = {
      {"data cut", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 3 / 4)},
      {"header cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 10)},
      {"length altered", longer},
  };
  struct Case {
    const char* renameTo;
    bool older;  // an older file of the final name is installed
    int answer;
    int result;
  } cases[] = {
      {"", false, IDIGNORE, COPY_FILE_OK},
      {"", true, IDIGNORE, COPY_FILE_OK},
      {"", true, IDABORT, COPY_ABORT},
      {"FINAL.DAT", true, IDIGNORE, COPY_FILE_OK},
  };
  for (const Damage& damage : damages) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(damage.what) + " " + c.renameTo + (c.older ? " over an older file" : "") +
                   (c.answer == IDABORT ? " abort" : " ignore"));
      for (const std::string& name : Listing(root_.File("c/APP"))) remove(root_.File("c/APP/" + name).c_str());
      ASSERT_TRUE(WriteFileBytes(root_.File("d/DIST/DISK1/BIG.DA_"), damage.bytes));
      std::string finalName = c.renameTo[0] != '\0' ? c.renameTo : "BIG.DAT";
      if (c.older) Installed(finalName, "older");
      StandInClearMessageBoxes();
      StandInSetMessageBoxAnswer(c.answer);
      State() = SetupState{};
      FileRecord file = File("BIG.DAT");
      lstrcpynA(file.renameTo, c.renameTo, sizeof file.renameTo);
      EXPECT_EQ(CopyOneFile(media_, file), c.result);
      EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot expand file D:\\DIST\\DISK1\\BIG.DA_ to C:\\APP\\BIG.DAT!\n"
                                                   "Possible insufficient disk space!"}));
      // Nothing half-written under any name; the older file as it was.
      EXPECT_EQ(Listing(root_.File("c/APP")), c.older ? std::vector<std::string>{finalName} : std::vector<std::string>{});
      if (c.older) {
        EXPECT_TRUE(Read(finalName) == "older");  // not printed: it may be the noise
      }
      if (c.answer == IDIGNORE) {
        EXPECT_EQ(State().sourceMissingIgnored, 1);
        EXPECT_EQ(State().report.notInstalled,
                  (std::vector<std::string>{"C:\\APP\\" + finalName + " (the compressed file is damaged)"}));
      }
    }
  }
}

TEST_F(CopyEngine, ARenameGivenUpLeavesNoFileUnderTheSourceName) {
  Source("SRC.TXT", "new");
  // A folder of the final name: the expanded file cannot be moved there.
  ASSERT_EQ(mkdir(root_.File("c/APP/FINAL.TXT").c_str(), 0777), 0);
  for (int answer : {IDIGNORE, IDABORT}) {
    SCOPED_TRACE(answer);
    StandInClearMessageBoxes();
    StandInSetMessageBoxAnswer(answer);
    State() = SetupState{};
    FileRecord file = File("SRC.TXT");
    lstrcpynA(file.renameTo, "FINAL.TXT", sizeof file.renameTo);
    EXPECT_EQ(CopyOneFile(media_, file), answer == IDIGNORE ? COPY_FILE_OK : COPY_ABORT);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot open destination file C:\\APP\\FINAL.TXT!\n"
                                                 "File possibly in use or read-only!"}));
    EXPECT_EQ(Listing(root_.File("c/APP")), (std::vector<std::string>{"FINAL.TXT"}));
  }
}

// Answers the first "cannot expand" box after mending the source file in
// place (the copy still has it open), so the retry finds whole data.
struct Mender {
  std::string path;
  std::vector<uint8_t> whole;
  int boxes = 0;
};

int MendAndRetry(const StandInMessageBox*, void* context) {
  Mender& mender = *static_cast<Mender*>(context);
  if (++mender.boxes > 1) return IDABORT;
  EXPECT_TRUE(WriteFileBytes(mender.path, mender.whole));
  return IDRETRY;
}

TEST_F(CopyEngine, ARetryAfterAFailedExpansionStartsTheDestinationOver) {
  SKIP_WITHOUT_TOOL("mscompress");
  // Bytes that hardly compress, more than one append block (64000) long, so
  // the failed attempt has written a good part before the data runs out.
  std::string text(100000, '\0');
  uint32_t seed = 12345;
  for (char& c : text) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  std::string plain = root_.File("d/DIST/DISK1/BIG.TXT");
  ASSERT_TRUE(WriteFileBytes(plain, Bytes(text)));
  ASSERT_TRUE(testsupport::RunTool({"mscompress", plain}).ok());
  Mender mender{root_.File("d/DIST/DISK1/BIG.TX_"), ReadFileBytes(plain + "_")};
  remove(plain.c_str());
  remove((plain + "_").c_str());
  std::vector<uint8_t> cut(mender.whole.begin(), mender.whole.begin() + mender.whole.size() * 9 / 10);

  struct Case {
    const char* what;
    const char* appendTo;
    const char* before;  // the installed destination before the copy
    std::string expected;
  } cases[] = {
      {"full copy over a longer file", "", nullptr, text},
      {"append", "BASE.TXT", "base\r\n", "base\r\n" + text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileBytes(mender.path, cut));
    mender.boxes = 0;
    StandInClearMessageBoxes();
    State().sourceMissingIgnored = 0;
    if (c.before != nullptr) {
      Installed(c.appendTo, c.before);
    } else {
      Installed("BIG.TXT", std::string(text.size() + 5000, 'o'));
    }
    FileRecord file = File("BIG.TXT");
    lstrcpynA(file.appendTo, c.appendTo, sizeof file.appendTo);
    StandInSetMessageBoxResponder(MendAndRetry, &mender);
    EXPECT_EQ(CopyOneFile(media_, file), COPY_FILE_OK);
    StandInSetMessageBoxResponder(nullptr, nullptr);
    EXPECT_EQ(mender.boxes, 1);
    std::string result = Read(c.appendTo[0] != '\0' ? c.appendTo : "BIG.TXT");
    EXPECT_EQ(result.size(), c.expected.size());
    EXPECT_TRUE(result == c.expected);
    EXPECT_EQ(State().sourceMissingIgnored, 0);
  }
}

TEST_F(CopyEngine, DisksAreFoundByOneJoinRule) {
  struct Case {
    const char* sourceDir;
    const char* expected;
  } cases[] = {
      {"D:\\DIST", "D:\\DIST\\DISK1\\A.TX_"},  {"D:\\DIST\\", "D:\\DIST\\DISK1\\A.TX_"},
      {"A:\\", "A:\\A.TX_"},                     {"b:\\SETUP", "b:\\SETUP\\A.TX_"},  // floppies: no sub-folder
  };
  for (const Case& c : cases) EXPECT_EQ(SourceFilePath(c.sourceDir, media_, "A.TX_"), c.expected);

  // The disk prompt looks for the tag file where the files are read.
  StandInSetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(PromptForDisk(media_, "D:\\DIST"), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Please insert disk labeled Disk 1."}));
  ASSERT_TRUE(WriteFileBytes(root_.File("d/DIST/DISK1/DISK1.TAG"), Bytes("tag")));
  StandInClearMessageBoxes();
  EXPECT_EQ(PromptForDisk(media_, "D:\\DIST\\"), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CopyEngine, FileDates) {
  WORD date = 0;
  EXPECT_TRUE(ParseFileDate("1995-03-14", &date));
  EXPECT_EQ(date, (15 << 9) | (3 << 5) | 14);
  for (const char* bad : {"", "1995-3-14", "1979-12-31", "1995-13-01", "1995-01-00", "SOURCE", "19950314xx"})
    EXPECT_FALSE(ParseFileDate(bad, &date)) << bad;

  Installed("SAME.TXT", "x");
  FILETIME at;
  DosDateTimeToFileTime(date, 0x9800, &at);
  HANDLE handle = CreateFileA("C:\\APP\\SAME.TXT", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  SetFileTime(handle, nullptr, nullptr, &at);
  CloseHandle(handle);
  Source("SRC.TXT", "y");
  struct Case {
    const char* source;
    const char* dest;
    const char* date;
    int expected;
  } cases[] = {
      {"D:\\DIST\\DISK1\\SRC.TX_", "C:\\APP\\SAME.TXT", "1995-03-14", 1},
      {"D:\\DIST\\DISK1\\SRC.TX_", "C:\\APP\\SAME.TXT", "1995-03-15", 0},
      {"D:\\DIST\\DISK1\\SRC.TX_", "C:\\APP\\SAME.TXT", "1995-03-13", 2},
      {"D:\\DIST\\DISK1\\SRC.TX_", "C:\\APP\\NONE.TXT", "1995-03-13", 0},  // nothing installed: copy
      {"D:\\DIST\\DISK1\\SRC.TX_", "C:\\APP\\SAME.TXT", "", 0},            // the source file's own, newer
      {"D:\\DIST\\DISK1\\NONE.TX_", "C:\\APP\\SAME.TXT", "", 2},           // no source: older
  };
  for (const Case& c : cases) EXPECT_EQ(CompareFileDates(c.source, c.dest, c.date), c.expected) << c.date << c.dest;
}

TEST_F(CopyEngine, MessageTextsAreFilledWhateverTheirLength) {
  std::string longPath(600, 'P');
  EXPECT_EQ(FormatText("Cannot expand file %s to %s!", longPath.c_str(), "B"), "Cannot expand file " + longPath + " to B!");
  EXPECT_EQ(FormatText("100%% %s %s %s", "a", nullptr), "100% a  ");
  EXPECT_EQ(FormatText("Please insert disk labeled %s.", "Disk 2", nullptr), "Please insert disk labeled Disk 2.");
}

class DiskSpace : public CopyEngine {
 protected:
  DiskSpace() { EXPECT_EQ(CreateCopyLists(), 1); }
  ~DiskSpace() override { StandInSetDiskFreeSpace('C', -1, 512); }
  void Add(FileRecord file) { ASSERT_EQ(AppendRecord(State().fileList, &file), 1); }
  static FileRecord Sized(const char* name, int size, int mode = OVERWRITE_ALWAYS) {
    FileRecord file = File(name, mode);
    file.size = size;
    file.chargedBytes = size;
    return file;
  }
};

TEST_F(DiskSpace, WholeClustersAgainstTheFreeSpace) {
  StandInSetDiskFreeSpace('C', 1024, 512);
  Add(Sized("A.TXT", 512));  // an exact cluster is charged a whole one more: 1024
  EXPECT_EQ(CheckDiskSpace(), 1);

  FreeCopyLists();
  ASSERT_EQ(CreateCopyLists(), 1);
  StandInSetDiskFreeSpace('C', 1536, 512);
  Add(Sized("A.TXT", 511));
  EXPECT_EQ(CheckDiskSpace(), 0);
  Installed("OLD.TXT", std::string(1000, 'o'));  // an existing file gives its clusters back
  Add(Sized("OLD.TXT", 1500));
  EXPECT_EQ(CheckDiskSpace(), 0);
  Add(Sized("NEVER.TXT", 100000, OVERWRITE_NEVER));
  Installed("NEVER.TXT", "kept");
  Add(Sized("FREE.TXT", 100000, OVERWRITE_UNPROTECTED));
  EXPECT_EQ(CheckDiskSpace(), 0);  // neither costs anything
  FileRecord appended = Sized("PART.TXT", 100000);
  lstrcpynA(appended.appendTo, "A.TXT", sizeof appended.appendTo);
  Add(appended);  // charged to its target, not here
  EXPECT_EQ(CheckDiskSpace(), 0);
}

TEST_F(DiskSpace, DrivesThatCannotBeCountedNeverFail) {
  // A destination without a drive letter is left out of the drive table;
  // a drive whose space cannot be read is taken as roomy.
  FileRecord noDrive = Sized("A.TXT", 0x7FFFFFFF);
  lstrcpynA(noDrive.destDir, "\\\\SERVER\\SHARE", sizeof noDrive.destDir);
  Add(noDrive);
  FileRecord digit = Sized("B.TXT", 0x7FFFFFFF);
  lstrcpynA(digit.destDir, "1:\\APP", sizeof digit.destDir);
  Add(digit);
  EXPECT_EQ(CheckDiskSpace(), 0);
  StandInSetDiskFreeSpace('C', 0, 0);
  Add(Sized("C.TXT", 100000000));
  EXPECT_EQ(CheckDiskSpace(), 0);
}

}  // namespace
}  // namespace setup
