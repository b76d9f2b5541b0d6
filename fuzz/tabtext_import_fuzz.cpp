// Imports each input as a tab-delimited text file (after one byte that
// chooses the column mode and how the host answers) and checks what every
// delivered cell must hold: at most 255 bytes, the cut flag exactly when cut,
// and a row and column inside the block's 16-bit range.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "kernel/kernel.h"
#include "tabtext/run_state.h"
#include "tabtext/table_runs.h"

namespace {

void Check(bool holds) {
  if (!holds) abort();
}

uint8_t gAnswerMode = 0;
uint32_t gCalls = 0;

int16_t __attribute__((cdecl)) Host(TabularBlock* block) {
  ++gCalls;
  if (block->selector == TAB_SEL_CELL) {
    Check(block->length >= 0 && block->length <= TAB_CELL_MAX_LENGTH);
    Check(block->error == 0 || (block->error == TAB_ERR_CELL_TOO_LONG && block->length == TAB_CELL_MAX_LENGTH));
    Check(block->row <= 0xFFFE && block->column <= 0xFFFE);
    // The cell's bytes are readable for its whole length.
    volatile uint8_t sum = 0;
    const auto* cell = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(block->data));
    for (int32_t i = 0; i < block->length; ++i) sum = static_cast<uint8_t>(sum + cell[i]);
  }
  if (block->selector == TAB_SEL_STATUS && block->subSelector == TAB_STATUS_TEXT) Check(block->statusName[0] <= 255);
  // Now and then the host stops the run.
  if ((gAnswerMode & 0x06) != 0 && gCalls % (16u << (gAnswerMode >> 4)) == 0) return (gAnswerMode >> 1) & 3;
  return TAB_HOST_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("tabtext_import");
  if (size == 0) return 0;
  const std::string path = dir + "/table.txt";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) abort();
  if (size > 1 && fwrite(data + 1, 1, size - 1, out) != size - 1) abort();
  fclose(out);

  const HFILE file = _lopen(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) abort();
  TabularBlock block;
  memset(&block, 0, sizeof block);
  block.fileHandle = static_cast<int16_t>(file);
  block.columnMode = data[0] & 1;
  block.statusName[0] = 250;
  gAnswerMode = data[0];
  gCalls = 0;
  gRun.callback = &Host;
  gRun.writeFailed = false;
  const int16_t endCode = ImportTable(&block);
  Check(endCode >= 0 && endCode <= TAB_HOST_OK + 0x7F);
  Check(block.statusName[0] == 255 || block.statusName[0] == 250);
  _lclose(file);
  unlink(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
