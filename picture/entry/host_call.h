// What the host's one-call entries, Import and Export, do alike before
// their conversion: the host hands over an open handle on the file it
// names, but the conversion opens the path itself, so the handle is closed;
// the picture passes through a temporary PICT file; and only a path is
// taken from the host's block, never a tagged form read out of its bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "hostif/filter_options.h"
#include "picture/model/temp_file.h"

struct HostCall {
  FilterOptions options;      // all zero: the host passes no options
  ConverterTempFile picture;  // the temporary PICT file, gone with the call
  std::string path;           // the path from the host's block
};

// Closes hostFileHandle, zeroes the options, creates the temporary file and
// copies the path out of its field of fieldSize bytes. 0, ERR_TEMP_FILE, or
// noPath when the field holds no path: empty, or no terminator inside it.
int16_t StartHostCall(int16_t hostFileHandle, const char* pathField, size_t fieldSize, int16_t noPath,
                      HostCall* call);
