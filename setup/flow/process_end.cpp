// The end of the process, replaceable for tests.
#include "flow/process_end.h"

#include <stdio.h>
#include <stdlib.h>

namespace setup {
namespace {

ProcessEndHook gHook = nullptr;
ProcessEndReport gReport = nullptr;

}  // namespace

void EndProcess(int status) {
  if (gReport != nullptr) gReport(status);
  if (gHook != nullptr) gHook(status);  // a test's hook does not come back
  fflush(nullptr);
  exit(status);
}

void SetProcessEndHook(ProcessEndHook hook) { gHook = hook; }

void SetProcessEndReport(ProcessEndReport report) { gReport = report; }

}  // namespace setup
