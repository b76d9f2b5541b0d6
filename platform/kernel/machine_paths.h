// A Windows machine in a folder: when a machine root is set, every Windows
// path the kernel calls receive ("C:\WINDOWS\WIN.INI", "A:\SETUP.INF",
// "\AUTOEXEC.BAT", a bare name) names a file under that root, drive X being
// the root's sub-directory "x". Names match whatever the case of their
// letters, as on Windows. Without a root, paths are the host's, unchanged.
// Under a root nothing leaves it: a host-style path ("/tmp/x") is read as
// the drive-relative "\tmp\x", so what a distribution names can only ever
// land inside the machine.
#pragma once

#include <string>

namespace winkernel {

// The host directory that holds the drives; "" without a machine root.
std::string MachineRootDirectory();
// True while a machine root is set (the setting WINMACHINE_ROOT, or
// StandInSetMachineRoot).
bool MachineActive();
// The host path of a path as a caller passes it. Under a machine root "."
// and ".." are resolved by name and never climb above a drive's root; a
// UNC name ("\\server\share") has no host path and gives "". Without a
// root the path comes back as given.
std::string HostPath(const char* path);
// The Windows form of a path: a drive letter, backslashes, "." and ".."
// resolved (only meaningful under a machine root).
std::string WindowsPath(const char* path);

}  // namespace winkernel
