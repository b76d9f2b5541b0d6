// Reduction of a 24-bit image to 235 colours for palette screens: a
// histogram of 15-bit colour bins, the most frequent bins as the palette,
// and a map from every occurring bin to its nearest palette entry.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "raster/pcx/pcx_reader.h"
#include "user/user.h"

namespace {

constexpr uint32_t kMaxCandidates = 8192;

struct Candidate {
  uint16_t bin;
  uint32_t count;
};

// Most frequent first; equal counts keep bin order.
bool CompareBinCounts(const Candidate& a, const Candidate& b) { return a.count > b.count; }

int16_t OutOfMemory(const char* text) {
  MessageBoxA(nullptr, text, nullptr, MB_OK);
  return RASTER_ERR_NO_MEMORY;
}

// Counts every pixel's bin over the whole image, then rewinds the decoder.
bool CountColours(PcxContext* context, uint32_t* histogram, uint8_t* line) {
  if (!RewindPcxData(context)) return false;
  const uint32_t stride = static_cast<uint32_t>(context->bytesPerLine);
  // In locals: the counters' stores could otherwise alias the context.
  const int32_t width = context->width;
  for (int32_t y = 0; y < context->headerHeight; ++y) {
    DecodePcxLine(context, line);
    for (int32_t x = 0; x < width; ++x) {
      const uint16_t bin = ColourBin(line[x], line[stride + x], line[2 * stride + x]);
      // Counters stop at their top: a frequent colour never counts as rare.
      if (histogram[bin] != UINT32_MAX) ++histogram[bin];
    }
  }
  return RewindPcxData(context);
}

// The palette's bins, most frequent first: every bin above the threshold
// (at most 8192, in bin order), then, while entries remain, the most
// frequent of the others, so an image of rare colours still gets them.
// Entries past the image's colours stay bin 0, black. `candidates` has
// room for every bin.
void ChoosePaletteBins(const uint32_t* histogram, uint32_t threshold, Candidate* candidates, uint16_t* entries) {
  uint32_t count = 0;
  for (uint32_t bin = 0; bin < kColourBins && count < kMaxCandidates; ++bin)
    if (histogram[bin] > threshold) candidates[count++] = Candidate{static_cast<uint16_t>(bin), histogram[bin]};
  std::stable_sort(candidates, candidates + count, CompareBinCounts);
  if (count < static_cast<uint32_t>(kReducedColours)) {
    uint32_t rest = count;
    for (uint32_t bin = 0; bin < kColourBins; ++bin)
      if (histogram[bin] != 0 && histogram[bin] <= threshold)
        candidates[rest++] = Candidate{static_cast<uint16_t>(bin), histogram[bin]};
    const uint32_t wanted = std::min<uint32_t>(rest, kReducedColours);
    std::partial_sort(candidates + count, candidates + wanted, candidates + rest,
                      [](const Candidate& a, const Candidate& b) {
                        return a.count != b.count ? a.count > b.count : a.bin < b.bin;
                      });
    count = wanted;
  }
  for (int i = 0; i < kReducedColours; ++i)
    entries[i] = static_cast<uint32_t>(i) < count ? candidates[i].bin : uint16_t{0};
}

}  // namespace

int ColourDistance(uint16_t first, uint16_t second) {
  return abs(((first >> 10) & 31) - ((second >> 10) & 31)) + abs(((first >> 5) & 31) - ((second >> 5) & 31)) +
         abs((first & 31) - (second & 31));
}

int NearestPaletteEntry(const uint16_t* entries, uint16_t bin) {
  int best = 0;
  int bestDistance = 32000;
  for (int i = 0; i < kReducedColours; ++i) {
    const int distance = ColourDistance(entries[i], bin);
    if (distance < bestDistance) {
      // Nothing later is strictly nearer than the bin's own colour.
      if (distance == 0) return i;
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

int16_t BuildReducedPalette(PcxContext* context, RGBQUAD* colours, GlobalBlock* inverseMap) {
  const uint32_t pixels = static_cast<uint32_t>(context->width) * static_cast<uint32_t>(context->headerHeight);
  const uint32_t threshold = std::max<uint32_t>(pixels / 10000, 5);

  GlobalBlock histogramBlock, lineBlock;
  if (!histogramBlock.Allocate(kColourBins * sizeof(uint32_t)) || !histogramBlock.Lock())
    return OutOfMemory("Not enough memory for histo");
  if (!lineBlock.Allocate(static_cast<DWORD>(context->planes * context->bytesPerLine)) || !lineBlock.Lock())
    return OutOfMemory("Not enough memory for line buffer");
  if (!inverseMap->Allocate(kColourBins) || !inverseMap->Lock()) return OutOfMemory("Not enough memory for color map");
  context->inverseMap = inverseMap->data();

  auto* histogram = histogramBlock.as<uint32_t>();
  if (!CountColours(context, histogram, lineBlock.data())) return RASTER_ERR_READ;

  GlobalBlock candidateBlock;
  if (!candidateBlock.Allocate(kColourBins * sizeof(Candidate)) || !candidateBlock.Lock())
    return OutOfMemory("out of memory for histogram");
  uint16_t entries[kReducedColours];
  ChoosePaletteBins(histogram, threshold, candidateBlock.as<Candidate>(), entries);

  for (int i = 0; i < kReducedColours; ++i) {
    const uint16_t bin = entries[i];
    colours[i] = RGBQUAD{static_cast<BYTE>((bin & 31) << 3), static_cast<BYTE>(((bin >> 5) & 31) << 3),
                         static_cast<BYTE>(((bin >> 10) & 31) << 3), 0};
  }
  for (uint32_t bin = 0; bin < kColourBins; ++bin)
    if (histogram[bin] != 0)
      context->inverseMap[bin] = static_cast<uint8_t>(NearestPaletteEntry(entries, static_cast<uint16_t>(bin)));
  return RASTER_OK;
}

void MapLineToPalette(const PcxContext* context, const uint8_t* source, uint8_t* destination) {
  // In locals: byte stores may alias the context, which would be read again
  // for every pixel.
  const uint8_t* const map = context->inverseMap;
  const int32_t width = context->width;
  for (int32_t x = 0; x < width; ++x) destination[x] = map[ColourBin(source[3 * x + 2], source[3 * x + 1], source[3 * x])];
}

void ApplyColourMap(const PcxContext* context, uint8_t* band, int32_t lines) {
  // Lines shrink in place: each index line starts no later than its source.
  for (int32_t i = 0; i < lines; ++i)
    MapLineToPalette(context, band + static_cast<size_t>(i) * context->bandLineBytes,
                     band + static_cast<size_t>(i) * context->dibLineBytes);
}
