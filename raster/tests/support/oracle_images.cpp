/*
 * Makes deterministic test images, has outside decoders read files back through PPM, and compares
 * the results pixel by pixel. The images share one layout, top row first with three bytes per
 * pixel, so pixel i lies at x = i % width, y = i / width. ImageDifference compares colours and
 * IndicesIn maps colours back to palette positions.
 */
#include "raster/tests/support/oracle_images.h"

#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace rastertest {

// Row 0 has index x % colours, so a width of at least `colours` is enough to use them all. Green
// alone keeps up to 256 indices apart; red and blue scatter them, so that index 3 becomes (111,
// 252, 47) and swapped channels show.
testsupport::RgbImage PaletteImage(int width, int height, int colours) {
  testsupport::RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Every colour appears in the first row's cells of a diagonal band.
      const int index = (x + y + (x / 5) * (y / 3)) % colours;
      uint8_t* p = &image.rgb[3 * (static_cast<size_t>(y) * width + x)];
      p[0] = static_cast<uint8_t>(index * 37 % 256);
      p[1] = static_cast<uint8_t>(255 - index);
      p[2] = static_cast<uint8_t>(index * 101 % 256);
    }
  }
  return image;
}

testsupport::RgbImage TrueColourImage(int width, int height) {
  testsupport::RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &image.rgb[3 * (static_cast<size_t>(y) * width + x)];
      // Red runs from 0 to 255 across the width, 0, 127, 255 for width 3; the divisor of 1 avoids
      // a division by zero in an image one pixel wide.
      p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = static_cast<uint8_t>((x * 3 + y * 5) % 256);
    }
  }
  return image;
}

bool WritePpm(const std::string& path, const testsupport::RgbImage& image) {
  return testsupport::WriteFileBytes(path, testsupport::PpmBytes(image));
}

bool DecodeWithTool(const std::vector<std::string>& argv, const std::string& workDir, testsupport::RgbImage* image,
                    std::string* why) {
  // The name is fixed, so calls that share a work directory write to the same file and must not
  // overlap.
  const std::string out = workDir + "/decoded.ppm";
  const testsupport::ToolRun run = testsupport::RunTool(argv, "", out);
  if (!run.ok()) {
    *why = argv[0] + " failed: " + run.errors;
    return false;
  }
  // A tool can report success and still write something else, so its output has to parse as well.
  if (!testsupport::ParsePpm(testsupport::ReadFileBytes(out), image)) {
    *why = argv[0] + " wrote no PPM image";
    return false;
  }
  return true;
}

std::string ImageDifference(const testsupport::RgbImage& expected, const testsupport::RgbImage& actual) {
  // Equal sizes are settled first because the loop below uses one index for both buffers.
  if (expected.width != actual.width || expected.height != actual.height)
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  size_t differing = 0;
  std::string first;
  for (size_t i = 0; i < expected.rgb.size() / 3; ++i) {
    if (expected.rgb[3 * i] == actual.rgb[3 * i] && expected.rgb[3 * i + 1] == actual.rgb[3 * i + 1] &&
        expected.rgb[3 * i + 2] == actual.rgb[3 * i + 2])
      continue;
    if (differing++ == 0) {
      char text[160];
      snprintf(text, sizeof text, "pixel (%zu, %zu) is %d,%d,%d, expected %d,%d,%d", i % expected.width,
               i / expected.width, actual.rgb[3 * i], actual.rgb[3 * i + 1], actual.rgb[3 * i + 2],
               expected.rgb[3 * i], expected.rgb[3 * i + 1], expected.rgb[3 * i + 2]);
      first = text;
    }
  }
  return differing == 0 ? "" : first + "; " + std::to_string(differing) + " pixels differ";
}

// The lowest matching entry wins, so with duplicate colours the result can differ from the index a
// file stored. On false, `indices` holds the pixels before the one that was not found.
bool IndicesIn(const testsupport::RgbImage& image, const std::vector<uint8_t>& palette, std::vector<int>* indices) {
  indices->clear();
  for (size_t i = 0; i < image.rgb.size() / 3; ++i) {
    int found = -1;
    for (size_t k = 0; k < palette.size() / 3 && found < 0; ++k)
      if (palette[3 * k] == image.rgb[3 * i] && palette[3 * k + 1] == image.rgb[3 * i + 1] &&
          palette[3 * k + 2] == image.rgb[3 * i + 2])
        found = static_cast<int>(k);
    if (found < 0) return false;
    indices->push_back(found);
  }
  return true;
}

}  // namespace rastertest
