/*
 * Formats a converter code as its number and name, and prints the block's code, adding the
 * returned value on a second line only when the two differ.
 */
#include "host/converter_result.h"

#include <stdio.h>

#include "hostif/converter_codes.h"

std::string ConverterCodeText(int code) {
  const char* name = ConverterCodeName(code);
  char text[64];
  snprintf(text, sizeof text, "%d %s", code, name != nullptr ? name : "(not a converter code)");
  return text;
}

void PrintConverterResult(int16_t blockCode, int32_t returned) {
  printf("result:       %s\n", ConverterCodeText(blockCode).c_str());
  if (returned != blockCode)
    printf("returned:     %s (differs from the block)\n", ConverterCodeText(returned).c_str());
}
