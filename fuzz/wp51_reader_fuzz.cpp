// Imports each input as a WordPerfect 5.1 document through the whole import
// protocol (open, every header and footer story with its rewind, the main
// text, every note, close) and checks what the host is handed: runs of at
// most 250 characters into a buffer of exactly that size, stories that end,
// and no memory held after the close.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/wp51_import_walk.h"
#include "kernel/kernel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("wp51_reader_fuzz");
  std::string path = dir + "/input.wp";
  HFILE out = _lcreat(path.c_str(), 0);
  if (out == HFILE_ERROR) abort();
  if (size > 0 && _lwrite(out, reinterpret_cast<const char*>(data), static_cast<UINT>(size)) != size) abort();
  _lclose(out);

  size_t memoryBefore = StandInMemoryInUse();
  HFILE file = _lopen(path.c_str(), OF_READ);
  wp51fuzz::Check(file != HFILE_ERROR);
  wp51fuzz::WalkImport(file, size);
  _lclose(file);
  wp51fuzz::Check(StandInMemoryInUse() == memoryBefore);
  DeleteFileA(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
