// Runs a program as a person would, its output thrown away, for the
// benchmarks' whole-process cases: the time it takes includes loading the
// translator, reading the file and printing every run.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

// A file under /tmp holding `text`, removed with the object.
class TempText {
 public:
  explicit TempText(const std::string& text) {
    char path[] = "/tmp/filterhost-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return;
    ok_ = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    path_ = path;
  }
  ~TempText() {
    if (!path_.empty()) remove(path_.c_str());
  }
  TempText(const TempText&) = delete;
  TempText& operator=(const TempText&) = delete;
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool ok_ = false;
};

// True when the program ran and exited with 0; `*peakKilobytes`, when
// given, gets the child's peak resident set.
inline bool RunQuietly(const std::vector<std::string>& arguments, long* peakKilobytes = nullptr) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return false;
  if (peakKilobytes != nullptr) *peakKilobytes = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace benchsupport
