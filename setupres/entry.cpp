// installres's code is its entry alone: it reads none of its arguments and
// agrees to every reason.
#include "kernel/kernel.h"

extern "C" __attribute__((visibility("default"), stdcall)) BOOL DllMain(HINSTANCE, DWORD, void*) { return TRUE; }
