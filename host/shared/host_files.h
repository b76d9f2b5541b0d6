// Small helpers that filterhost's commands share: the command line split,
// the usage complaint and whole-file reads of the inputs a person names.
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/shared/output_file.h"
#include "kernel/kernel.h"

// A switch a command takes ("--raw"), and the flag it sets when given.
struct CommandSwitch {
  const char* name;
  bool* given;
};

// Sets the flags of the `switches` given in argv and collects the other
// arguments in order in `positional`. Any other argument that starts with
// "--" stops the split: false, with `unknown` pointing at it.
bool SplitCommandLine(int argc, char** argv, std::initializer_list<CommandSwitch> switches,
                      std::vector<const char*>* positional, const char** unknown);

// An option that takes a value, written "--name=value" or "--name value".
struct ValueOption {
  const char* name;     // "--code-page"
  const char* needs;    // what the value is, for the complaint: "a code page name"
  const char** value;   // set when given; left as it was otherwise
};

// Takes the `options` and their values out of argv; the other arguments go
// to `rest` in order. False, with `error` naming the option, when one is
// given twice or without a value (none follows, or the next argument is an
// option).
bool TakeValueOptions(int argc, char** argv, std::initializer_list<ValueOption> options, std::vector<char*>* rest,
                      std::string* error);

// Prints why the command line is wrong and the command's usage line
// ("filterhost <command> <usage>"); returns HOST_EXIT_USAGE.
int UsageError(const char* command, const char* usage, const char* why);

// Checks made before anything is read or written: a source that is a
// directory, and an output that is a directory, a kind of file that cannot
// be written (a block device, a socket, a dangling link) or the source
// itself (the same file under any name, which the rename at the end would
// replace).
// Says why on stderr and returns HOST_EXIT_FILE; HOST_EXIT_OK otherwise,
// also when the source is missing (the command names that itself).
// `output` may be null.
int CheckSourceAndOutput(const char* source, const char* output);

// " (the file is empty)" when `path` is an empty file, else "": a
// translator that fails on an empty source says only that it cannot read
// it, so its failure message gets this.
std::string EmptyFileNote(const char* path);

// The whole file; false with errno set when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string* bytes);
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes);

// The committed output as the summary line names it: "PATH (N bytes)",
// the result's length, or "PATH (written in place)" for a device or a pipe
// written straight through, which no one measured.
std::string OutputSummary(const char* path, const ReplacingOutput& output);

// Creates the temporary file beside `outputPath` that `output` renames
// over it on success, and opens it with the OF_* `mode`; HFILE_ERROR after
// saying why on stderr.
HFILE OpenReplacingOutput(ReplacingOutput* output, const char* outputPath, int mode,
                          OutputWriting writing = OutputWriting::kFrontToBack);
