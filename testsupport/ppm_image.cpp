/*
 * Writes an image as the bytes of a P6 file and reads one back. The parser moves a single index
 * through the header by way of two small helpers, so fields must be asked for in file order; size
 * and pixels are stored only after the last check.
 */
#include "ppm_image.h"

#include <ctype.h>
#include <stdlib.h>

#include <string>

namespace testsupport {

std::vector<uint8_t> PpmBytes(const RgbImage& image) {
  const std::string head = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), image.rgb.begin(), image.rgb.end());
  return bytes;
}

bool ParsePpm(const std::vector<uint8_t>& bytes, RgbImage* image) {
  *image = RgbImage{};
  size_t at = 0;
  // The next header field: whitespace and comments before it skipped.
  auto field = [&]() {
    while (at < bytes.size() && (isspace(bytes[at]) || bytes[at] == '#')) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else {
        ++at;
      }
    }
    std::string text;
    while (at < bytes.size() && !isspace(bytes[at])) text += static_cast<char>(bytes[at++]);
    return text;
  };
  auto number = [&]() {
    const std::string text = field();
    // At most six digits, so atoi cannot overflow; -1 marks a bad field.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return atoi(text.c_str());
  };
  if (field() != "P6") return false;
  const int width = number(), height = number();
  if (width < 0 || height < 0 || number() != 255) return false;
  ++at;  // the one whitespace byte before the pixels
  const size_t need = static_cast<size_t>(width) * height * 3;
  // A header that ends the file leaves at one past the end, where the subtraction would wrap.
  if (at > bytes.size() || bytes.size() - at < need) return false;
  image->width = width;
  image->height = height;
  image->rgb.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + need));
  return true;
}

}  // namespace testsupport
