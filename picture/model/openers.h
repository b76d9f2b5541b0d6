// The conversion's source and destination streams and their openers. A spec
// is a NUL-terminated path, or a tagged form whose first byte is 0: with 'm'
// in its second byte a MemoryBlockSpec.
#pragma once

#include <stdint.h>

#include "picture/entry/conversion_forms.h"

struct Stream;

// The open source and destination of the conversion in progress; 0 when not
// open. The conversion drivers open them here and close them.
extern Stream* gSourceStream;
extern Stream* gDestStream;

// Forgets any earlier source stream (it must have been closed) and opens the
// spec for reading: a path with "rb", a memory block with "rbm".
// Returns 0, ERR_NO_INPUT (no spec, or an unknown tag) or ERR_OPEN_INPUT.
int16_t OpenInputStream(const void* spec);

// The same for the destination: a path with "wb+" (the file must exist; it
// is opened, not created), a memory block with "wbm+".
// Returns 0, ERR_NO_OUTPUT or ERR_OPEN_OUTPUT.
int16_t OpenOutputStream(const void* spec);

// The conversion drivers' openers, for a spec whose form SpecFormOf has
// told. The source goes to gSourceStream: a path with "rb", a memory block
// with "rbm", a handle in the handle's own mode. 0 or ERR_OPEN_INPUT.
int16_t OpenSourceOfForm(const void* spec, SpecForm form);

// The destination goes to gDestStream: a path with pathMode (a path is
// opened, never created: it must name an existing file), a memory block
// with "wbm", a handle in its own mode. 0 or ERR_OPEN_OUTPUT.
int16_t OpenDestinationOfForm(const void* spec, SpecForm form, const char* pathMode);

// Closes a stream still open and forgets it; true when it closed cleanly
// or was not open.
bool CloseConversionStream(Stream** stream);
