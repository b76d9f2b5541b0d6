// What the setup asks Windows about itself: its directory and version.
#pragma once

namespace setup {

// The Windows directory with a drive and a trailing backslash (a path
// starting with a backslash gets the drive current at start-up); ends the
// setup when it cannot be had or does not fit.
void GetWindowsDirSlash(char* buffer, int size);

// 1 for Win32s (bit 31 of GetVersion set, bit 30 clear).
int IsWin32s();
// 1 when the major version (low byte of GetVersion) is 4.
int IsWindowsVersion4();

}  // namespace setup
