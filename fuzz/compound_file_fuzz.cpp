// Reads the WordDocument stream of each input taken as a compound file:
// every chain, table and size comes from the input. What comes back is
// never longer than the stream's recorded size allows.
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "documents/word6/quilmar/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stream;
  CompoundResult result = ReadCompoundStream(data, size, "WordDocument", stream);
  if (result != CompoundResult::kOk && !stream.empty() && result != CompoundResult::kDamaged) abort();
  // A stream is read out of the file's own sectors: it cannot be much more
  // than 64 times the file (every mini sector of every sector), and is
  // usually far less.
  if (stream.size() > 64 * size + 4096) abort();
  return 0;
}
