// The toolkit's start and end, and the setup's texts from installres.
#pragma once

namespace setup {

// The frame and the install layer, and the current directory remembered
// for GetWindowsDirSlash; above 0 when ready.
int InitToolkit();
// The frame, the install layer and the registry library.
void TerminateToolkit();

// A text of installres into a buffer of kTextSize bytes (through the
// engine's module handle); its length, 0 when there is none.
int LoadSetupString(unsigned id, char* buffer);

}  // namespace setup
