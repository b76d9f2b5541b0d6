// Outputs that are not regular files: a FIFO or a device is written where
// it is and stays what it was, a symbolic link stays a link and its target
// gets the result, and a block device, a socket or a dangling link is
// refused before anything runs.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string Module(const char* name) { return ts::BuildDir() + "/lib/" + name + ".so"; }

mode_t KindOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// A run that writes its output front to back: its command up to the
// output. The host writes the imports' outputs; the CGM filter opens the
// path it is given itself.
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

std::vector<Import> Imports() {
  return {
      {{"import", Module("wmffilter"), ts::BundledSample("shapes.wmf")}},
      {{"import", "--raw", Module("wmffilter"), ts::BundledSample("shapes.wmf")}},
      {{"import", Module("pcximport"), ts::CorpusDir("pcx") + "/tm_CGA_BW.PCX"}},
      {{"import", "--listing", Module("word6trans"), ts::CorpusDir("word6") + "/poi_Word6.doc"}},
      {{"export", Module("cgmexport"), Drawing()}},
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

TEST(OutputKinds, AFifoIsWrittenInPlaceAndStaysAFifo) {
  ts::TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const Import& import : Imports()) {
    SCOPED_TRACE(import.head[1] + " " + import.head.back());
    const std::vector<uint8_t> expected = Expected(import, dir);
    ASSERT_FALSE(expected.empty());
    FifoReader reader(fifo);
    const ts::HostRun run = ts::RunFilterhost(With(import.head, fifo));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(reader.Finish(), expected);
    ASSERT_EQ(KindOf(fifo), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(ts::DirectoryEntries(dir.path()), std::vector<std::string>{"pipe"});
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

// A translator that goes back over what it wrote cannot do so on a FIFO:
// the failure says that the output may hold part of the result, and the
// translator is still told to free what it holds (a leak shows under the
// sanitizers as another exit code).
TEST(OutputKinds, AFailureInPlaceSaysTheOutputMayHoldAPart) {
  for (const char* translator : {"word6trans", "wp51trans"}) {
    SCOPED_TRACE(translator);
    ts::TempDir dir;
    const std::string fifo = dir.File("pipe"), listing = dir.File("listing.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(ts::RunFilterhost({"import", "--listing", Module("word6trans"),
                                 ts::CorpusDir("word6") + "/poi_Word6.doc", listing})
                  .exitCode,
              0);
    FifoReader reader(fifo);
    const ts::HostRun run = ts::RunFilterhost({"export", Module(translator), listing, fifo});
    reader.Finish();
    EXPECT_EQ(run.exitCode, 6) << run.err;
    EXPECT_NE(run.err.find("filterhost: " + fifo +
                           " is not a regular file and was written in place: it may hold part of the result\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("left as it was"), std::string::npos) << run.err;
    EXPECT_EQ(KindOf(fifo), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(ts::DirectoryEntries(dir.path()), (std::vector<std::string>{"listing.txt", "pipe"}));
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

}  // namespace
