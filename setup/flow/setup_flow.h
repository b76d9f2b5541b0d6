// The setup program from start-up to its final dialog: the dialog loop,
// personal details, the steps after the install phase, the final dialog
// with the start of the application, and the quit confirmation.
#pragma once

#include "kernel/kernel.h"

namespace setup {

// The program's entry: the command line is the distribution's source
// directory. Returns the process status: 0 for an install done or quit by
// the user, non-zero when the setup could not start or its configuration
// could not be read.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);

// The quit dialog; returns only when the user does not quit.
void ConfirmQuit();

// The TYPE, CUSTOM and personal-details dialogs and the install phase until
// it is done; ends the setup itself when the user quits.
void RunDialogsAndInstall();
// After the install phase: the engine's end, the PATH line, the component
// directories, the final dialog and the start of the application.
void FinishSetup();

// The registry's owner and organisation as the personal-details defaults.
void ReadPersonalDefaults();
// Starts the installed application; false when it did not start.
bool StartApplication(const char* applicationDir);
// The directories of each installed component, recorded with the engine.
void RecordComponentDirectories();

// The ends of the setup after start-up: everything shut down, NXTerminate
// last.
void ShutDown();

}  // namespace setup
