// The library entry. On this platform the loader starts the run-time
// library before any entry runs, so its start-up has already succeeded by
// the time the host asks, for every reason.
#include "picture/entry/entry_points.h"

WMFFILTER_EXPORT BOOL DLLEntryPoint(HINSTANCE, DWORD, void*) { return TRUE; }
