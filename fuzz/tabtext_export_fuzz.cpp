// Exports a small table whose every cell (kind, length, answer and bytes)
// comes from the input, as a host might hand them over, into /dev/null;
// the translator must stay inside its buffer whatever the host answers.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kernel/kernel.h"
#include "tabtext/run_state.h"
#include "tabtext/table_runs.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

const uint8_t* gData = nullptr;
size_t gLeft = 0;

uint8_t Take() {
  if (gLeft == 0) return 0;
  --gLeft;
  return *gData++;
}

int16_t __attribute__((cdecl)) Host(TabularBlock* block) {
  if (block->selector == TAB_SEL_TABLE && block->subSelector == TAB_SIZE_QUERY) {
    block->row = Take() % 9;
    block->column = Take() % 9;
    return TAB_HOST_OK;
  }
  if (block->selector != TAB_SEL_CELL) return TAB_HOST_OK;
  Check(block->length == TAB_EXPORT_BUFFER_SIZE && block->cellFlag == 0);
  const int16_t kind = static_cast<int8_t>(Take());
  const int32_t length = static_cast<int16_t>(Take() | Take() << 8);  // -32768 to 32767
  const int16_t answer = Take() % 6;
  auto* buffer = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(block->data));
  const size_t bytes = gLeft < 64 ? gLeft : 64;
  memcpy(buffer, gData, bytes);
  gData += bytes;
  gLeft -= bytes;
  block->subSelector = kind;
  block->length = length;
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const HFILE sink = _lopen("/dev/null", OF_WRITE);
  if (sink == HFILE_ERROR) abort();
  gData = data;
  gLeft = size;
  TabularBlock block;
  memset(&block, 0xAA, sizeof block);
  block.statusName[0] = 3;
  block.fileHandle = static_cast<int16_t>(sink);
  gRun.callback = &Host;
  gRun.writeFailed = false;
  ExportTable(&block);
  Check(block.error == 0);
  for (uint8_t byte : block.exportReserved) Check(byte == 0);
  return 0;
}
