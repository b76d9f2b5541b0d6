// Binary PPM images (P6, 8 bits a channel), the form in which netpbm and
// ImageMagick hand images to tests and take them from tests.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// An image of red, green and blue bytes, top row first.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// The P6 file of an image: "P6\n<width> <height>\n255\n", then the pixels.
std::vector<uint8_t> PpmBytes(const RgbImage& image);

// Reads a P6 file with a maximum of 255 (comments allowed in the header);
// bytes after the pixels are not looked at. false, with an empty image,
// for anything else or when the pixels are cut short.
bool ParsePpm(const std::vector<uint8_t>& bytes, RgbImage* image);

}  // namespace testsupport
