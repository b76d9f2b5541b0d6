// The end of the process, replaceable for tests.
#include "flow/process_end.h"

#include <stdio.h>
#include <stdlib.h>

#include "flow/interruption.h"
#include "kernel/interrupt_cleanup.h"

namespace setup {
namespace {

ProcessEndHook gHook = nullptr;
ProcessEndReport gReport = nullptr;

}  // namespace

void ReportProcessEnd(int status) {
  if (gReport != nullptr) gReport(status);
}

void EndProcess(int status) {
  // A signal that stopped the install ends the process by that signal.
  StopIfInterrupted();
  // Files waiting for their last append never take their names.
  interrupt_cleanup::RemoveTracked();
  ReportProcessEnd(status);
  if (gHook != nullptr) gHook(status);  // a test's hook does not come back
  fflush(nullptr);
  exit(status);
}

void SetProcessEndHook(ProcessEndHook hook) { gHook = hook; }

void SetProcessEndReport(ProcessEndReport report) { gReport = report; }

}  // namespace setup
