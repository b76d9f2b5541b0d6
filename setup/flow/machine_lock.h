// One setup at a time on a machine: an exclusive lock on a file in the
// machine's folder, taken before any file is touched and held until the
// process ends (the kernel releases it however the process ends). The
// file holds the process id of the run that holds it.
#pragma once

#include <string>

namespace setup {

// The lock file's name in the machine's folder.
constexpr char kMachineLockName[] = ".setupmain.lock";

// True once this process holds the lock; else false with `why` saying
// what stands in the way (the other run's process id, or the system's
// reason).
bool LockMachine(const std::string& machineFolder, std::string& why);

}  // namespace setup
