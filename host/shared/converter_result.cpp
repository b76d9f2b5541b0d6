/*
 * Turns a converter's numeric result into text for a person: a short result on standard output, or
 * a longer account of a failure. The account starts from the code's name and adds the system error
 * only where a write, a close or a temporary file failed. That error comes in as an argument, so
 * the system calls made here cannot overwrite it.
 */
#include "host/shared/converter_result.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"

std::string ConverterCodeText(int code) {
  const char* name = ConverterCodeName(code);
  char text[64];
  snprintf(text, sizeof text, "%d %s", code, name != nullptr ? name : "(not a converter code)");
  return text;
}

namespace {

// Why a write failed, when `error` is what a failed write leaves; empty
// for anything else, which may be left over from a lookup that was
// allowed to fail.
std::string WriteFailure(int error) {
  if (error == EFBIG) {
    struct rlimit limit {};
    // EFBIG can also come from the file system's own maximum, so the limit is named only when a
    // finite one is set.
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      return std::string(strerror(error)) + ": the file-size limit (ulimit -f) is " +
             std::to_string(static_cast<unsigned long long>(limit.rlim_cur)) + " bytes";
    return strerror(error);
  }
  if (error == ENOSPC || error == EDQUOT || error == EIO || error == EROFS) return strerror(error);
  return "";
}

}  // namespace

std::string ConverterFailureText(int code, int systemError) {
  std::string text = ConverterCodeText(code);
  const std::string failure = WriteFailure(systemError);
  // ENOSPC with ERR_WRITE appends "No space left on device"; with a code other than these two and
  // ERR_TEMP_FILE it is dropped.
  if ((code == ERR_WRITE || code == ERR_CLOSE) && !failure.empty()) return text + ": " + failure;
  if (code != ERR_TEMP_FILE) return text;
  char directory[MAX_PATH + 1] = "";
  const DWORD length = GetTempPathA(sizeof directory, directory);
  // A length at or above the buffer size is the room needed, not a path. Trailing slashes then go,
  // so "/tmp/" becomes "/tmp" while "/" stays.
  std::string path = length > 0 && length < sizeof directory ? directory : "";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const char* setting = getenv("TMPDIR");
  const char* from = setting != nullptr && *setting != '\0' ? "set by TMPDIR" : "TMPDIR is unset";
  if (!failure.empty()) return text + ": writing in the temporary directory " + path + " (" + from + ") failed: " + failure;
  struct stat info {};
  // The mode is valid only once stat succeeds, so that test comes first. Creating a file needs
  // both write and search permission on the directory.
  const char* state = stat(path.c_str(), &info) != 0  ? "does not exist"
                      : !S_ISDIR(info.st_mode)        ? "is not a directory"
                      : access(path.c_str(), W_OK | X_OK) != 0 ? "exists but cannot be written to"
                                                               : "exists";
  return text + ": the temporary directory " + path + " (" + from + ") " + state;
}

void PrintConverterResult(int16_t blockCode, int32_t returned) {
  printf("result:       %s\n", ConverterCodeText(blockCode).c_str());
  if (returned != blockCode)
    printf("returned:     %s (differs from the block)\n", ConverterCodeText(returned).c_str());
}
