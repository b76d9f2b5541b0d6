// The machine in a folder: drive letters, names in any case, read-only
// files, moves, disk space and file times, read back on the host side.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "machine/machine.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Gives each test its own folder as the machine, with drive C (WINDOWS and SYSTEM inside) and an
// empty drive A. There is no folder for B or D, and tests rely on those drives being missing.
class Machine : public ::testing::Test {
 protected:
  Machine() {
    // Parents come first, since mkdir creates only the last part of a path.
    mkdir(root_.File("c").c_str(), 0777);
    mkdir(root_.File("c/WINDOWS").c_str(), 0777);
    mkdir(root_.File("c/WINDOWS/SYSTEM").c_str(), 0777);
    mkdir(root_.File("a").c_str(), 0777);
    // This also puts the current directory back to C:\, so a directory set by an earlier test does
    // not carry over.
    StandInSetMachineRoot(root_.path().c_str());
  }
  ~Machine() override {
    // The root and the disk figures outlive the fixture object, so they are reset here or the next
    // test in the process would inherit them. A free size of -1 returns a drive to the host's
    // figure.
    StandInSetMachineRoot(nullptr);
    for (char drive : {'a', 'c', 'd'}) StandInSetDiskFreeSpace(drive, -1, 0);
  }
  std::string Host(const std::string& name) const { return root_.File(name); }

  // As a member it exists before the constructor body fills it, and it is destroyed only after the
  // destructor body has unset the machine root.
  TempDir root_;
};

TEST_F(Machine, DriveLettersAndNamesInAnyCase) {
  ASSERT_TRUE(WriteFileBytes(Host("c/WINDOWS/Win.Ini"), Bytes("[Fonts]\r\nA=B\r\n")));
  ASSERT_TRUE(WriteFileBytes(Host("a/SETUP.INF"), Bytes("[Files]\r\n\"SETUP.EXE\" = 1,SETUP.EXE,,\r\n")));
  // The rows cover either slash, any case, a path without a drive (taken from the current drive,
  // C), ".." in the middle and above the root, a drive with no folder, and a network share, which
  // is not found.
  struct Case {
    const char* path;
    bool found;
  } cases[] = {
      {"C:\\WINDOWS\\WIN.INI", true},     {"c:/windows/win.ini", true},
      {"C:\\windows\\SYSTEM\\..\\win.ini", true}, {"\\WINDOWS\\WIN.INI", true},
      {"A:\\setup.inf", true},            {"C:\\..\\..\\..\\WINDOWS\\WIN.INI", true},
      {"B:\\SETUP.INF", false},           {"\\\\server\\share\\WIN.INI", false},
  };
  for (const Case& c : cases) {
    OFSTRUCT info;
    EXPECT_EQ(OpenFile(c.path, &info, OF_EXIST) == 1, c.found) << c.path;
  }
  // ".." never climbs out of the machine: the name stays under drive C.
  HFILE made = _lcreat("C:\\..\\..\\escaped.txt", 0);
  ASSERT_NE(made, HFILE_ERROR);
  _lclose(made);
  EXPECT_TRUE(FileExists(Host("c/escaped.txt")));
  // Nor does a host path inside the machine that climbs back out.
  for (const char* climb : {"/c/../../escaped.txt", "/c/WINDOWS/../../../escaped.txt", "/../escaped.txt"}) {
    // The call may refuse the path or create the file elsewhere; both are accepted. What counts is
    // that nothing appears beside the machine root, where each of these paths would lead if
    // followed literally.
    made = _lcreat((root_.path() + climb).c_str(), 0);
    if (made != HFILE_ERROR) _lclose(made);
    EXPECT_FALSE(FileExists(root_.path() + "/../escaped.txt")) << climb;
  }

  char dir[MAX_PATH];
  // The result is the text length without its terminator: 3 for "C:\" and 7 for "WINDOWS".
  EXPECT_EQ(GetWindowsDirectoryA(dir, sizeof dir), 10u);
  EXPECT_STREQ(dir, "C:\\WINDOWS");
}

TEST_F(Machine, ProfilesByBareNameAndByFullPathWithQuotedKeys) {
  ASSERT_TRUE(WriteFileBytes(Host("c/WINDOWS/Win.Ini"), Bytes("[Fonts]\r\nA=B\r\n")));
  ASSERT_TRUE(WriteFileBytes(Host("a/SETUP.INF"),
                             Bytes("[Files]\r\n\"SETUP.EXE\" = 1,SETUP.EXE,,\r\n")));
  char value[64];
  // A bare profile name is looked up in C:\WINDOWS, and section and key match in any case.
  GetPrivateProfileStringA("fonts", "a", "", value, sizeof value, "win.ini");
  EXPECT_STREQ(value, "B");
  // The quotes are part of the key, so the caller must pass them too; the trailing commas must
  // survive in the value.
  GetPrivateProfileStringA("Files", "\"setup.exe\"", "", value, sizeof value, "A:\\SETUP.INF");
  EXPECT_STREQ(value, "1,SETUP.EXE,,");
  // The file does not exist yet: the write has to create it, with the section header and CRLF line
  // ends checked below.
  ASSERT_TRUE(WritePrivateProfileStringA("Varnok", "Key", "V", "C:\\WINDOWS\\VARNOK.INI"));
  EXPECT_EQ(Text(ReadFileBytes(Host("c/WINDOWS/VARNOK.INI"))), "[Varnok]\r\nKey=V\r\n");
}

TEST_F(Machine, ReadOnlyFilesRefuseWritesAndDeletionUntilCleared) {
  ASSERT_TRUE(WriteFileBytes(Host("c/KEEP.TXT"), Bytes("kept")));
  ASSERT_TRUE(SetFileAttributesA("C:\\keep.txt", FILE_ATTRIBUTE_READONLY));
  // Compared for equality, not masked: a read-only file must report this bit and no other.
  EXPECT_EQ(GetFileAttributesA("C:\\KEEP.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  OFSTRUCT info;
  EXPECT_EQ(OpenFile("C:\\KEEP.TXT", &info, OF_WRITE), HFILE_ERROR);
  // Error 5 is the DOS code for access denied.
  EXPECT_EQ(info.nErrCode, 5);
  // OF_CREATE would empty an existing file, so the refusal must come before any truncation; the
  // contents are read back below to prove it.
  EXPECT_EQ(OpenFile("C:\\KEEP.TXT", &info, OF_CREATE | OF_WRITE), HFILE_ERROR);
  EXPECT_FALSE(DeleteFileA("C:\\KEEP.TXT"));
  EXPECT_EQ(OpenFile("C:\\KEEP.TXT", &info, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 5);
  HFILE reader = OpenFile("C:\\KEEP.TXT", &info, OF_READ);
  EXPECT_NE(reader, HFILE_ERROR);
  _lclose(reader);
  EXPECT_EQ(Text(ReadFileBytes(Host("c/KEEP.TXT"))), "kept");
  // A read-only profile is not rewritten either.
  ASSERT_TRUE(WriteFileBytes(Host("c/KEEP.INI"), Bytes("[a]\r\nk=1\r\n")));
  ASSERT_TRUE(SetFileAttributesA("C:\\KEEP.INI", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WritePrivateProfileStringA("a", "k", "2", "C:\\KEEP.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("a", "k", "1", "C:\\KEEP.INI"));  // no change: nothing to write
  EXPECT_EQ(Text(ReadFileBytes(Host("c/KEEP.INI"))), "[a]\r\nk=1\r\n");
  EXPECT_EQ(GetFileAttributesA("C:\\KEEP.INI") & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // FILE_ATTRIBUTE_NORMAL lacks the read-only bit, so setting it clears the protection.
  ASSERT_TRUE(SetFileAttributesA("C:\\KEEP.INI", FILE_ATTRIBUTE_NORMAL));

  ASSERT_TRUE(SetFileAttributesA("C:\\KEEP.TXT", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("C:\\KEEP.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  // A successful OF_DELETE returns 1 and not an open handle, so there is nothing to close.
  EXPECT_EQ(OpenFile("c:\\keep.txt", &info, OF_DELETE), 1);
  EXPECT_EQ(GetFileAttributesA("C:\\KEEP.TXT"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(OpenFile("C:\\KEEP.TXT", &info, OF_DELETE), HFILE_ERROR);  // already gone
  // Error 2 means that the file itself is missing while its directory exists; a missing directory
  // gives 3, whether the call checks, deletes or reads.
  EXPECT_EQ(info.nErrCode, 2);
  EXPECT_EQ(OpenFile("C:\\NODIR\\KEEP.TXT", &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 3);  // the directory on the way is missing
  EXPECT_EQ(OpenFile("C:\\NODIR\\KEEP.TXT", &info, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 3);
  EXPECT_EQ(OpenFile("C:\\NODIR\\KEEP.TXT", &info, OF_READ), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 3);
  EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(Machine, DirectoriesAndMoves) {
  EXPECT_TRUE(CreateDirectoryA("C:\\VARNOK", nullptr));
  EXPECT_FALSE(CreateDirectoryA("c:\\varnok", nullptr));  // exists, in another case
  // Only the last level is created; a missing parent makes the call fail.
  EXPECT_FALSE(CreateDirectoryA("C:\\NO\\SUCH", nullptr));
  ASSERT_TRUE(WriteFileBytes(Host("c/VARNOK/A.TMP"), Bytes("one")));
  ASSERT_TRUE(WriteFileBytes(Host("c/VARNOK/B.DLL"), Bytes("two")));
  EXPECT_FALSE(MoveFileA("C:\\VARNOK\\A.TMP", "C:\\VARNOK\\b.dll"));  // never replaces
  EXPECT_EQ(Text(ReadFileBytes(Host("c/VARNOK/B.DLL"))), "two");
  // The source is found although its case differs from the name on disk.
  EXPECT_TRUE(MoveFileA("C:\\VARNOK\\a.tmp", "C:\\VARNOK\\C.DLL"));
  EXPECT_FALSE(FileExists(Host("c/VARNOK/A.TMP")));
  EXPECT_EQ(Text(ReadFileBytes(Host("c/VARNOK/C.DLL"))), "one");
  EXPECT_FALSE(MoveFileA("C:\\VARNOK\\MISSING", "C:\\VARNOK\\D.DLL"));

  EXPECT_TRUE(SetCurrentDirectoryA("c:\\varnok"));
  char current[MAX_PATH];
  GetCurrentDirectoryA(sizeof current, current);
  // The drive letter is upper-cased, but the rest keeps the caller's spelling and not that of the
  // directory on disk, VARNOK.
  EXPECT_STREQ(current, "C:\\varnok");
  OFSTRUCT info;
  EXPECT_EQ(OpenFile("C.DLL", &info, OF_EXIST), 1);  // relative to the current directory
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\NOWHERE"));
}

// Replacing moves: the new file takes the name in one step, whatever case
// the old one's name has; what is not a regular file is never replaced.
TEST_F(Machine, ReplacingMoveIsOneStepAndOnlyOverRegularFiles) {
  ASSERT_TRUE(CreateDirectoryA("C:\\VARNOK", nullptr));
  ASSERT_TRUE(WriteFileBytes(Host("c/VARNOK/A.TMP"), Bytes("new")));
  ASSERT_TRUE(WriteFileBytes(Host("c/VARNOK/B.DLL"), Bytes("old")));
  EXPECT_TRUE(MoveFileExA("C:\\VARNOK\\A.TMP", "C:\\VARNOK\\b.dll", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(FileExists(Host("c/VARNOK/A.TMP")));
  // The target was named b.dll, yet the new contents are read under B.DLL: the replaced file's
  // spelling on disk is kept.
  EXPECT_EQ(Text(ReadFileBytes(Host("c/VARNOK/B.DLL"))), "new");

  ASSERT_TRUE(WriteFileBytes(Host("c/VARNOK/C.TMP"), Bytes("more")));
  ASSERT_TRUE(CreateDirectoryA("C:\\VARNOK\\DIR", nullptr));
  // A plain POSIX rename would silently replace a FIFO, so this case shows that the move checks
  // the target's type itself.
  ASSERT_EQ(mkfifo(Host("c/VARNOK/FIFO").c_str(), 0666), 0);
  for (const char* target : {"C:\\VARNOK\\DIR", "C:\\VARNOK\\FIFO"}) {
    EXPECT_FALSE(MoveFileExA("C:\\VARNOK\\C.TMP", target, MOVEFILE_REPLACE_EXISTING)) << target;
    EXPECT_EQ(Text(ReadFileBytes(Host("c/VARNOK/C.TMP"))), "more");
  }
  struct stat info;
  // Checked with lstat and not by reading, as opening a FIFO for reading would wait for a writer.
  ASSERT_EQ(lstat(Host("c/VARNOK/FIFO").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(Machine, DiskFreeSpaceAsTestsSetIt) {
  DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  StandInSetDiskFreeSpace('c', 1000000, 4096);
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &sectors, &bytes, &freeClusters, &total));
  EXPECT_EQ(sectors * bytes, 4096u);
  // 1,000,000 / 4,096 gives 244 whole clusters; the remainder is not reported.
  EXPECT_EQ(freeClusters, 1000000u / 4096u);
  StandInSetDiskFreeSpace('C', 5000000000LL, 32768);  // reported as at most 2 GB
  ASSERT_TRUE(GetDiskFreeSpaceA("c:\\", &sectors, &bytes, &freeClusters, &total));
  // 0x7FFF8000 is 65,535 clusters of 32,768 bytes, the most whole clusters that stay below 2 GB.
  // The product is widened first so that it cannot wrap in a DWORD.
  EXPECT_EQ(static_cast<long long>(freeClusters) * sectors * bytes, 0x7FFF8000LL);
  StandInSetDiskFreeSpace('c', 0, 0);
  EXPECT_FALSE(GetDiskFreeSpaceA("C:\\", &sectors, &bytes, &freeClusters, &total));
  EXPECT_FALSE(GetDiskFreeSpaceA("D:\\", &sectors, &bytes, &freeClusters, &total));  // no drive
  // Drive A has no figure set by a test, so it answers from the host file system.
  EXPECT_TRUE(GetDiskFreeSpaceA("A:\\", &sectors, &bytes, &freeClusters, &total));
}

TEST_F(Machine, FileTimesFromDosDates) {
  ASSERT_TRUE(WriteFileBytes(Host("c/DATED.TXT"), Bytes("x")));
  FILETIME written;
  // 1995-03-14 19:00:00, the setup's time of day for dated files.
  ASSERT_TRUE(DosDateTimeToFileTime(static_cast<WORD>((15 << 9) | (3 << 5) | 14), 0x9800, &written));
  HANDLE file = CreateFileA("C:\\dated.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Only the write time is passed; the null pointers leave the others alone.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  FILETIME back;
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &back));
  // Exact equality is fair because the time is a whole second, so no part of a tick can be lost on
  // the way.
  EXPECT_EQ(CompareFileTime(&back, &written), 0);
  EXPECT_TRUE(CloseHandle(file));
  // Cut back where the handle stands.
  ASSERT_TRUE(WriteFileBytes(Host("c/CUT.TXT"), Bytes("abcdef")));
  HFILE cut = _lopen("C:\\cut.txt", OF_READWRITE);
  ASSERT_NE(cut, HFILE_ERROR);
  // Origin 0 counts from the start, so the handle stands at 2 and the cut leaves "ab".
  ASSERT_EQ(_llseek(cut, 2, 0), 2);
  EXPECT_TRUE(SetEndOfFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(cut))));
  _lclose(cut);
  EXPECT_EQ(Text(ReadFileBytes(Host("c/CUT.TXT"))), "ab");
  EXPECT_FALSE(SetEndOfFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(cut))));  // closed
  struct stat info;
  // Read from the host directly, so an error shared by SetFileTime and GetFileTime could not hide
  // itself.
  ASSERT_EQ(stat(Host("c/DATED.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 795207600);  // date -u -d '1995-03-14 19:00:00' +%s

  WORD date = 0, time = 0;
  ASSERT_TRUE(FileTimeToDosDateTime(&back, &date, &time));
  EXPECT_EQ(date, (15 << 9) | (3 << 5) | 14);
  EXPECT_EQ(time, 0x9800);
  FILETIME later = back;
  // The low half cannot carry here: a whole second is an even number of ticks, so it is not
  // 0xFFFFFFFF.
  later.dwLowDateTime += 1;
  EXPECT_EQ(CompareFileTime(&back, &later), -1);
  EXPECT_EQ(CompareFileTime(&later, &back), 1);
  FILETIME invalid;
  // Month 13 fits the 4-bit field but is no month, so the conversion must refuse it.
  EXPECT_FALSE(DosDateTimeToFileTime(static_cast<WORD>((15 << 9) | (13 << 5) | 1), 0, &invalid));
  EXPECT_EQ(CreateFileA("C:\\MISSING", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

// Bytes gathered by the handle are in the file before it is cut where the
// handle stands, and before its times are set: the close that follows
// writes nothing that would move the time again.
TEST_F(Machine, GatheredWritesComeBeforeTheEndAndTheTimes) {
  FILETIME dated;
  ASSERT_TRUE(DosDateTimeToFileTime(static_cast<WORD>((15 << 9) | (3 << 5) | 14), 0x9800, &dated));
  ASSERT_TRUE(WriteFileBytes(Host("c/GATHER.TXT"), Bytes("")));
  HFILE file = _lopen("C:\\gather.txt", OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(file));
  EXPECT_EQ(_lwrite(file, "abcdef", 6), 6u);
  // The six bytes may still be held by the handle, so the cut has to take them into account and
  // not the length on disk.
  EXPECT_TRUE(SetEndOfFile(handle));  // at 6, where the handle stands
  EXPECT_EQ(_lwrite(file, "gh", 2), 2u);
  // Set after "gh" was written but before the close: if those bytes reached the file only at the
  // close, the write time would become the present.
  ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &dated));
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(Text(ReadFileBytes(Host("c/GATHER.TXT"))), "abcdefgh");
  struct stat info;
  ASSERT_EQ(stat(Host("c/GATHER.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 795207600);
}

// Uses no fixture, so no machine folder is set. A null root falls back to WINMACHINE_ROOT, which
// must therefore be unset for this test.
TEST(MachineOff, PathsAreTheHostsWithoutARoot) {
  StandInSetMachineRoot(nullptr);
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("plain.txt"), Bytes("p")));
  OFSTRUCT info;
  EXPECT_EQ(OpenFile(dir.File("plain.txt").c_str(), &info, OF_EXIST), 1);
  // Without a machine, names are matched as the host does it; this line needs a case-sensitive
  // file system.
  EXPECT_EQ(OpenFile(dir.File("PLAIN.TXT").c_str(), &info, OF_EXIST), HFILE_ERROR);
  // 0xE9 is a letter and moves down by 0x20 to 0xC9. 0xF7 lies among the lower-case letters but is
  // the division sign, so it must stay as it is.
  char upper[] = "abc\xe9\xf7z";
  EXPECT_STREQ(CharUpperA(upper), "ABC\xc9\xf7Z");
}

}  // namespace
