/*
 * Splits command lines, checks the paths a person names, reads whole inputs and opens outputs.
 * Argument errors come back as false with the offending text, which suits UsageError; path and
 * output errors are printed here. A command that takes both kinds of option has to run
 * TakeValueOptions first, since SplitCommandLine stops at any "--" word it does not know, while
 * TakeValueOptions passes such words on in `rest`. OpenReplacingOutput only starts an output:
 * nothing is renamed into place until the caller commits it.
 */
#include "host/shared/host_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include "host/shared/host_commands.h"

namespace {

// Appends the file's bytes to `bytes`; errno survives the close. A regular
// file is read straight into room made for its length, so a large source is
// held once, at its own size, not in a buffer grown by doubling and copies.
template <typename Bytes>
bool ReadInto(const char* path, Bytes* bytes) {
  FILE* in = fopen(path, "rb");
  if (in == nullptr) return false;
  const size_t start = bytes->size();
  size_t filled = start;
  struct stat info {};
  // Cleared so that a value left by earlier calls cannot pass for the reason of a failed read.
  errno = 0;
  // Subtracting `start` from max_size() keeps the sum in the resize from overflowing. A regular
  // file that reports length 0 skips this step and is read in chunks.
  if (fstat(fileno(in), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<unsigned long long>(info.st_size) < bytes->max_size() - start) {
    bytes->resize(start + static_cast<size_t>(info.st_size));
    filled += fread(bytes->data() + start, 1, bytes->size() - start, in);
  }
  // A file that grew meanwhile, or one whose length is unknown, in chunks.
  if (filled == bytes->size() && ferror(in) == 0) {
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, in)) > 0) {
      bytes->resize(filled + got);
      memcpy(bytes->data() + filled, chunk, got);
      filled += got;
    }
  }
  // Drops room that was never filled: a file announced as 100 bytes that yields 60 ends at start +
  // 60.
  bytes->resize(filled);
  const bool failed = ferror(in) != 0;
  // Saved before fclose can change it; EIO stands in when the failed read left no reason.
  const int error = errno != 0 ? errno : EIO;
  fclose(in);
  if (failed) errno = error;
  return !failed;
}

}  // namespace

bool SplitCommandLine(int argc, char** argv, std::initializer_list<CommandSwitch> switches,
                      std::vector<const char*>* positional, const char** unknown) {
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i];
    // A lone "-" or "-x" counts as positional. A bare "--" is looked up like a switch.
    if (strncmp(argument, "--", 2) != 0) {
      positional->push_back(argument);
      continue;
    }
    const CommandSwitch* known = nullptr;
    for (const CommandSwitch& candidate : switches) {
      if (strcmp(argument, candidate.name) == 0) known = &candidate;
    }
    if (known == nullptr) {
      *unknown = argument;
      return false;
    }
    *known->given = true;
  }
  return true;
}

bool TakeValueOptions(int argc, char** argv, std::initializer_list<ValueOption> options, std::vector<char*>* rest,
                      std::string* error) {
  std::vector<const ValueOption*> given;
  for (int i = 0; i < argc; ++i) {
    const ValueOption* option = nullptr;
    const char* value = nullptr;
    for (const ValueOption& candidate : options) {
      const size_t length = strlen(candidate.name);
      if (strncmp(argv[i], candidate.name, length) != 0) continue;
      // Matching the prefix is not enough: for the option "--code-page", the argument
      // "--code-pages" has 's' after the name, so it stays unmatched and goes to `rest`. The value
      // points into argv and is not copied.
      if (argv[i][length] == '=') value = argv[i] + length + 1;
      if (argv[i][length] == '=' || argv[i][length] == '\0') option = &candidate;
    }
    if (option == nullptr) {
      rest->push_back(argv[i]);
      continue;
    }
    // Compares addresses within `options`, so "--name=a" followed by "--name b" counts as the same
    // option twice.
    if (std::find(given.begin(), given.end(), option) != given.end()) {
      *error = std::string(option->name) + " given twice";
      return false;
    }
    given.push_back(option);
    // "--name value": the value is the next argument, unless that is an option.
    if (value == nullptr && i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) value = argv[++i];
    // "--name=" has a non-null but empty value, so it did not take the next argument above and is
    // refused here. "--name=--x" is accepted, which is how a value starting with dashes can be
    // given.
    if (value == nullptr || *value == '\0') {
      *error = std::string(option->name) + " needs " + option->needs;
      return false;
    }
    *option->value = value;
  }
  return true;
}

int CheckSourceAndOutput(const char* source, const char* output) {
  struct stat sourceInfo {};
  const bool sourceFound = stat(source, &sourceInfo) == 0;
  if (sourceFound && S_ISDIR(sourceInfo.st_mode)) {
    fprintf(stderr, "%s: source %s is a directory\n", kHostProgramName, source);
    return HOST_EXIT_FILE;
  }
  struct stat outputInfo {};
  if (output == nullptr) return HOST_EXIT_OK;
  if (stat(output, &outputInfo) == 0 && S_ISDIR(outputInfo.st_mode)) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, output, strerror(EISDIR));
    return HOST_EXIT_FILE;
  }
  // Has to come before the test for a missing output: stat fails for a dangling link too, and that
  // must be refused, while a name that does not exist yet is fine.
  const std::string refused = RefusedOutputReason(output);
  if (!refused.empty()) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, output, refused.c_str());
    return HOST_EXIT_FILE;
  }
  if (stat(output, &outputInfo) != 0) return HOST_EXIT_OK;
  // Device and inode together identify a file, so hard links and symbolic links to the source are
  // caught, not just the same spelling.
  if (sourceFound && sourceInfo.st_dev == outputInfo.st_dev && sourceInfo.st_ino == outputInfo.st_ino) {
    fprintf(stderr, "%s: output %s is the source %s itself; name another output\n", kHostProgramName, output,
            source);
    return HOST_EXIT_FILE;
  }
  return HOST_EXIT_OK;
}

std::string EmptyFileNote(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0 ? " (the file is empty)" : "";
}

int UsageError(const char* command, const char* usage, const char* why) {
  fprintf(stderr, "%s: %s\nusage: %s %s %s\n", kHostProgramName, why, kHostProgramName, command, usage);
  return HOST_EXIT_USAGE;
}

bool ReadWholeFile(const char* path, std::string* bytes) { return ReadInto(path, bytes); }

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) { return ReadInto(path, bytes); }

std::string OutputSummary(const char* path, const ReplacingOutput& output) {
  // Negative until Commit has measured a result, so call this only after a successful commit.
  const long long length = output.resultLength();
  if (length < 0) return std::string(path) + " (written in place)";
  return std::string(path) + " (" + std::to_string(length) + " bytes)";
}

HFILE OpenReplacingOutput(ReplacingOutput* output, const char* outputPath, int mode, OutputWriting writing) {
  HFILE handle = HFILE_ERROR;
  // A failed Create skips the open and leaves HFILE_ERROR, so both failures reach the one message
  // below.
  if (output->Create(outputPath, writing)) handle = _lopen(output->temporaryPath().c_str(), mode);
  if (handle == HFILE_ERROR) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath, strerror(errno));
  }
  return handle;
}
