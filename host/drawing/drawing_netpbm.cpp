#include "host/drawing/drawing_netpbm.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

namespace drawhost {
namespace {

constexpr int kMaxSide = 32767;

struct Reader {
  Bytes bytes;
  size_t at = 0;

  void SkipSpace() {
    while (at < bytes.size()) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else if (isspace(bytes[at])) {
        ++at;
      } else {
        break;
      }
    }
  }
  bool Number(int* value) {
    SkipSpace();
    long n = 0;
    const size_t start = at;
    while (at < bytes.size() && isdigit(bytes[at]) && n <= 1000000) n = n * 10 + (bytes[at++] - '0');
    *value = static_cast<int>(n);
    return at > start && n <= 1000000;
  }
};

}  // namespace

bool ReadNetpbm(const std::string& path, NetpbmImage* image, std::string* why) {
  Reader r;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *why = "cannot open image " + path + ": " + strerror(errno);
    return false;
  }
  // Room for the whole file at once: grown as it is read, the list would
  // pass twice the file's size while it moves.
  struct stat about;
  if (fstat(fileno(file), &about) == 0 && S_ISREG(about.st_mode) && about.st_size > 0)
    r.bytes.reserve(static_cast<size_t>(about.st_size));
  uint8_t chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) r.bytes.insert(r.bytes.end(), chunk, chunk + got);
  fclose(file);
  if (r.bytes.size() < 2 || r.bytes[0] != 'P' || r.bytes[1] < '1' || r.bytes[1] > '6') {
    *why = "not a netpbm image: " + path;
    return false;
  }
  const char kind = static_cast<char>(r.bytes[1]);
  r.at = 2;
  int width, height, maxValue = 1;
  if (!r.Number(&width) || !r.Number(&height) || ((kind != '1' && kind != '4') && !r.Number(&maxValue)) ||
      width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || maxValue < 1 || maxValue > 65535) {
    *why = "unsupported netpbm header (at most 32767 pixels a side, 16 bits a sample): " + path;
    return false;
  }
  const bool plain = kind <= '3';
  const int channels = kind == '3' || kind == '6' ? 3 : 1;
  image->kind = kind == '1' || kind == '4' ? '1' : kind == '2' || kind == '5' ? '5' : '6';
  image->width = width;
  image->height = height;
  image->maxValue = maxValue;
  const size_t count = static_cast<size_t>(width) * height * channels;
  // What the file must hold at the least, checked before room is made for
  // the samples: a header may claim far more than the file has. A plain
  // sample takes a character at the least; binary ones follow one
  // whitespace after the header.
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  const size_t sampleBytes = maxValue > 255 ? 2 : 1;
  const size_t needed = plain ? count : 1 + (kind == '4' ? rowBytes * height : count * sampleBytes);
  if (needed > r.bytes.size() - r.at) {
    *why = "image data cut short: " + path;
    return false;
  }
  image->samples.assign(count, 0);
  if (plain) {
    for (size_t i = 0; i < count; ++i) {
      int v;
      if (kind == '1') {
        r.SkipSpace();
        if (r.at >= r.bytes.size() || (r.bytes[r.at] != '0' && r.bytes[r.at] != '1')) {
          *why = "image data cut short: " + path;
          return false;
        }
        v = r.bytes[r.at++] - '0';
      } else if (!r.Number(&v)) {
        *why = "image data cut short: " + path;
        return false;
      } else {
        v = (v > maxValue ? maxValue : v) * 255 / maxValue;
      }
      image->samples[i] = static_cast<uint8_t>(v);
    }
    return true;
  }
  ++r.at;  // the single whitespace after the header
  if (kind == '4') {
    if (r.at + rowBytes * height > r.bytes.size()) {
      *why = "image data cut short: " + path;
      return false;
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        image->samples[static_cast<size_t>(y) * width + x] = (r.bytes[r.at + y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
      }
    }
    return true;
  }
  // Samples of more than 8 bits take two bytes, most significant first;
  // they are kept scaled to 8 bits.
  if (r.at + count * sampleBytes > r.bytes.size()) {
    *why = "image data cut short: " + path;
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* sample = r.bytes.data() + r.at + i * sampleBytes;
    const uint32_t value = sampleBytes == 2 ? (sample[0] << 8 | sample[1]) : sample[0];
    image->samples[i] = static_cast<uint8_t>((value > static_cast<uint32_t>(maxValue) ? maxValue : value) * 255 / maxValue);
  }
  image->maxValue = 255;
  return true;
}

Bytes RasterRecordFor(const NetpbmImage& image, int32_t* objectClass) {
  const int w = image.width, h = image.height;
  if (image.kind == '1') {
    *objectClass = OBJ_BITMAP;
    // Rows of whole 16-bit words, as the host keeps them.
    const int rowBytes = (w + 15) / 16 * 2;
    Bytes rows(static_cast<size_t>(rowBytes) * h, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (image.samples[static_cast<size_t>(y) * w + x]) rows[y * rowBytes + x / 8] |= 0x80 >> (x % 8);
      }
    }
    return BitmapData(static_cast<int16_t>(rowBytes), static_cast<int16_t>(w), static_cast<int16_t>(h), rows);
  }
  *objectClass = OBJ_PIXMAP;
  if (image.kind == '5') {
    std::vector<Colour> table(256);
    for (int i = 0; i < 256; ++i) table[i] = Rgb8(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    const int rowBytes = (w + 1) / 2 * 2;
    Bytes rows(static_cast<size_t>(rowBytes) * h, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        rows[y * rowBytes + x] = image.samples[static_cast<size_t>(y) * w + x];
      }
    }
    return PixmapData(static_cast<int16_t>(w), static_cast<int16_t>(h), 0, 8, table, rows);
  }
  // A colour image takes 4 bytes a pixel: built in place in its record.
  const size_t pixels = static_cast<size_t>(w) * h;
  Bytes record = PixmapHead(static_cast<int16_t>(w), static_cast<int16_t>(h), 16, 32, {}, 4 * pixels);
  const size_t at = record.size();
  record.resize(at + 4 * pixels);
  uint8_t* rows = record.data() + at;
  for (size_t p = 0; p < pixels; ++p) {
    rows[4 * p] = 0;
    for (int k = 0; k < 3; ++k) rows[4 * p + 1 + k] = image.samples[3 * p + k];
  }
  return record;
}

}  // namespace drawhost
