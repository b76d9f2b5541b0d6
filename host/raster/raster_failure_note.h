// What a failed raster import's code leaves unsaid: the filters answer some
// images they do not read with a code that names another cause.
#pragma once

#include <stdint.h>

#include <string>

// ", a top-down run-length bitmap, which bmpimport does not read" when
// `image` is a BMP file whose rows are stored top-down and run-length
// encoded and the import ended with the memory code it gives them; else "".
std::string RasterFailureNote(const char* image, int32_t resultCode);
