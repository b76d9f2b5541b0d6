// The three forms in which a caller names a conversion's source or
// destination, told apart by their first two bytes: a NUL-terminated path,
// (0, 'm') a MemoryBlockSpec, (0, 'p') a HandleSpec.
#pragma once

#include <stdint.h>

#include "picture/model/stream.h"

enum SpecForm { SPEC_PATH, SPEC_MEMORY, SPEC_HANDLE, SPEC_NONE };

// SPEC_NONE for a null address and for a tag of any other letter.
inline SpecForm SpecFormOf(const void* spec) {
  if (spec == nullptr) return SPEC_NONE;
  const uint8_t* tag = static_cast<const uint8_t*>(spec);
  if (tag[0] != 0) return SPEC_PATH;
  if (tag[1] == MEMORY_SPEC_TAG) return SPEC_MEMORY;
  if (tag[1] == HANDLE_SPEC_TAG) return SPEC_HANDLE;
  return SPEC_NONE;
}

// A handle stream is opened on the bytes after the two tag bytes.
inline const void* HandleSpecFields(const void* spec) { return static_cast<const uint8_t*>(spec) + 2; }
