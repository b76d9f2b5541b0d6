/*
 * Turns the process status and the install report held in State() into the closing text of the
 * setup. The status picks the outcome line, with the report deciding between a quit, a partial and
 * a complete install when the status is 0. The lines below it come from the report's counts and
 * lists, so the report has to be filled in before the summary is asked for.
 */
#include "flow/summary.h"

#include "flow/setup_state.h"
#include "install/settings_stage.h"
#include "kernel/machine_paths.h"
#include "nx/engine_state.h"

namespace setup {
namespace {

// The outcome by the process status and how far the install got.
std::string Outcome(int status, const SetupState& state) {
  const InstallReport& report = state.report;
  const std::string because = report.stopReason.empty() ? "" : ": " + report.stopReason;
  // StopIfInterrupted reports 128 plus the signal number, so SIGTERM (15) arrives as 143 and reads
  // "stopped by signal 15". This is tested ahead of the switch, whose default would otherwise take
  // it.
  if (status > 128) {
    return "stopped by signal " + std::to_string(status - 128) +
           (report.installed + report.appended > 0 ? "; the installation is not complete"
                                                   : "; nothing was installed");
  }
  switch (status) {
    case 0:
      // A quit by the user and a finished install both end with 0; only the finished flag tells
      // them apart.
      if (!report.finished) return "quit by the user; nothing was installed";
      return state.sourceMissingIgnored || !report.problems.empty() ? "the installation is not complete"
                                                                     : "the installation is complete";
    case 2:
      if (!report.stopReason.empty()) return "stopped: " + report.stopReason + "; nothing was installed";
      return "stopped: the setup could not start, read its configuration or have a dialog answered";
    case 3: return "stopped by a quit message";
    case 4:
      if (report.stopReason.empty())
        return "stopped: the copy was cancelled or could not go on; the installation is not complete";
      return "stopped: the copy could not go on" + because + "; the installation is not complete";
    case 5: return "stopped: a settings file could not be written" + because + "; the installation is not complete";
    default: return "stopped (status " + std::to_string(status) + ")";
  }
}

}  // namespace

std::string SetupSummary(int status) {
  const SetupState& state = State();
  const InstallReport& report = state.report;
  std::string text = "setupmain: " + Outcome(status, state) + "\n";
  if (!report.destination.empty()) text += "  destination: " + report.destination + "\n";
  // Kept files count here too: a run that copied nothing because everything was already installed
  // must not read as "nothing selected".
  if (report.installed > 0 || report.appended > 0 || report.kept > 0 || !report.notInstalled.empty()) {
    text += "  files installed: " + std::to_string(report.installed);
    if (report.kept > 0) text += " (and " + std::to_string(report.kept) + " already installed, kept as they were)";
    text += "\n";
    if (report.appended > 0) text += "  files appended to installed files: " + std::to_string(report.appended) + "\n";
    if (!report.notInstalled.empty()) {
      text += "  not installed: " + std::to_string(report.notInstalled.size()) + "\n";
      for (const std::string& file : report.notInstalled) text += "    " + file + "\n";
    }
  } else if (report.finished) {
    text += "  nothing selected: no files copied\n";
  }
  for (const std::string& problem : report.problems) text += "  " + problem + "\n";
  for (const std::string& note : report.notes) text += "  note: " + note + "\n";
  std::string unwritten;
  // The separator goes in front of each name but the first, so two files read "A, B".
  for (const std::string& file : SettingsFilesNotWritten()) unwritten += (unwritten.empty() ? "" : ", ") + file;
  if (!unwritten.empty()) text += "  settings not written (each left as it was): " + unwritten + "\n";
  std::string log = StandInEngineLogFile();
  if (log.empty()) {
    text += "  engine log: none written\n";
  } else {
    // The engine names its log by a machine path; the host's path is added only when there is one
    // and it differs.
    std::string host = winkernel::HostPath(log.c_str());
    text += "  engine log: " + log + (host.empty() || host == log ? "" : ", " + host) + "\n";
  }
  return text;
}

}  // namespace setup
