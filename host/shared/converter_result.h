// How the import and export commands show what a translator's entry
// answered.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// A PICT file's 512-byte preamble, which the host's pictures in memory lack.
inline constexpr size_t kPictPreambleSize = 512;

// "<code> <name>", e.g. "0 OK"; a code the converter does not define is
// "(not a converter code)".
std::string ConverterCodeText(int code);

// The code as ConverterCodeText gives it, for the failure message on
// stderr. A code of a file that could not be written (ERR_TEMP_FILE,
// ERR_WRITE, ERR_CLOSE) adds why, from `systemError` (errno as the
// translator left it) when that is a write's failure: no space, the file-
// size limit, or the system's reason. ERR_TEMP_FILE adds the temporary
// directory in use too, and otherwise whether it exists, since that is
// what a person can mend.
std::string ConverterFailureText(int code, int systemError = 0);

// The "result:" line of the block's code and, when the entry returned
// something else, a "returned:" line saying so.
void PrintConverterResult(int16_t blockCode, int32_t returned);
