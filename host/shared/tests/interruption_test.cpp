// A filterhost run ended by a signal, or stopped by a file-size limit,
// leaves nothing behind: not its hidden temporary output, not the picture
// converter's temporary files, not the Word 6 import's hand-off file; the
// output that stood there stays as it was. Each case runs a real child
// process on an input big enough to be caught in the middle.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/document_text.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

constexpr char kHandoff[] = "__xls.$$$";

std::string Module(const char* name) { return ts::BuildDir() + "/lib/" + name + ".so"; }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

void Put16(std::string* out, unsigned value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8 & 0xFF));
}

void Put32(std::string* out, unsigned value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A placeable metafile of `count` rectangles: a few megabytes that take
// the converter a while.
std::string ManyRectangles(unsigned count) {
  std::string body;
  for (unsigned i = 0; i < count; ++i) {
    Put32(&body, 7);
    Put16(&body, 0x041B);  // Rectangle: bottom, right, top, left
    for (unsigned value : {i % 100 + 50, i % 100 + 50, i % 100, i % 100}) Put16(&body, value);
  }
  Put32(&body, 3);
  Put16(&body, 0);  // end of file
  std::string file;
  const unsigned placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, 1000, 1000, 1440, 0, 0};
  unsigned checksum = 0;
  for (unsigned word : placeable) {
    Put16(&file, word);
    checksum ^= word;
  }
  Put16(&file, checksum);
  Put16(&file, 1);       // in a file
  Put16(&file, 9);       // header words
  Put16(&file, 0x0300);  // version
  Put32(&file, static_cast<unsigned>((18 + body.size()) / 2));
  Put16(&file, 0);  // objects
  Put32(&file, 7);  // largest record, in words
  Put16(&file, 0);
  return file + body;
}

// A document listing of `count` paragraphs.
std::string ManyParagraphs(unsigned count) {
  std::string listing = "story main\n";
  for (unsigned i = 0; i < count; ++i) {
    listing += "run \"Paragraph " + std::to_string(i) + " of a document long enough to be interrupted\\x0D\" size=12\n";
  }
  return listing;
}

// Inputs shared by the cases, each made when first needed: a big
// metafile, a big drawing, and a big Word 6 document, flat or as a
// compound file.
class Interruption : public ::testing::Test {
 protected:
  // Under the TMPDIR the tests start with, not a case's private one.
  static void SetUpTestSuite() { inputs_ = new ts::TempDir; }
  static void TearDownTestSuite() {
    delete inputs_;
    inputs_ = nullptr;
  }

  static std::string Input(const std::string& name) {
    const std::string path = inputs_->File(name);
    if (ts::FileExists(path)) return path;
    if (name == "big.wmf") {
      ts::WriteFileBytes(path, Bytes(ManyRectangles(200000)));
    } else if (name == "drawing.txt") {
      std::string drawing = "picture 0 0 1000 1000\n";
      for (int i = 0; i < 20000; ++i) drawing += "rect 10 10 " + std::to_string(100 + i % 500) + " 100 fill=#ff0000\n";
      ts::WriteFileBytes(path, Bytes(drawing));
    } else if (name == "listing.txt") {
      ts::WriteFileBytes(path, Bytes(ManyParagraphs(20000)));
    } else if (name == "flat.doc" || name == "big.doc") {
      std::vector<std::string> args = {"export", Module("word6trans"), Input("listing.txt"), path};
      if (name == "big.doc") args.insert(args.begin() + 1, "--compound");
      const ts::HostRun run = ts::RunFilterhost(args);
      EXPECT_EQ(run.exitCode, 0) << "the input " << name << " could not be made: " << run.err;
    }
    return path;
  }

  static ts::TempDir* inputs_;
};

ts::TempDir* Interruption::inputs_ = nullptr;

// A filterhost process started in `directory`, with the signals a caller
// may have ignored at their defaults, its stderr kept in a file.
struct Child {
  pid_t pid = -1;
  int status = 0;
  bool ended = false;
  std::string errPath;

  Child(const std::vector<std::string>& args, const std::string& directory, int out, const std::string& errFile)
      : errPath(errFile) {
    std::vector<std::string> copies = {ts::Filterhost()};
    copies.insert(copies.end(), args.begin(), args.end());
    pid = fork();
    if (pid != 0) return;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (chdir(directory.c_str()) != 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }

  // Polls until `ready` holds (true) or the process ends first (false).
  bool WaitUntil(const std::function<bool()>& ready) {
    const struct timespec pause = {0, 500 * 1000};
    for (int i = 0; i < 240000; ++i) {
      if (ready()) return true;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        return false;
      }
      nanosleep(&pause, nullptr);
    }
    return false;
  }

  int Stop(int signal) {
    kill(pid, signal);
    return Wait();
  }
  int Wait() {
    if (!ended) waitpid(pid, &status, 0);
    ended = true;
    return status;
  }
  std::string Errors() const { return ts::ReadTextFile(errPath); }
};

bool HasEntryStarting(const std::string& directory, const std::string& start) {
  for (const std::string& name : ts::DirectoryEntries(directory)) {
    if (name.rfind(start, 0) == 0) return true;
  }
  return false;
}

// Ctrl-C, kill and a hang-up in the middle of a compound document's import
// to a file that exists: the hidden output and the hand-off file go, the
// file stays as it was and the process ends by the signal.
TEST_F(Interruption, ASignalRemovesTheTemporaryOutputAndTheHandoffFile) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ts::TempDir work, logs;
    const std::string output = work.File("out.txt");
    ASSERT_TRUE(ts::WriteFileBytes(output, Bytes("the text from before\n")));
    const int devnull = open("/dev/null", O_WRONLY);
    Child child({"import", Module("word6trans"), Input("big.doc"), output}, work.path(), devnull, logs.File("err"));
    close(devnull);
    ASSERT_TRUE(child.WaitUntil([&] {
      return ts::FileExists(work.File(kHandoff)) && HasEntryStarting(work.path(), ".out.txt.");
    })) << "the import ended before it could be interrupted: " << child.Errors();
    const int status = child.Stop(signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status) << ": " << child.Errors();
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(ts::DirectoryEntries(work.path()), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(ts::ReadFileBytes(output), Bytes("the text from before\n"));
  }
}

// The picture converter's temporary PICT file in TMPDIR goes too.
TEST_F(Interruption, ASignalRemovesThePictureConvertersTemporaryFiles) {
  ts::TempDir work, logs;
  ts::PrivateTmpdir tmp;
  const int devnull = open("/dev/null", O_WRONLY);
  Child child({"import", Module("wmffilter"), Input("big.wmf"), work.File("out.pct")}, work.path(), devnull,
              logs.File("err"));
  close(devnull);
  ASSERT_TRUE(child.WaitUntil([&] { return HasEntryStarting(tmp.path(), "pct"); }))
      << "the import ended before it could be interrupted: " << child.Errors();
  const int status = child.Stop(SIGTERM);
  ASSERT_TRUE(WIFSIGNALED(status)) << child.Errors();
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  EXPECT_EQ(ts::DirectoryEntries(work.path()), std::vector<std::string>{});
}

// `filterhost import ... | head`: the reader goes away while the text is
// printed; the run ends by SIGPIPE, says nothing and leaves nothing.
TEST_F(Interruption, AClosedPipeEndsTheRunSilentlyAndLeavesNothing) {
  ts::TempDir work, logs;
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  Child child({"import", Module("word6trans"), Input("big.doc")}, work.path(), ends[1], logs.File("err"));
  close(ends[1]);
  // The text fills the pipe and the import waits with its hand-off file.
  char some[4096];
  ASSERT_GT(read(ends[0], some, sizeof some), 0);
  ASSERT_TRUE(child.WaitUntil([&] { return ts::FileExists(work.File(kHandoff)); })) << child.Errors();
  close(ends[0]);
  const int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status) << ": " << child.Errors();
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_EQ(child.Errors(), "");
  EXPECT_EQ(ts::DirectoryEntries(work.path()), std::vector<std::string>{});
}

// `ulimit -f` in the shell that starts filterhost: a write past the limit
// fails like a full disk instead of killing the process, and the usual
// failure path reports it, naming the limit, and removes what it made.
TEST_F(Interruption, AFileSizeLimitFailsTheWriteAndLeavesNothing) {
  const struct {
    std::vector<std::string> head;
    std::string output;
    std::string says;  // what the failure names ("": not checked)
  } cases[] = {
      {{"import", Module("wmffilter"), Input("big.wmf")}, "keep.pct",
       "22 ERR_CLOSE: File too large: the file-size limit (ulimit -f) is "},
      {{"export", Module("cgmexport"), Input("drawing.txt")}, "keep.cgm", ""},
      {{"import", Module("word6trans"), Input("flat.doc")}, "out.wp", "File too large"},
      // The picture the metafile export converts is itself past the limit.
      {{"export", Module("wmffilter"), ts::CorpusDir("pict") + "/tm_CatDV-2.0-1.pict"}, "keep.wmf",
       "(set by TMPDIR) failed: File too large: the file-size limit (ulimit -f) is "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ts::TempDir work, logs;
    ts::PrivateTmpdir tmp;
    const std::string output = work.File(c.output);
    ASSERT_TRUE(ts::WriteFileBytes(output, Bytes("kept\n")));
    // The limit in the shell's blocks (512 or 1024 bytes): far below every
    // output here, far above what the runs write elsewhere.
    std::vector<std::string> args = {"-c", "ulimit -f 40 && exec \"$0\" \"$@\"", ts::Filterhost()};
    args.insert(args.end(), c.head.begin(), c.head.end());
    args.push_back(output);
    const int devnull = open("/dev/null", O_WRONLY);
    const pid_t shell = fork();
    if (shell == 0) {
      ::signal(SIGXFSZ, SIG_DFL);
      const int err = open(logs.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (chdir(work.path().c_str()) != 0 || err < 0) _exit(126);
      dup2(devnull, 1);
      dup2(err, 2);
      std::vector<char*> argv = {const_cast<char*>("sh")};
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv("/bin/sh", argv.data());
      _exit(127);
    }
    close(devnull);
    int status = 0;
    ASSERT_EQ(waitpid(shell, &status, 0), shell);
    const std::string errors = ts::ReadTextFile(logs.File("err"));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WEXITSTATUS(status) == 6 || WEXITSTATUS(status) == 7) << WEXITSTATUS(status) << ": " << errors;
    EXPECT_NE(errors.find("filterhost: "), std::string::npos);
    if (!c.says.empty()) {
      EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    }
    EXPECT_EQ(ts::ReadFileBytes(output), Bytes("kept\n"));
    EXPECT_EQ(ts::DirectoryEntries(work.path()), std::vector<std::string>{c.output});
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }
}

}  // namespace
