// The Windows version the modules see; tests choose it.
#include <atomic>

#include "kernel/kernel.h"

namespace {

std::atomic<DWORD> gVersion{WINDOWS_95_VERSION};

}  // namespace

extern "C" {

DWORD GetVersion(void) { return gVersion.load(); }

void StandInSetVersion(DWORD version) { gVersion.store(version); }

}  // extern "C"
