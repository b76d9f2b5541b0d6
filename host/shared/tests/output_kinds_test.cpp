// Outputs that are not regular files: a FIFO or a device gets the result
// and stays what it was, one of filterhost's own descriptors is written at
// its position, a symbolic link stays a link and its target gets the
// result, and a block device, a socket, a dangling link or a descriptor
// open only for reading is refused before anything runs. A regular file
// replaced keeps its mode and owner.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/document_text.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string Module(const char* name) { return ts::BuildDir() + "/lib/" + name + ".so"; }

mode_t KindOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// A run of each kind: its command up to the output. The host writes the
// imports' outputs; the CGM filter opens the path it is given itself and
// goes back to finish its font list, the document exports and the
// metafile export go back over what they wrote.
struct Import {
  std::vector<std::string> head;
};

std::string Drawing() {
  static ts::TempDir fixtures;
  const std::string path = fixtures.File("drawing.txt");
  const std::string text = "picture 0 0 320 180\nrect 10 10 100 100 fill=#ff0000\n";
  if (!ts::FileExists(path)) ts::WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  return path;
}

std::string Fixture(const std::string& name, const std::vector<std::string>& made) {
  static ts::TempDir fixtures;
  const std::string path = fixtures.File(name);
  if (!ts::FileExists(path)) {
    std::vector<std::string> args = made;
    args.push_back(path);
    const ts::HostRun run = ts::RunFilterhost(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
  return path;
}

std::string Listing() {
  return Fixture("listing.txt",
                 {"import", "--listing", Module("word6trans"), ts::CorpusDir("word6") + "/poi_Word6.doc"});
}

std::string Picture() {
  return Fixture("shapes.pct", {"import", "--raw", Module("wmffilter"), ts::BundledSample("shapes.wmf")});
}

std::vector<Import> Imports() {
  return {
      {{"import", Module("wmffilter"), ts::BundledSample("shapes.wmf")}},
      {{"import", "--raw", Module("wmffilter"), ts::BundledSample("shapes.wmf")}},
      {{"import", Module("pcximport"), ts::CorpusDir("pcx") + "/tm_CGA_BW.PCX"}},
      {{"import", "--listing", Module("word6trans"), ts::CorpusDir("word6") + "/poi_Word6.doc"}},
      {{"export", Module("cgmexport"), Drawing()}},
      {{"export", Module("wp51trans"), Listing()}},
      {{"export", Module("word6trans"), Listing()}},
      {{"export", "--compound", Module("word6trans"), Listing()}},
      {{"export", Module("wmffilter"), Picture()}},
  };
}

std::vector<std::string> With(std::vector<std::string> args, const std::string& output) {
  args.push_back(output);
  return args;
}

// What the import writes to a regular file.
std::vector<uint8_t> Expected(const Import& import, const ts::TempDir& dir) {
  const std::string file = dir.File("expected");
  const ts::HostRun run = ts::RunFilterhost(With(import.head, file));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<uint8_t> bytes = ts::ReadFileBytes(file);
  unlink(file.c_str());
  return bytes;
}

// Reads a FIFO on a thread of its own while filterhost writes. The FIFO is
// opened for reading and writing, so a writer never waits for it and the
// reader never waits for a writer that does not come (a FIFO replaced by a
// regular file gets none).
class FifoReader {
 public:
  explicit FifoReader(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)), thread_([this] { Read(); }) {}
  ~FifoReader() {
    if (thread_.joinable()) Finish();
  }
  // Once filterhost has ended: what it wrote.
  std::vector<uint8_t> Finish() {
    stop_ = true;
    thread_.join();
    close(fd_);
    return bytes_;
  }

 private:
  void Read() {
    pollfd ready = {fd_, POLLIN, 0};
    for (;;) {
      if (fd_ >= 0 && poll(&ready, 1, 20) > 0 && (ready.revents & POLLIN) != 0) {
        uint8_t chunk[65536];
        const ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got > 0) {
          bytes_.insert(bytes_.end(), chunk, chunk + got);
          continue;
        }
      }
      if (stop_) return;
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::vector<uint8_t> bytes_;
  std::thread thread_;
};

// Every kind of run gets its whole result onto a FIFO, those that go back
// over their output through a copy of it made in the temporary directory.
TEST(OutputKinds, AFifoGetsTheWholeResultAndStaysAFifo) {
  ts::TempDir dir;
  const std::vector<Import> imports = Imports();  // fixtures made outside the private TMPDIR
  ts::PrivateTmpdir tmp;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const Import& import : imports) {
    SCOPED_TRACE(import.head[1] + " " + import.head.back());
    const std::vector<uint8_t> expected = Expected(import, dir);
    ASSERT_FALSE(expected.empty());
    FifoReader reader(fifo);
    const ts::HostRun run = ts::RunFilterhost(With(import.head, fifo));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(reader.Finish(), expected);
    ASSERT_EQ(KindOf(fifo), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(ts::DirectoryEntries(dir.path()), std::vector<std::string>{"pipe"});
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }
}

TEST(OutputKinds, ACharacterDeviceIsWrittenInPlaceAndStaysADevice) {
  ts::TempDir dir;
  const std::string device = dir.File("null");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (" << strerror(errno) << "; mknod needs root)";
  }
  for (const Import& import : Imports()) {
    SCOPED_TRACE(import.head[1] + " " + import.head.back());
    const ts::HostRun run = ts::RunFilterhost(With(import.head, device));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(KindOf(device), static_cast<mode_t>(S_IFCHR));
    EXPECT_EQ(ts::DirectoryEntries(dir.path()), std::vector<std::string>{"null"});
  }
}

// A device that refuses every write (a full disk): the failure says that
// the output may hold part of the result, never that it was left as it was.
TEST(OutputKinds, AFailedWriteSaysTheOutputMayHoldAPart) {
  ts::TempDir dir;
  const std::vector<Import> imports = Imports();  // fixtures made outside the private TMPDIR
  ts::PrivateTmpdir tmp;
  const std::string device = dir.File("full");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (" << strerror(errno) << "; mknod needs root)";
  }
  for (const Import& import : imports) {
    SCOPED_TRACE(import.head[1] + " " + import.head.back());
    const ts::HostRun run = ts::RunFilterhost(With(import.head, device));
    EXPECT_TRUE(run.exitCode == 6 || run.exitCode == 7) << run.exitCode << ": " << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(device), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("it may hold part of the result\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("left as it was"), std::string::npos) << run.err;
    EXPECT_EQ(KindOf(device), static_cast<mode_t>(S_IFCHR));
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }
}

TEST(OutputKinds, ALinkToARegularFileStaysALinkAndItsTargetIsReplaced) {
  ts::TempDir dir;
  const std::string targets = dir.File("targets"), links = dir.File("links");
  ASSERT_EQ(mkdir(targets.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(links.c_str(), 0755), 0);
  const std::string target = targets + "/picture.pct", link = links + "/picture.pct";
  ASSERT_TRUE(ts::WriteFileBytes(target, {'o', 'l', 'd'}));
  ASSERT_EQ(symlink("../targets/picture.pct", link.c_str()), 0);
  const Import import = Imports().front();
  const std::vector<uint8_t> expected = Expected(import, dir);
  const ts::HostRun run = ts::RunFilterhost(With(import.head, link));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(KindOf(link), static_cast<mode_t>(S_IFLNK));
  char pointed[256] = {};
  ASSERT_GT(readlink(link.c_str(), pointed, sizeof pointed - 1), 0);
  EXPECT_STREQ(pointed, "../targets/picture.pct");
  EXPECT_EQ(ts::ReadFileBytes(target), expected);
  EXPECT_EQ(ts::DirectoryEntries(targets), std::vector<std::string>{"picture.pct"});
  EXPECT_EQ(ts::DirectoryEntries(links), std::vector<std::string>{"picture.pct"});
}

TEST(OutputKinds, BlockDevicesSocketsAndDanglingLinksAreRefusedBeforeAnythingRuns) {
  ts::TempDir dir;
  struct Refused {
    std::string name;
    mode_t kind;
    std::string reason;
  };
  std::vector<Refused> refused = {
      {"dangling", S_IFLNK, "it is a symbolic link to a file that cannot be reached (No such file or directory)"},
      {"loop", S_IFLNK, "it is a symbolic link to a file that cannot be reached (Too many levels of symbolic links)"},
      {"socket", S_IFSOCK, "it is a socket; an output is a regular file, a character device or a FIFO"},
  };
  ASSERT_EQ(symlink("absent/file", dir.File("dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", dir.File("loop").c_str()), 0);
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.File("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(server);
  if (mknod(dir.File("block").c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0) {
    refused.push_back({"block", S_IFBLK, "it is a block device; an output is a regular file, a character device or "
                                         "a FIFO"});
  } else {
    fprintf(stderr, "no block device node tried: mknod needs root\n");
  }
  for (const Refused& r : refused) {
    for (const Import& import : Imports()) {
      const std::vector<std::string> args = With(import.head, dir.File(r.name));
      SCOPED_TRACE(r.name + " " + import.head[1]);
      const ts::HostRun run = ts::RunFilterhost(args);
      EXPECT_EQ(run.exitCode, 7);
      EXPECT_EQ(run.err, "filterhost: cannot write output " + dir.File(r.name) + ": " + r.reason + "\n");
      EXPECT_EQ(run.out, "") << "refused before the translator ran";
      EXPECT_EQ(KindOf(dir.File(r.name)), r.kind);
    }
  }
  EXPECT_FALSE(ts::FileExists(dir.File("absent")));
}

// /dev/stdout names standard output: the result goes there alone, and the
// summary lines to standard error.
TEST(OutputKinds, DevStdoutWritesTheResultAloneToStandardOutput) {
  ts::TempDir dir;
  for (const Import& import : Imports()) {
    SCOPED_TRACE(import.head[1] + " " + import.head.back());
    const std::vector<uint8_t> expected = Expected(import, dir);
    const ts::HostRun run = ts::RunFilterhost(With(import.head, "/dev/stdout"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::vector<uint8_t>(run.out.begin(), run.out.end()), expected);
    EXPECT_NE(run.err.find("output:       /dev/stdout"), std::string::npos) << run.err;
  }
}

// /dev/stderr likewise: the result there alone, the summary on standard
// output.
TEST(OutputKinds, DevStderrWritesTheResultAloneToStandardError) {
  ts::TempDir dir;
  for (const Import& import : Imports()) {
    SCOPED_TRACE(import.head[1] + " " + import.head.back());
    const std::vector<uint8_t> expected = Expected(import, dir);
    const ts::HostRun run = ts::RunFilterhost(With(import.head, "/dev/stderr"));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(std::vector<uint8_t>(run.err.begin(), run.err.end()), expected);
    // Written straight into the pipe, or copied to it with its size.
    EXPECT_TRUE(run.out.find("output:       /dev/stderr (" + std::to_string(expected.size()) + " bytes") !=
                    std::string::npos ||
                ts::HasLine(run.out, "output:       /dev/stderr (written in place)"))
        << run.out;
  }
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Command(const std::vector<std::string>& args) {
  std::string command = Quoted(ts::Filterhost());
  for (const std::string& arg : args) command += " " + Quoted(arg);
  return command;
}

// The exit code of `script` run by the shell.
int Shell(const std::string& script) {
  const int status = system(script.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const std::vector<uint8_t>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// An output that names one of filterhost's own descriptors is written
// through it at its position, whatever the descriptor is open on: what
// stands before in a file opened with >> is kept, and every part of a
// { ...; } > file group stays, in order. The summary goes to standard
// error with the result's size; a descriptor open only for reading is
// refused.
TEST(OutputKinds, ADescriptorIsWrittenAtItsPosition) {
  ts::TempDir dir;
  const std::vector<Import> imports = Imports();  // fixtures made outside the private TMPDIR
  ts::PrivateTmpdir tmp;
  const std::string file = dir.File("all"), err = dir.File("err");
  for (const Import& import : imports) {
    SCOPED_TRACE(import.head[1] + " " + import.head.back());
    const std::vector<uint8_t> expected = Expected(import, dir);
    const std::string summary = "output:       /dev/stdout (" + std::to_string(expected.size()) + " bytes";

    ASSERT_TRUE(ts::WriteFileBytes(file, Text("HEADER\n")));
    EXPECT_EQ(Shell(Command(With(import.head, "/dev/stdout")) + " >> " + Quoted(file) + " 2> " + Quoted(err)), 0)
        << ts::ReadTextFile(err);
    EXPECT_EQ(ts::ReadFileBytes(file), Joined({Text("HEADER\n"), expected}));
    EXPECT_NE(ts::ReadTextFile(err).find(summary), std::string::npos) << ts::ReadTextFile(err);

    EXPECT_EQ(Shell("{ echo A; " + Command(With(import.head, "/dev/stdout")) + "; echo B; " +
                    Command(With(import.head, "/dev/fd/3")) + " 3>&1; echo C; " +
                    Command(With(import.head, "/proc/self/fd/1")) + "; echo D; } > " + Quoted(file) + " 2> " +
                    Quoted(err)),
              0)
        << ts::ReadTextFile(err);
    EXPECT_EQ(ts::ReadFileBytes(file),
              Joined({Text("A\n"), expected, Text("B\n"), expected, Text("C\n"), expected, Text("D\n")}));

    ASSERT_TRUE(ts::WriteFileBytes(file, Text("kept\n")));
    EXPECT_EQ(Shell(Command(With(import.head, "/dev/stdin")) + " < " + Quoted(file) + " 2> " + Quoted(err)), 7);
    EXPECT_EQ(ts::ReadTextFile(err), "filterhost: cannot write output /dev/stdin: descriptor 0 is open only for reading\n");
    EXPECT_EQ(ts::ReadFileBytes(file), Text("kept\n"));
    EXPECT_EQ(ts::DirectoryEntries(dir.path()), (std::vector<std::string>{"all", "err"}));
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }
}

// Starts filterhost with the arguments, its standard output on `out` and
// its standard error on the file `err`.
pid_t Start(const std::vector<std::string>& args, int out, const std::string& err) {
  const pid_t child = fork();
  if (child == 0) {
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errFd < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(126);
    signal(SIGPIPE, SIG_DFL);
    std::vector<std::string> all = {ts::Filterhost()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Reads `want` bytes from `fd`, waiting at most `seconds` for each.
size_t ReadSome(int fd, size_t want, int seconds) {
  size_t got = 0;
  char buffer[4096];
  while (got < want) {
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, seconds * 1000) <= 0) break;
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, want - got));
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

// The child's wait status once it ends within `seconds`; -1 (and the child
// killed) when it does not.
int WaitAtMost(pid_t child, int seconds) {
  timespec start {};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return status;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= seconds) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    usleep(10000);
  }
}

// A reader that quits after the first thousand bytes (head -c 1000) ends
// the run within seconds, on a pipe and on a named FIFO: by SIGPIPE with
// nothing left, or with the failure that says the output may hold a part.
// Each output is far bigger than a pipe holds.
TEST(OutputKinds, AReaderThatGoesAwayEndsTheRun) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  std::string drawing = "picture 0 0 1000 1000\n", listing = "story main\n";
  // A rectangle whose attributes hold costs about ten bytes of CGM.
  for (int i = 0; i < 30000; ++i) drawing += "rect 10 10 " + std::to_string(100 + i % 500) + " 100 fill=#ff0000\n";
  for (int i = 0; i < 3000; ++i) listing += "run \"Paragraph " + std::to_string(i) + " of a long letter\\x0D\" size=12\n";
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("drawing.txt"), Text(drawing)));
  ASSERT_TRUE(ts::WriteFileBytes(dir.File("listing.txt"), Text(listing)));
  const std::vector<std::vector<std::string>> runs = {
      {"export", Module("cgmexport"), dir.File("drawing.txt")},
      {"export", Module("wp51trans"), dir.File("listing.txt")},
  };
  const std::string fifo = dir.File("pipe"), err = dir.File("err");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::vector<std::string>& run : runs) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(run[1] + (named ? " onto a FIFO" : " onto a pipe"));
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      pid_t child;
      int reader;
      if (named) {
        const int summary = open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        child = Start(With(run, fifo), summary, err);
        close(summary);
        // Not waiting for the writer: a run that never opens the FIFO fails
        // the read below instead of hanging the test.
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        close(ends[0]);
      } else {
        child = Start(With(run, "/dev/stdout"), ends[1], err);
        reader = ends[0];
      }
      close(ends[1]);
      ASSERT_GE(reader, 0);
      EXPECT_EQ(ReadSome(reader, 1000, 60), 1000u);
      close(reader);
      const int status = WaitAtMost(child, 5);
      ASSERT_NE(status, -1) << "still running 5 s after its reader went away";
      const std::string said = ts::ReadTextFile(err);
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGPIPE);
      } else {
        EXPECT_EQ(WEXITSTATUS(status), 6) << said;
        EXPECT_NE(said.find("it may hold part of the result"), std::string::npos) << said;
      }
      std::vector<std::string> entries = ts::DirectoryEntries(dir.path());
      entries.erase(std::remove(entries.begin(), entries.end(), "out"), entries.end());
      EXPECT_EQ(entries, (std::vector<std::string>{"drawing.txt", "err", "listing.txt", "pipe"}));
      EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
    }
  }
}

// A regular output replaced keeps its permission bits (set-user-ID
// included, which a change of owner clears) and, where the run may set
// them, its owner and group; a new output gets 0666 less the umask.
TEST(OutputKinds, AReplacedOutputKeepsItsModeAndOwner) {
  ts::TempDir dir;
  const bool root = geteuid() == 0;
  const mode_t mask = umask(022);
  for (const Import& import : Imports()) {
    SCOPED_TRACE(import.head[1] + " " + import.head.back());
    const std::string output = dir.File("private");
    ASSERT_TRUE(ts::WriteFileBytes(output, Text("old\n")));
    if (root) {
      ASSERT_EQ(chown(output.c_str(), 12345, 23456), 0);
    }
    ASSERT_EQ(chmod(output.c_str(), 04710), 0);
    const ts::HostRun run = ts::RunFilterhost(With(import.head, output));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(stat(output.c_str(), &info), 0);
    EXPECT_NE(ts::ReadFileBytes(output), Text("old\n"));
    EXPECT_EQ(info.st_mode & 07777, 04710u);
    if (root) {
      EXPECT_EQ(info.st_uid, 12345u);
      EXPECT_EQ(info.st_gid, 23456u);
    }
    unlink(output.c_str());
    EXPECT_EQ(ts::RunFilterhost(With(import.head, output)).exitCode, 0);
    ASSERT_EQ(stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    unlink(output.c_str());
  }
  umask(mask);
}

}  // namespace
