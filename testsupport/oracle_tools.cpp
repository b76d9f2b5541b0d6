#include "oracle_tools.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace testsupport {

std::string FindTool(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string candidate = (to == from ? std::string(".") : dirs.substr(from, to - from)) + "/" + name;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    from = to + 1;
  }
  return "";
}

namespace {

// Opens path (or /dev/null) onto fd in the child; false when it cannot.
// With fd closed in the test (no standard input, say) the file may open
// as fd itself, and must then stay open.
bool Redirect(const std::string& path, int fd, int flags) {
  const int file = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
  if (file < 0) return false;
  if (file == fd) return true;
  if (dup2(file, fd) < 0) return false;
  close(file);
  return true;
}

// Starts argv[0] with stdin from stdinPath, stdout to stdoutPath (both
// /dev/null when empty) or, when outPipe is given, to a pipe whose reading
// end it receives; stderr goes to a pipe whose reading end *errPipe gets.
// The child's id, or -1 when it could not start.
pid_t StartTool(const std::string& program, const std::vector<std::string>& argv, const std::string& stdinPath,
                const std::string& stdoutPath, int* outPipe, int* errPipe) {
  // A test started without standard input (or output) would be handed
  // those numbers for its pipes, which the child's redirections then
  // overwrite: /dev/null holds them first.
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", O_RDWR);
  int errFds[2], outFds[2] = {-1, -1};
  if (pipe(errFds) != 0) return -1;
  if (outPipe != nullptr && pipe(outFds) != 0) {
    close(errFds[0]);
    close(errFds[1]);
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(errFds[0]);
    const bool outOk = outPipe != nullptr ? (close(outFds[0]), dup2(outFds[1], 1) >= 0)
                                          : Redirect(stdoutPath, 1, O_WRONLY | O_CREAT | O_TRUNC);
    if (!Redirect(stdinPath, 0, O_RDONLY) || !outOk || dup2(errFds[1], 2) < 0) _exit(127);
    close(errFds[1]);
    if (outPipe != nullptr) close(outFds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
    _exit(127);
  }
  close(errFds[1]);
  if (outPipe != nullptr) close(outFds[1]);
  if (child < 0) {
    close(errFds[0]);
    if (outPipe != nullptr) close(outFds[0]);
    return -1;
  }
  *errPipe = errFds[0];
  if (outPipe != nullptr) *outPipe = outFds[0];
  return child;
}

// Reads the pipes until both are closed (either may be -1: none), each
// into its string, without blocking on one while the other fills.
void Drain(int fdA, std::string* a, int fdB, std::string* b) {
  struct pollfd fds[2] = {{fdA, POLLIN, 0}, {fdB, POLLIN, 0}};
  std::string* into[2] = {a, b};
  int open = (fdA >= 0) + (fdB >= 0);
  char chunk[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        into[i]->append(chunk, static_cast<size_t>(got));
        continue;
      }
      close(fds[i].fd);
      fds[i].fd = -1;  // poll skips it from now on
      --open;
    }
  }
  for (const struct pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
}

ToolRun Run(const std::vector<std::string>& argv, const std::string& stdinPath, const std::string& stdoutPath,
            std::string* output) {
  ToolRun run;
  if (argv.empty()) return run;
  const std::string program = FindTool(argv[0]);
  if (program.empty()) {
    run.errors = argv[0] + " not found";
    return run;
  }
  int outFd = -1, errFd = -1;
  const pid_t child = StartTool(program, argv, stdinPath, stdoutPath, output != nullptr ? &outFd : nullptr, &errFd);
  if (child < 0) return run;
  std::string ignored;
  Drain(errFd, &run.errors, outFd, output != nullptr ? output : &ignored);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& argv, const std::string& stdinPath,
                const std::string& stdoutPath) {
  return Run(argv, stdinPath, stdoutPath, nullptr);
}

ToolRun RunToolCollecting(const std::vector<std::string>& argv, std::string* output) {
  output->clear();
  return Run(argv, "", "", output);
}

}  // namespace testsupport
