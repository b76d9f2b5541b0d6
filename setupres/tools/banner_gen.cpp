// Writes installres's two banner bitmaps as C++ byte arrays: the product's
// name in white block letters near the top of a black field. The letters
// are drawn from the 5 x 7 glyphs below, so the pictures come from this
// file alone and no binary is committed.
//
//   banner_gen <output header>
//
// Each bitmap is a packed DIB as a bitmap resource holds it: a 40-byte
// BITMAPINFOHEADER, the colour table, then the rows bottom-up, each padded
// to 4 bytes.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/bmp_info_header.h"
#include "common/byteorder.h"

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

struct Glyph {
  char letter;
  const char* rows[kGlyphHeight];
};

// Only the letters of the lettering; '#' is ink.
constexpr Glyph kGlyphs[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

const Glyph* FindGlyph(char letter) {
  for (const Glyph& glyph : kGlyphs)
    if (glyph.letter == letter) return &glyph;
  return nullptr;
}

// The product's display name, the text of string 18.
constexpr char kLettering[] = "VarnokDorvel 2.0";

// A picture of ink (true) and field (false), top row first.
struct Picture {
  int width, height;
  std::vector<bool> ink;
  void Set(int x, int y) {
    if (x >= 0 && x < width && y >= 0 && y < height) ink[static_cast<size_t>(y) * width + x] = true;
  }
  bool At(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }
};

// The lettering centred across the picture with its top at `top`, each
// glyph pixel a scale x scale square and one glyph column between letters.
bool DrawLettering(Picture* picture, int top, int scale) {
  const int advance = (kGlyphWidth + 1) * scale;
  const int length = static_cast<int>(strlen(kLettering));
  const int textWidth = length * advance - scale;
  int left = (picture->width - textWidth) / 2;
  for (int i = 0; i < length; ++i, left += advance) {
    const Glyph* glyph = FindGlyph(kLettering[i]);
    if (glyph == nullptr) {
      fprintf(stderr, "banner_gen: no glyph for '%c'\n", kLettering[i]);
      return false;
    }
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int column = 0; column < kGlyphWidth; ++column)
        if (glyph->rows[row][column] == '#')
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) picture->Set(left + column * scale + dx, top + row * scale + dy);
  }
  return true;
}

// The standard 16-colour table (blue, green, red, reserved).
constexpr uint8_t kStandard16[16][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};  // red, green, blue
constexpr uint8_t kBlackWhite[2][3] = {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}};

// The packed DIB of the picture at `bits` per pixel, ink drawn in colour
// index `inkIndex`, field in index 0.
std::vector<uint8_t> PackedDib(const Picture& picture, int bits, const uint8_t (*colours)[3], int colourCount,
                               unsigned inkIndex) {
  const uint32_t stride = ((static_cast<uint32_t>(picture.width) * bits + 31) / 32) * 4;
  const uint32_t imageSize = stride * static_cast<uint32_t>(picture.height);
  std::vector<uint8_t> dib(BMP_INFO_HEADER_SIZE + 4 * static_cast<size_t>(colourCount) + imageSize, 0);
  BitmapInfoHeader info{};
  info.biSize = BMP_INFO_HEADER_SIZE;
  info.biWidth = picture.width;
  info.biHeight = picture.height;  // bottom-up
  info.biPlanes = 1;
  info.biBitCount = static_cast<uint16_t>(bits);
  info.biCompression = 0;  // BI_RGB
  info.biSizeImage = imageSize;
  info.biXPelsPerMeter = 2835;  // 72 dpi
  info.biYPelsPerMeter = 2835;
  info.biClrUsed = 0;       // all of them
  info.biClrImportant = 0;  // all
  PutBitmapInfoHeader(info, dib.data());
  uint8_t* table = dib.data() + BMP_INFO_HEADER_SIZE;
  for (int i = 0; i < colourCount; ++i) {
    table[4 * i + 0] = colours[i][2];
    table[4 * i + 1] = colours[i][1];
    table[4 * i + 2] = colours[i][0];
  }
  uint8_t* pixels = table + 4 * colourCount;
  for (int y = 0; y < picture.height; ++y) {
    uint8_t* row = pixels + static_cast<size_t>(picture.height - 1 - y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      if (!picture.At(x, y)) continue;
      const int bit = x * bits;
      row[bit / 8] |= static_cast<uint8_t>(inkIndex << (8 - bits - bit % 8));
    }
  }
  return dib;
}

void WriteArray(FILE* out, const char* name, const std::vector<uint8_t>& bytes) {
  fprintf(out, "inline constexpr unsigned char %s[%zu] = {", name, bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) fprintf(out, "%s0x%02X,", i % 16 == 0 ? "\n    " : " ", bytes[i]);
  fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: banner_gen <output header>\n");
    return 2;
  }
  Picture frame{367, 235, std::vector<bool>(367u * 235u)};
  Picture small{367, 75, std::vector<bool>(367u * 75u)};
  if (!DrawLettering(&frame, 24, 3) || !DrawLettering(&small, 27, 3)) return 1;

  const std::string path = argv[1];
  const std::string temporary = path + ".part";
  FILE* out = fopen(temporary.c_str(), "w");
  if (out == nullptr) {
    perror(temporary.c_str());
    return 1;
  }
  fprintf(out, "// Generated by setupres/tools/banner_gen.cpp; do not edit.\n#pragma once\n\n");
  WriteArray(out, "kFrameBannerDib", PackedDib(frame, 4, kStandard16, 16, 15));
  WriteArray(out, "kSmallBannerDib", PackedDib(small, 1, kBlackWhite, 2, 1));
  const bool written = ferror(out) == 0;
  if (fclose(out) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    perror(path.c_str());
    remove(temporary.c_str());
    return 1;
  }
  return 0;
}
