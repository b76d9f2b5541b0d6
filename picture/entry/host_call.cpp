/*
 * Closes the host's handle before any step can fail, then readies the options, temporary file and
 * path.
 */
#include "picture/entry/host_call.h"

#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"

int16_t StartHostCall(int16_t hostFileHandle, const char* pathField, size_t fieldSize, int16_t noPath,
                      HostCall* call) {
  _lclose(hostFileHandle);
  memset(&call->options, 0, sizeof call->options);
  if (!call->picture.Create("pct")) return ERR_TEMP_FILE;

  const size_t pathLength = strnlen(pathField, fieldSize);
  // strnlen returns fieldSize when the field holds no terminator.
  if (pathLength == 0 || pathLength == fieldSize) return noPath;
  call->path.assign(pathField, pathLength);
  return 0;
}
