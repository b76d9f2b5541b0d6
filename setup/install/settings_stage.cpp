#include "install/settings_stage.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "flow/setup_state.h"
#include "install/file_presence.h"
#include "install/join_path.h"
#include "kernel/interrupt_cleanup.h"
#include "kernel/kernel.h"
#include "kernel/machine_paths.h"
#include "machine/machine.h"

namespace setup {
namespace {

struct Staged {
  std::string file;   // the settings file, as a Windows path
  std::string stage;  // its staged copy, as a Windows path
  std::string host;   // the staged copy on the host
};

// The staged copies of this attempt, by their files' upper-cased paths.
std::map<std::string, Staged>& StagedFiles() {
  static std::map<std::string, Staged> staged;
  return staged;
}

std::string Upper(std::string text) {
  CharUpperA(text.data());
  return text;
}

void Drop(const Staged& staged) {
  unlink(staged.host.c_str());
  interrupt_cleanup::Untrack(staged.host.c_str());
}

// Copies the file's bytes and permissions to its staged copy; false with
// errno set.
bool CopyInto(const std::string& from, const std::string& to, mode_t mode) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) {
    int error = errno;
    close(in);
    errno = error;
    return false;
  }
  char chunk[8192];
  bool ok = true;
  for (;;) {
    ssize_t got = read(in, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      ssize_t put = write(out, chunk + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      ok = put > 0;
      done += put > 0 ? put : 0;
    }
    if (!ok) break;
  }
  int error = ok ? 0 : errno;
  ok = fchmod(out, mode) == 0 && ok;
  if (!ok && error == 0) error = errno;
  close(in);
  ok = close(out) == 0 && ok;
  if (!ok && error == 0) error = errno;
  errno = error;
  return ok;
}

// The staged copy's bytes are on the disk before it takes the name.
bool Synced(const std::string& host) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  int error = errno;
  close(fd);
  errno = error;
  return ok;
}

}  // namespace

void PlanSettingsFiles(const std::vector<std::string>& planned) {
  for (const auto& [name, staged] : StagedFiles()) Drop(staged);
  StagedFiles().clear();
  InstallReport& report = State().report;
  report.settingsPlanned = planned;
  report.settingsWritten.clear();
}

void SettingsFileWritten(const std::string& name) { State().report.settingsWritten.push_back(Upper(name)); }

std::vector<std::string> SettingsFilesNotWritten() {
  const InstallReport& report = State().report;
  std::vector<std::string> missing;
  for (const std::string& name : report.settingsPlanned) {
    bool written = false;
    for (const std::string& done : report.settingsWritten) written = written || done == Upper(name);
    if (!written) missing.push_back(name);
  }
  return missing;
}

std::string StagedIniFile(const char* file, std::string& why) {
  std::string path = file != nullptr ? file : "";
  if (path.find_first_of("\\:") == std::string::npos) {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length > 0 && length < sizeof windows) path = JoinPath(windows, path);
  }
  auto found = StagedFiles().find(Upper(path));
  if (found != StagedFiles().end()) return found->second.stage;

  std::string target = winkernel::HostPath(path.c_str());
  if (target.empty()) {
    why = strerror(ENOENT);
    return "";
  }
  // Only a file is replaced; Windows refuses to write a read-only one.
  const std::string kind = SpecialFileKind(path);
  if (!kind.empty()) {
    why = "it is " + kind + ", not a file";
    return "";
  }
  Staged staged{path, path + ".$$$", target + ".$$$"};
  struct stat info;
  const bool exists = stat(target.c_str(), &info) == 0;
  if (exists && (info.st_mode & S_IWUSR) == 0) {
    why = strerror(EACCES);
    return "";
  }
  interrupt_cleanup::Track(staged.host.c_str());
  unlink(staged.host.c_str());  // a copy a killed run left
  if (exists && !CopyInto(target, staged.host, info.st_mode & 07777)) {
    why = strerror(errno != 0 ? errno : EIO);
    Drop(staged);
    return "";
  }
  StagedFiles()[Upper(path)] = staged;
  return staged.stage;
}

bool CommitStagedIniFiles(std::string& failure) {
  bool all = true;
  for (const auto& [name, staged] : StagedFiles()) {
    struct stat info;
    if (lstat(staged.host.c_str(), &info) != 0) continue;  // nothing was written to it
    std::string target = winkernel::HostPath(staged.file.c_str());
    // A link is written through to the file it names.
    if (char* resolved = realpath(target.c_str(), nullptr)) {
      target = resolved;
      free(resolved);
    }
    errno = 0;
    if (Synced(staged.host) && rename(staged.host.c_str(), target.c_str()) == 0) {
      interrupt_cleanup::Untrack(staged.host.c_str());
      SettingsFileWritten(staged.file);
      continue;
    }
    if (all) failure = staged.file + ": " + strerror(errno != 0 ? errno : EIO);
    all = false;
    Drop(staged);
  }
  StagedFiles().clear();
  return all;
}

}  // namespace setup
