// How the setup program ends from deep inside a call: tests replace the end
// of the process with their own hook (one that throws, say) to watch it.
#pragma once

namespace setup {

using ProcessEndHook = void (*)(int status);
// Told the status just before the process ends (the program prints its
// summary there).
using ProcessEndReport = void (*)(int status);

// Ends the process with `status`; never returns.
[[noreturn]] void EndProcess(int status);
// Tells the report (when one is set) the status the process ends with.
void ReportProcessEnd(int status);
// nullptr restores the real end of the process.
void SetProcessEndHook(ProcessEndHook hook);
// nullptr: nothing is told.
void SetProcessEndReport(ProcessEndReport report);

}  // namespace setup
