#include "flow/summary.h"

#include "flow/setup_state.h"
#include "kernel/machine_paths.h"
#include "nx/engine_state.h"

namespace setup {
namespace {

// The outcome by the process status and how far the install got.
std::string Outcome(int status, const SetupState& state) {
  switch (status) {
    case 0:
      if (!state.report.finished) return "quit by the user; nothing was installed";
      return state.sourceMissingIgnored ? "the installation is not complete" : "the installation is complete";
    case 2: return "stopped: the setup could not start, read its configuration or have a dialog answered";
    case 3: return "stopped by a quit message";
    case 4: return "stopped: the copy was cancelled or could not go on; the installation is not complete";
    default: return "stopped (status " + std::to_string(status) + ")";
  }
}

}  // namespace

std::string SetupSummary(int status) {
  const SetupState& state = State();
  const InstallReport& report = state.report;
  std::string text = "setupmain: " + Outcome(status, state) + "\n";
  if (!report.destination.empty()) text += "  destination: " + report.destination + "\n";
  if (report.installed > 0 || report.kept > 0 || !report.notInstalled.empty()) {
    text += "  files installed: " + std::to_string(report.installed);
    if (report.kept > 0) text += " (and " + std::to_string(report.kept) + " already installed, kept as they were)";
    text += "\n";
    if (!report.notInstalled.empty()) {
      text += "  not installed: " + std::to_string(report.notInstalled.size()) + "\n";
      for (const std::string& file : report.notInstalled) text += "    " + file + "\n";
    }
  }
  std::string log = StandInEngineLogFile();
  if (log.empty()) {
    text += "  engine log: none written\n";
  } else {
    std::string host = winkernel::HostPath(log.c_str());
    text += "  engine log: " + log + (host.empty() || host == log ? "" : ", " + host) + "\n";
  }
  return text;
}

}  // namespace setup
