/*
 * Finds and runs external programs for tests, handing back the exit status and what they wrote to
 * stderr. RunTool resolves argv[0] through FindTool, forks, points the child's stdin and stdout at
 * files or /dev/null and sends its stderr into a pipe. The parent drains that pipe before it reaps
 * the child, so a child with much to say cannot block on a full pipe.
 */
#include "oracle_tools.h"

#include <fcntl.h>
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
  // Using <= lets a trailing colon yield one last empty entry; an empty entry means the current
  // directory, so "/bin:" tries /bin/name and then ./name.
  while (from <= dirs.size()) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string candidate = (to == from ? std::string(".") : dirs.substr(from, to - from)) + "/" + name;
    struct stat info;
    // Directories can carry the execute bit too, hence the regular-file test.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    from = to + 1;
  }
  return "";
}

namespace {

// Opens path (or /dev/null) onto fd in the child; false when it cannot.
bool Redirect(const std::string& path, int fd, int flags) {
  const int file = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
  if (file < 0) return false;
  if (dup2(file, fd) < 0) return false;
  close(file);
  return true;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& argv, const std::string& stdinPath,
                const std::string& stdoutPath) {
  ToolRun run;
  if (argv.empty()) return run;
  const std::string program = FindTool(argv[0]);
  if (program.empty()) {
    run.errors = argv[0] + " not found";
    return run;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return run;
  }
  if (child == 0) {
    close(pipeFds[0]);
    if (!Redirect(stdinPath, 0, O_RDONLY) || !Redirect(stdoutPath, 1, O_WRONLY | O_CREAT | O_TRUNC) ||
        dup2(pipeFds[1], 2) < 0) {
      // _exit skips the exit handlers and stdio buffers copied from the parent by fork.
      _exit(127);
    }
    close(pipeFds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
    _exit(127);
  }
  // While the parent held this write end open, read would never return 0.
  close(pipeFds[1]);
  char chunk[4096];
  ssize_t got;
  while ((got = read(pipeFds[0], chunk, sizeof chunk)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    run.errors.append(chunk, static_cast<size_t>(got));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  // A child ended by a signal has no exit status and reports -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testsupport
