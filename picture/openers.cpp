// Opening the conversion's source and destination streams. The stream layer
// keeps its own copy of a path, so paths of any length pass through.
#include "picture/openers.h"

#include <stdint.h>

#include "hostif/converter_codes.h"
#include "picture/stream.h"

Stream* gSourceStream = nullptr;
Stream* gDestStream = nullptr;

namespace {

// The mode for a spec, or 0 for one that names no source or destination.
const char* ModeForSpec(const void* spec, const char* pathMode, const char* memoryMode) {
  if (spec == nullptr) return nullptr;
  const uint8_t* tag = static_cast<const uint8_t*>(spec);
  if (tag[0] != 0) return pathMode;
  return tag[1] == MEMORY_SPEC_TAG ? memoryMode : nullptr;
}

}  // namespace

int16_t OpenInputStream(const void* spec) {
  gSourceStream = nullptr;
  const char* mode = ModeForSpec(spec, "rb", "rbm");
  if (mode == nullptr) return ERR_NO_INPUT;
  gSourceStream = StreamOpen(spec, mode);
  return gSourceStream != nullptr ? 0 : ERR_OPEN_INPUT;
}

int16_t OpenOutputStream(const void* spec) {
  gDestStream = nullptr;
  const char* mode = ModeForSpec(spec, "wb+", "wbm+");
  if (mode == nullptr) return ERR_NO_OUTPUT;
  gDestStream = StreamOpen(spec, mode);
  return gDestStream != nullptr ? 0 : ERR_OPEN_OUTPUT;
}
