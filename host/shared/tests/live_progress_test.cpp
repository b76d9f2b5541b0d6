// The progress a person sees on a terminal: the source's name and a
// percentage rewritten in place on standard error and ended with a
// newline, while standard output keeps the lines scripts read.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/filterhost_run.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string Module(const char* name) { return ts::BuildDir() + "/lib/" + name + ".so"; }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

struct TerminalRun {
  int exitCode = -1;
  std::string out;       // standard output, a file
  std::string terminal;  // what reached the terminal on standard error
};

// Runs filterhost with standard error on a pseudo-terminal of its own and
// standard output into `outPath`.
TerminalRun RunOnTerminal(const std::vector<std::string>& args, const std::string& outPath) {
  TerminalRun result;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
  const std::string terminal = ptsname(master);
  std::vector<std::string> copies = args;
  copies.insert(copies.begin(), ts::Filterhost());
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int slave = open(terminal.c_str(), O_RDWR);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (slave < 0 || out < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(slave, 2);
    close(master);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  bool exited = false;
  // The master reads EIO while no slave is open: before the child opened
  // its side, and after it has gone.
  for (;;) {
    pollfd wait = {master, POLLIN, 0};
    poll(&wait, 1, 100);
    char chunk[4096];
    const ssize_t got = read(master, chunk, sizeof chunk);
    if (got > 0) {
      result.terminal.append(chunk, static_cast<size_t>(got));
      continue;
    }
    if (exited) break;
    if (waitpid(child, &status, WNOHANG) == child) exited = true;
    if (got < 0 && errno == EIO && !exited) usleep(10000);
  }
  close(master);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  const std::vector<uint8_t> out = ts::ReadFileBytes(outPath);
  result.out.assign(out.begin(), out.end());
  return result;
}

// A 1-bit PCX image of `height` lines, each two bytes stored as they are.
std::vector<uint8_t> StripedPcx(int height) {
  std::vector<uint8_t> file(128, 0);
  file[0] = 0x0A;  // manufacturer
  file[1] = 5;     // version
  file[2] = 1;     // run-length encoded
  file[3] = 1;     // bits per pixel
  file[8] = 7;     // right
  file[10] = static_cast<uint8_t>(height - 1);  // bottom
  file[12] = 72;   // resolution
  file[14] = 72;
  file[65] = 1;    // planes
  file[66] = 2;    // bytes per line
  file[68] = 1;    // palette information
  for (int line = 0; line < height; ++line) {
    file.push_back(0x55);
    file.push_back(0x00);
  }
  return file;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(LiveProgress, RasterImportShowsThePercentageAndTheImagesName) {
  ts::TempDir dir;
  const std::string image = dir.File("stripes.pcx");
  ASSERT_TRUE(ts::WriteFileBytes(image, StripedPcx(100)));
  const TerminalRun run = RunOnTerminal({"import", Module("pcximport"), image, dir.File("out.wmf")}, dir.File("stdout"));
  ASSERT_EQ(run.exitCode, 0) << run.terminal;
  // For scripts, how many steps there were (one per line of the image) and
  // their range.
  const std::string steps = "progress:     102 steps, 0 to 101";
  EXPECT_TRUE(ts::HasLine(run.out, steps)) << run.out;
  EXPECT_EQ(run.out.find("stripes.pcx:"), std::string::npos) << run.out;
  // On the terminal one line, rewritten for each step (the terminal turns
  // the newline into CR LF).
  EXPECT_EQ(run.terminal.rfind("\rstripes.pcx:   0%\rstripes.pcx:   1%", 0), 0u) << run.terminal;
  EXPECT_NE(run.terminal.find("\rstripes.pcx:  50%\rstripes.pcx:  51%"), std::string::npos) << run.terminal;
  const std::string end = "\rstripes.pcx: 100%\r\n";
  ASSERT_GE(run.terminal.size(), end.size());
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - end.size()), end) << run.terminal;
  EXPECT_EQ(Count(run.terminal, "\n"), 1u) << run.terminal;

  // Away from a terminal nothing but the steps.
  const ts::HostRun quiet = ts::RunFilterhost({"import", Module("pcximport"), image, dir.File("out.wmf")});
  ASSERT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_TRUE(ts::HasLine(quiet.out, steps)) << quiet.out;
}

// The failure's message starts on a line of its own.
TEST(LiveProgress, AFailedRasterImportEndsTheLineBeforeItsMessage) {
  ts::TempDir dir;
  std::vector<uint8_t> image = StripedPcx(100);
  image.resize(60);  // the header cut short
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("odd.pcx"), image));
  const TerminalRun run =
      RunOnTerminal({"import", Module("pcximport"), dir.File("odd.pcx"), dir.File("out.wmf")}, dir.File("stdout"));
  EXPECT_EQ(run.exitCode, 6) << run.terminal;
  EXPECT_EQ(run.terminal.rfind("\rodd.pcx:   0%", 0), 0u) << run.terminal;
  EXPECT_NE(run.terminal.find("%\r\nfilterhost: import of "), std::string::npos) << run.terminal;
}

// The table import's summary goes to standard error too, after the line
// has ended. A file whose rows end in CR LF, whose LFs the translator does
// not count, still ends at 100%.
TEST(LiveProgress, TableRunsShowTheNameTheHostGave) {
  ts::TempDir dir;
  std::string text, lines;
  for (int row = 0; row < 40; ++row) text += "a\tb\r";
  for (int row = 0; row < 40; ++row) lines += "a\tb\r\n";
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("rows.txt"), Bytes(text)));
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("lines.txt"), Bytes(lines)));
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("cells.txt"), Bytes("a|b\nc|d\n")));
  struct Case {
    std::vector<std::string> args;
    std::string name;
    std::string after;  // what follows the progress line on the terminal
  } const cases[] = {
      {{"import", Module("texttrans"), dir.File("rows.txt")}, "rows.txt", "cells:        80\r\n"},
      {{"import", Module("texttrans"), dir.File("lines.txt")}, "lines.txt", "cells:        80\r\n"},
      {{"export", Module("texttrans"), dir.File("cells.txt"), dir.File("written.txt")}, "written.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalRun run = RunOnTerminal(c.args, dir.File("stdout"));
    ASSERT_EQ(run.exitCode, 0) << run.terminal;
    const size_t first = run.terminal.find("\r" + c.name + ": ");
    const std::string end = "\r" + c.name + ": 100%\r\n";
    const size_t last = run.terminal.find(end);
    ASSERT_NE(first, std::string::npos) << run.terminal;
    ASSERT_NE(last, std::string::npos) << run.terminal;
    const std::string line = run.terminal.substr(first, last + end.size() - first);
    EXPECT_EQ(Count(line, "\n"), 1u) << run.terminal;
    EXPECT_EQ(Count(run.terminal, "%"), Count(line, "%")) << run.terminal;
    EXPECT_EQ(run.terminal.substr(last + end.size(), c.after.size()), c.after) << run.terminal;
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << "no progress among the cells\n" << run.out;
  }
}

}  // namespace
