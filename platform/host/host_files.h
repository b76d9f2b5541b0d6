// Small helpers that filterhost's commands share: the usage complaint and
// whole-file reads of the inputs a person names.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/output_file.h"
#include "kernel/kernel.h"

// Prints why the command line is wrong and the command's usage line
// ("filterhost <command> <usage>"); returns HOST_EXIT_USAGE.
int UsageError(const char* command, const char* usage, const char* why);

// The whole file; false with errno set when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string* bytes);
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes);

// The file's length in bytes; -1 when it cannot be opened.
long FileLength(const char* path);

// Creates the temporary file beside `outputPath` that `output` renames
// over it on success, and opens it with the OF_* `mode`; HFILE_ERROR after
// saying why on stderr.
HFILE OpenReplacingOutput(ReplacingOutput* output, const char* outputPath, int mode);
