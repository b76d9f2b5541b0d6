// Images made for the raster tests and read back by independent decoders
// (netpbm, ImageMagick), and the comparison of what they decode with what
// our metafile draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster/tests/support/metafile_image.h"
#include "testsupport/ppm_image.h"

namespace rastertest {

// A deterministic image of exactly `colours` distinct colours (2 to 256),
// each used, in a pattern of diagonal bands and blocks.
testsupport::RgbImage PaletteImage(int width, int height, int colours);
// A deterministic image of many colours (gradients), for 24-bit files.
testsupport::RgbImage TrueColourImage(int width, int height);

// Writes the image as a PPM file; false when it cannot.
bool WritePpm(const std::string& path, const testsupport::RgbImage& image);

// Runs a decoder that writes a PPM image to stdout (e.g. {"pcxtoppm",
// path}) and reads what it wrote; false, with its complaint, when it fails.
bool DecodeWithTool(const std::vector<std::string>& argv, const std::string& workDir, testsupport::RgbImage* image,
                    std::string* why);

// "" when the two images are equal, else where they first differ and how
// many pixels do.
std::string ImageDifference(const testsupport::RgbImage& expected, const testsupport::RgbImage& actual);

// The index of each pixel's colour in `palette` (red, green, blue triples);
// false when a colour is not in it.
bool IndicesIn(const testsupport::RgbImage& image, const std::vector<uint8_t>& palette, std::vector<int>* indices);

}  // namespace rastertest
