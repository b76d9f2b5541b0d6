// Opening the conversion's source and destination streams. The stream layer
// keeps its own copy of a path, so paths of any length pass through.
#include "picture/model/openers.h"

#include <stdint.h>

#include "hostif/converter_codes.h"
#include "picture/model/stream.h"

Stream* gSourceStream = nullptr;
Stream* gDestStream = nullptr;

namespace {

// Opens a spec of a told form into *stream: a path or a memory block in
// the mode given for it, a handle in the handle's own mode. 0 or failure.
int16_t OpenOfForm(const void* spec, SpecForm form, const char* pathMode, const char* memoryMode, Stream** stream,
                   int16_t failure) {
  switch (form) {
    case SPEC_PATH:
      *stream = StreamOpen(spec, pathMode);
      break;
    case SPEC_MEMORY:
      *stream = StreamOpen(spec, memoryMode);
      break;
    case SPEC_HANDLE:
      *stream = StreamOpen(HandleSpecFields(spec), nullptr);
      break;
    case SPEC_NONE:
      *stream = nullptr;
      break;
  }
  return *stream != nullptr ? 0 : failure;
}

// The same for a path or a memory block only: noSpec for anything else.
int16_t OpenPathOrMemory(const void* spec, const char* pathMode, const char* memoryMode, Stream** stream,
                         int16_t noSpec, int16_t failure) {
  const SpecForm form = SpecFormOf(spec);
  if (form != SPEC_PATH && form != SPEC_MEMORY) {
    *stream = nullptr;
    return noSpec;
  }
  return OpenOfForm(spec, form, pathMode, memoryMode, stream, failure);
}

}  // namespace

int16_t OpenInputStream(const void* spec) {
  return OpenPathOrMemory(spec, "rb", "rbm", &gSourceStream, ERR_NO_INPUT, ERR_OPEN_INPUT);
}

int16_t OpenOutputStream(const void* spec) {
  return OpenPathOrMemory(spec, "wb+", "wbm+", &gDestStream, ERR_NO_OUTPUT, ERR_OPEN_OUTPUT);
}

int16_t OpenSourceOfForm(const void* spec, SpecForm form) {
  return OpenOfForm(spec, form, "rb", "rbm", &gSourceStream, ERR_OPEN_INPUT);
}

int16_t OpenDestinationOfForm(const void* spec, SpecForm form, const char* pathMode) {
  return OpenOfForm(spec, form, pathMode, "wbm", &gDestStream, ERR_OPEN_OUTPUT);
}

bool CloseConversionStream(Stream** stream) {
  if (*stream == nullptr) return true;
  const int closed = StreamClose(*stream);
  *stream = nullptr;
  return closed == 0;
}
