/*
 * Defines the one run state and instance handle that the whole module shares.
 */
#include "tabtext/run_state.h"

TabRun gRun;
HINSTANCE gInstance = nullptr;
