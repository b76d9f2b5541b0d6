// filterhost describe on a resource library (installres): its texts shown,
// its bitmaps written as BMP files that independent readers open, and what
// it prints for translators left as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "module/module.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string Installres() { return ts::BuildDir() + "/lib/installres.so"; }

// The bitmap resource as the library carries it.
std::vector<uint8_t> BitmapResource(unsigned id) {
  // Reads the resource in the test's own process through the resource calls, so the expected bytes
  // do not come from the command under test. A library or resource that is not found gives an
  // empty vector, which the caller must check for.
  HMODULE module = LoadLibraryA(Installres().c_str());
  if (module == nullptr) return {};
  std::vector<uint8_t> bytes;
  if (HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP)) {
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    // The bytes are copied out here because the resource's memory belongs to the module, which is
    // freed below.
    bytes.assign(data, data + SizeofResource(module, resource));
  }
  FreeLibrary(module);
  return bytes;
}

TEST(DescribeResources, ShowsTheTextsAndWritesTheBitmaps) {
  ts::TempDir dir;
  ts::HostRun run = ts::RunFilterhost({"describe", "--bitmaps", dir.path(), Installres()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The expected lines cover the lowest cases of wording too: "1 bit" without an s, and line feeds
  // inside a text shown as \x0A so that the text stays on one line.
  for (const std::string& line : std::vector<std::string>{"descriptor:   none: a resource library, no translator", "strings:      30", "  5      \"DORVELD.EXE\"",
        "  18     \"VarnokDorvel 2.0\"", "  1053   \"Please insert disk labeled %s.\"",
        "  1055   \"Cannot append file %s\\x0A to \\x0Afile %s!\"", "bitmaps:      2",
        "  1      367 x 235, 4 bits per pixel, 16 colours -> " + dir.File("installres-bitmap-1.bmp"),
        "  2      367 x 75, 1 bit per pixel, 2 colours -> " + dir.File("installres-bitmap-2.bmp")})
    EXPECT_TRUE(ts::HasLine(run.out, line)) << line << "\n" << run.out;
  EXPECT_EQ(ts::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"installres-bitmap-1.bmp", "installres-bitmap-2.bmp"}));

  // The pixel offset is file header, info header and colour table: 16 colours of 4 bytes give 14 +
  // 40 + 64 = 118, and 2 colours give 62. The identified text is format, width, height, depth and
  // the number of colours in use, so the first bitmap uses 2 of its 16.
  const struct {
    unsigned id;
    std::string identified;
    size_t pixelOffset;
  } bitmaps[] = {{1, "BMP3 367 235 4 2", 14 + 40 + 64}, {2, "BMP3 367 75 1 2", 14 + 40 + 8}};
  for (const auto& b : bitmaps) {
    SCOPED_TRACE(b.id);
    const std::string path = dir.File("installres-bitmap-" + std::to_string(b.id) + ".bmp");
    const std::vector<uint8_t> file = ts::ReadFileBytes(path);
    const std::vector<uint8_t> dib = BitmapResource(b.id);
    ASSERT_FALSE(dib.empty());
    // The file header, then the resource's bytes unchanged.
    ASSERT_EQ(file.size(), 14 + dib.size());
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The size and the pixel offset are put together from single bytes, lowest first, so the check
    // does not depend on the machine's byte order.
    EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24, static_cast<int>(file.size()));
    EXPECT_EQ(static_cast<size_t>(file[10] | file[11] << 8 | file[12] << 16 | file[13] << 24), b.pixelOffset);
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14));
    // The outside reader is optional. Without it the byte comparisons above have still been made
    // for this bitmap.
    if (ts::FindTool("identify").empty()) continue;
    std::string identified;
    ASSERT_TRUE(ts::RunToolCollecting({"identify", "-format", "%m %w %h %z %k", path}, &identified).ok());
    EXPECT_EQ(identified, b.identified);
  }
}

TEST(DescribeResources, BitmapsAreWrittenOnlyWhenAskedFor) {
  ts::TempDir here, named;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // Working from an empty directory lets the test see what a relative path writes, and gives "." a
  // place whose contents are known.
  ASSERT_EQ(chdir(here.path().c_str()), 0);
  ts::HostRun run = ts::RunFilterhost({"describe", Installres()});
  // The directory as an argument of its own or after "=".
  ts::HostRun slash = ts::RunFilterhost({"describe", "--bitmaps=" + named.path() + "/", Installres()});
  ts::HostRun dot = ts::RunFilterhost({"describe", "--bitmaps", ".", Installres()});
  // Goes back before the results are asserted: a failed ASSERT leaves the test at once and would
  // keep the whole process in the temporary directory.
  ASSERT_EQ(chdir(previous), 0);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(ts::HasLine(run.out, "bitmaps:      2")) << run.out;
  EXPECT_TRUE(ts::HasLine(run.out, "  2      367 x 75, 1 bit per pixel, 2 colours (--bitmaps <dir> writes it)"))
      << run.out;
  ASSERT_EQ(slash.exitCode, 0) << slash.err;
  EXPECT_EQ(ts::DirectoryEntries(named.path()).size(), 2u);
  // Only the run that named the current directory wrote into it.
  ASSERT_EQ(dot.exitCode, 0) << dot.err;
  // The path shown is the directory as given, a slash and the file name, so "." yields
  // "./installres-bitmap-2.bmp".
  EXPECT_TRUE(ts::HasLine(dot.out, "  2      367 x 75, 1 bit per pixel, 2 colours -> ./installres-bitmap-2.bmp"))
      << dot.out;
  EXPECT_EQ(ts::DirectoryEntries(here.path()),
            (std::vector<std::string>{"installres-bitmap-1.bmp", "installres-bitmap-2.bmp"}));
}

// The option is passed on purpose: for a library with a descriptor it must be accepted, print no
// resource lines and leave the directory empty.
TEST(DescribeResources, TranslatorsAreDescribedAsBefore) {
  ts::TempDir dir;
  ts::HostRun run = ts::RunFilterhost({"describe", "--bitmaps", dir.path(), ts::BuildDir() + "/lib/texttrans.so"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {"descriptor:   ZEPHDESC, 38 bytes", "kind:         0x60 TABLE (tabular text)",
                           "description:  Texte ASCII (*.txt)"})
    EXPECT_TRUE(ts::HasLine(run.out, line)) << line << "\n" << run.out;
  EXPECT_EQ(run.out.find("strings:"), std::string::npos) << run.out;
  EXPECT_TRUE(ts::DirectoryEntries(dir.path()).empty());
}

// Exit code 2 is a mistake in the command line, found before the library is loaded; 7 is a bitmap
// that could not be written; 4 is a library without a descriptor. The doubled "--bitmaps" row
// shows that an option is not taken as another option's value.
TEST(DescribeResources, FailuresSayWhy) {
  ts::TempDir dir;
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } failures[] = {
      {{"describe", Installres(), "--bitmaps"}, 2, "--bitmaps needs a directory"},
      {{"describe", "--bitmaps", "", Installres()}, 2, "--bitmaps needs a directory"},
      {{"describe", "--bitmaps=", Installres()}, 2, "--bitmaps needs a directory"},
      {{"describe", "--bitmaps", "--bitmaps", dir.path(), Installres()}, 2, "--bitmaps needs a directory"},
      {{"describe", "--bitmaps", dir.path(), "--bitmaps=.", Installres()}, 2, "--bitmaps given twice"},
      {{"describe", "--pictures", Installres()}, 2, "unknown option --pictures"},
      {{"describe", "--bitmaps", dir.path(), Installres(), Installres()}, 2, "describe takes one library"},
      {{"describe", "--bitmaps", dir.File("missing"), Installres()}, 7,
       "cannot write bitmap " + dir.File("missing") + "/installres-bitmap-1.bmp: No such file or directory"},
      // A library with no descriptor and no texts or bitmaps is still refused.
      {{"describe", ts::BuildDir() + "/lib/libwinmodule.so"}, 4, "has no format descriptor"},
  };
  for (const auto& f : failures) {
    ts::HostRun run = ts::RunFilterhost(f.args);
    EXPECT_EQ(run.exitCode, f.exitCode) << f.message << "\n" << run.err;
    EXPECT_NE(run.err.find(f.message), std::string::npos) << run.err;
  }
  // Several of the refused commands name this directory, so its being empty shows that they
  // stopped before writing.
  EXPECT_TRUE(ts::DirectoryEntries(dir.path()).empty());
}

// Only what was written is listed with its file; what stands under a
// bitmap's name in the way is said on stderr, and left as it was.
TEST(DescribeResources, BitmapsNotWrittenAreNotListedAsWritten) {
  ts::TempDir dir;
  const std::string missing = dir.File("missing");
  ts::HostRun run = ts::RunFilterhost({"describe", "--bitmaps", missing, Installres()});
  EXPECT_EQ(run.exitCode, 7);
  // The arrow appears only on the line of a bitmap that was written, so its absence covers both
  // bitmaps at once.
  EXPECT_EQ(run.out.find(" -> "), std::string::npos) << run.out;
  EXPECT_TRUE(ts::HasLine(run.out, "  2      367 x 75, 1 bit per pixel, 2 colours, not written")) << run.out;

  // One obstacle for each bitmap: the first name becomes a link to a file that does not exist, the
  // second a directory.
  const std::string link = dir.File("installres-bitmap-1.bmp"), folder = dir.File("installres-bitmap-2.bmp");
  ASSERT_EQ(symlink(missing.c_str(), link.c_str()), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  run = ts::RunFilterhost({"describe", "--bitmaps", dir.path(), Installres()});
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_EQ(run.out.find(" -> "), std::string::npos) << run.out;
  // Compared as a whole, so the order counts and no other message may appear. The second line also
  // proves that the first failure did not end the loop.
  EXPECT_EQ(run.err, "filterhost: cannot write bitmap " + link +
                         ": it is a symbolic link to a file that cannot be reached (No such file or directory)\n"
                         "filterhost: cannot write bitmap " + folder +
                         ": it is a directory; an output is a regular file, a character device or a FIFO\n");
  struct stat info {};
  // lstat looks at the link itself; stat would follow it to the missing file and fail.
  EXPECT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  // The same two names and nothing more: no temporary file stays behind, and the directory in the
  // way has received nothing.
  EXPECT_EQ(ts::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"installres-bitmap-1.bmp", "installres-bitmap-2.bmp"}));
  EXPECT_TRUE(ts::DirectoryEntries(folder).empty());
}

}  // namespace
