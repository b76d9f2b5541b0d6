// What a failed raster import's code leaves unsaid: the filters answer some
// images they do not read with a code that names another cause.
#pragma once

#include <stdint.h>

#include <string>

// What the image is when the filter refused a kind it does not read, said
// after the code: ", a top-down run-length bitmap, which bmpimport does not
// read" for the memory code it gives those; for the file code, a BMP whose
// info header is not the 40-byte one, a DIB without the BMP file header and
// a 2-bit PCX, each with the ImageMagick command that converts it. "" for
// any other image or code.
std::string RasterFailureNote(const char* image, int32_t resultCode);
