// quilmar: writes one stream of a compound file to "__xls.$$$" in the
// current directory, for the Word 6 translator to read as a plain file.
//
//   quilmar.dll <compound file>|<stream name>
//   quilmar.dll <compound file> <stream name>
//
// In the one-argument form the stream's name follows the last '|', so the
// file's own name may hold any character. The output is created new (a file
// or link already there is an error, never followed) and removed again when
// the stream cannot be written whole.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "documents/word6/quilmar/compound_file.h"

namespace {

constexpr char kOutputName[] = "__xls.$$$";

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  // Room for the whole file at once, so that growing never holds two copies.
  struct stat info;
  if (fstat(fd, &info) == 0 && info.st_size > 0 && static_cast<uintmax_t>(info.st_size) < bytes.max_size()) {
    bytes.reserve(static_cast<size_t>(info.st_size));
  }
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return n == 0;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

bool WriteOutput(const std::vector<uint8_t>& bytes) {
  int fd = open(kOutputName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == bytes.size();
  if (close(fd) != 0) ok = false;
  if (!ok) unlink(kOutputName);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  std::string stream;
  if (argc == 2) {
    std::string argument = argv[1];
    size_t bar = argument.rfind('|');
    if (bar == std::string::npos) {
      fprintf(stderr, "quilmar: usage: quilmar <compound file>|<stream name>\n");
      return 2;
    }
    path = argument.substr(0, bar);
    stream = argument.substr(bar + 1);
  } else if (argc == 3) {
    path = argv[1];
    stream = argv[2];
  } else {
    fprintf(stderr, "quilmar: usage: quilmar <compound file>|<stream name>\n");
    return 2;
  }
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, file)) {
    fprintf(stderr, "quilmar: cannot read %s: %s\n", path.c_str(), strerror(errno));
    return 1;
  }
  std::vector<uint8_t> bytes;
  CompoundResult result = ReadCompoundStream(file.data(), file.size(), stream, bytes);
  if (result != CompoundResult::kOk) {
    fprintf(stderr, "quilmar: %s: %s\n", path.c_str(), CompoundResultText(result));
    return 1;
  }
  if (!WriteOutput(bytes)) {
    fprintf(stderr, "quilmar: cannot write %s: %s\n", kOutputName, strerror(errno));
    return 1;
  }
  return 0;
}
