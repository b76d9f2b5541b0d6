// The colour table of the DIB: a default table, the header's 16 colours,
// the tail palette, or for 24-bit images none or the reduced one.
#include "raster/pcx/pcx_reader.h"

namespace {

struct Rgb {
  uint8_t red, green, blue;
};

constexpr Rgb kDefault2[] = {{0, 0, 0}, {255, 255, 255}};
constexpr Rgb kDefault4[] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 255}, {255, 255, 255}};
constexpr Rgb kDefault8[] = {{0, 0, 0},   {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                             {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
constexpr Rgb kDefault16[] = {{0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
                              {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {128, 128, 128},
                              {192, 192, 192}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
                              {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255}};

constexpr int kHeaderPalette = 16;  // offset of the 16 header colours
constexpr uint32_t kHeaderPaletteEntries = 16;

template <size_t N>
void PutDefault(RGBQUAD* colours, const Rgb (&table)[N]) {
  for (size_t i = 0; i < N; ++i) colours[i] = RGBQUAD{table[i].blue, table[i].green, table[i].red, 0};
}

void PutDefaultFor(RGBQUAD* colours, int totalBits) {
  switch (totalBits) {
    case 1: PutDefault(colours, kDefault2); break;
    case 2: PutDefault(colours, kDefault4); break;
    case 3: PutDefault(colours, kDefault8); break;
    default: PutDefault(colours, kDefault16); break;
  }
}

// Red, green, blue triples into blue, green, red, 0 entries.
void PutTriples(RGBQUAD* colours, const uint8_t* triples, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    colours[i] = RGBQUAD{triples[3 * i + 2], triples[3 * i + 1], triples[3 * i], 0};
}

}  // namespace

int16_t BuildPcxPalette(PcxContext* context, GlobalBlock* inverseMap) {
  BITMAPINFOHEADER& bih = context->info->bmiHeader;
  RGBQUAD* colours = context->info->bmiColors;
  const int version = context->version;

  // 24-bit images of every version are drawn in their colours: the version
  // only says whether a 16-colour palette is in the header.
  if (context->totalBits == 24) {
    if (context->reduce) {
      bih.biClrUsed = 256;
      return BuildReducedPalette(context, colours, inverseMap);
    }
    // No colour table, as 24-bit BMP files carry none: some readers take
    // a table in a 24-bit DIB for its first pixels.
    bih.biBitCount = 24;
    bih.biClrUsed = 0;
    return RASTER_OK;
  }
  if (version == 3 || ((version == 2 || version == 5) && context->totalBits == 1)) {
    PutDefaultFor(colours, context->totalBits);
  } else if (version == 5 && context->tailPalette[0] == kPcxTailMarker) {
    PutTriples(colours, context->tailPalette + 1, 256);
  } else if (context->bitsPerPlane == 1 && context->planes == 3) {
    bih.biClrUsed = 8;
    PutDefault(colours, kDefault8);
  } else {
    // Only 16 colours are in the header; any further entries stay black.
    const uint32_t count = bih.biClrUsed < kHeaderPaletteEntries ? bih.biClrUsed : kHeaderPaletteEntries;
    PutTriples(colours, context->header + kHeaderPalette, count);
  }
  return RASTER_OK;
}
