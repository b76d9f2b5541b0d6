#include "host/shared/converter_result.h"

#include <stdio.h>
#include <stdlib.h>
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

std::string ConverterFailureText(int code) {
  std::string text = ConverterCodeText(code);
  if (code != ERR_TEMP_FILE) return text;
  char directory[MAX_PATH + 1] = "";
  const DWORD length = GetTempPathA(sizeof directory, directory);
  std::string path = length > 0 && length < sizeof directory ? directory : "";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const char* setting = getenv("TMPDIR");
  const char* from = setting != nullptr && *setting != '\0' ? "set by TMPDIR" : "TMPDIR is unset";
  struct stat info {};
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
