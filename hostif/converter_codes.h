// Result codes of the picture converter (wmffilter). 0 is success; the first
// non-zero code ends a conversion and is what the entry point returns. Any
// other non-zero value is a progress hook's answer that stopped the run.
#pragma once

#include <stdint.h>

enum : int16_t {
  ERR_OK = 0,
  ERR_TEMP_FILE = 1,
  ERR_NO_INPUT = 3,
  ERR_NO_OUTPUT = 4,
  WMF_END_OF_RECORDS = 6,  // internal only: the end record was reached
  ERR_READ = 8,
  ERR_SPOOL_WRITE = 9,
  ERR_OPEN_INPUT = 10,
  ERR_NOT_METAFILE = 12,
  ERR_WRITE = 13,
  ERR_OPEN_OUTPUT = 14,
  ERR_SEEK = 15,
  ERR_TEXT_ATTR = 16,
  ERR_SPOOL_FILE = 18,
  ERR_TEMP_BITMAP = 21,
  ERR_CLOSE = 22,
  ERR_NO_MEMORY = 64,
  ERR_BMP_LAYOUT = 300,
  ERR_BAD_FORMAT = 350,
  ERR_ARC_POINTS = 850,
};

#ifdef __cplusplus
extern "C" {
#endif
// The code's name ("ERR_READ"), or 0 for a value that is no converter code.
const char* ConverterCodeName(int code);
#ifdef __cplusplus
}
#endif
