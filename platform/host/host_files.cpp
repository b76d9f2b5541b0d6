/*
 * Reads whole files into memory, measures them and opens outputs that are to replace an existing
 * file. Both ReadWholeFile overloads go through one chunked reader and differ only in how they
 * append a chunk. Failures leave the reason in errno for the caller, except when opening an
 * output, which prints it.
 */
#include "host/host_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "host/host_commands.h"

namespace {

// Appends the file's bytes to `bytes` with `append`; errno survives the close.
template <typename Append>
bool ReadInto(const char* path, Append append) {
  FILE* in = fopen(path, "rb");
  if (in == nullptr) return false;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, in)) > 0) append(chunk, got);
  const bool failed = ferror(in) != 0;
  fclose(in);
  if (failed) errno = EIO;
  return !failed;
}

}  // namespace

int UsageError(const char* command, const char* usage, const char* why) {
  fprintf(stderr, "%s: %s\nusage: %s %s %s\n", kHostProgramName, why, kHostProgramName, command, usage);
  return HOST_EXIT_USAGE;
}

// The bytes go behind whatever *bytes already holds, and a read that fails midway leaves the
// earlier chunks there.
bool ReadWholeFile(const char* path, std::string* bytes) {
  return ReadInto(path, [bytes](const char* chunk, size_t count) { bytes->append(chunk, count); });
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  return ReadInto(path, [bytes](const char* chunk, size_t count) {
    const uint8_t* first = reinterpret_cast<const uint8_t*>(chunk);
    bytes->insert(bytes->end(), first, first + count);
  });
}

long FileLength(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return -1;
  // A file that opens but cannot be positioned also gives -1.
  const long length = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
  fclose(file);
  return length;
}

HFILE OpenReplacingOutput(ReplacingOutput* output, const char* outputPath, int mode) {
  HFILE handle = HFILE_ERROR;
  // The file is opened only if Create succeeded; otherwise the handle stays HFILE_ERROR.
  if (output->Create(outputPath)) handle = _lopen(output->temporaryPath().c_str(), mode);
  if (handle == HFILE_ERROR) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath, strerror(errno));
  }
  return handle;
}
