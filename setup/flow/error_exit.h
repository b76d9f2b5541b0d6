// The one error exit of the setup program.
#pragma once

namespace setup {

// Shows the failure dialog once, shuts the engine, toolkit and registry
// library down and ends the process with a non-zero status (the cause's:
// 2 for ERR_TOOLKIT, 3 for ERR_QUIT_MESSAGE, 4 for ERR_COPY_ABORTED).
[[noreturn]] void ErrorExit(int code);

// The process status ErrorExit ends with for a cause.
int ErrorExitStatus(int code);

}  // namespace setup
