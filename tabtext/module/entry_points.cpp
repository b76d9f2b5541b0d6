#include "tabtext/module/entry_points.h"

#include "tabtext/run_state.h"
#include "tabtext/table_runs.h"

namespace {

// One run at a time: a call from inside the host's callback would reset the
// run in progress under its feet, so it is refused and touches nothing.
int16_t Run(TabularBlock* block, TabularCallback callback, int16_t (*table)(TabularBlock*)) {
  if (block == nullptr || callback == nullptr || gRun.running) return TAB_READ_ERROR;
  gRun.running = true;
  gRun.callback = callback;
  gRun.writeFailed = false;
  const int16_t endCode = table(block);
  gRun.running = false;
  return endCode;
}

}  // namespace

int16_t Import(TabularBlock* block, TabularCallback callback) { return Run(block, callback, ImportTable); }

int16_t Export(TabularBlock* block, TabularCallback callback) { return Run(block, callback, ExportTable); }

BOOL DllMain(HINSTANCE instance, DWORD, void*) {
  gInstance = instance;
  return TRUE;
}
