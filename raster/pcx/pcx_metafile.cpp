// The decoded picture recorded into a memory metafile: lines decoded into a
// bottom-up band buffer, one StretchDIBits per band.
#include <string.h>

#include <algorithm>

#include "raster/pcx/pcx_reader.h"

namespace {

// How the picture's lines are laid out and cut into bands.
struct BandPlan {
  bool direct;           // one plane whose bits are the DIB's
  int32_t pictureHeight;
  int32_t bandHeight;
  uint32_t lineBytes;    // one encoded line, all planes
  uint32_t packedBytes;  // plane bytes per line packed into nibbles
};

BandPlan PlanBands(PcxContext* context) {
  const BITMAPINFOHEADER& bih = context->info->bmiHeader;
  context->dibLineBytes = DibStride(bih.biBitCount, context->width);
  // The band holds lines as wide as the decoded pixels: a reduced 24-bit
  // image shrinks to its DIB lines only once the band is full.
  if (context->totalBits == 24 || context->totalBits == 8)
    context->bandLineBytes = DibStride(static_cast<uint32_t>(context->totalBits), context->width);
  else
    context->bandLineBytes = context->dibLineBytes;

  BandPlan plan;
  plan.direct = context->planes == 1 && context->bitsPerPlane == bih.biBitCount;
  plan.pictureHeight = bih.biHeight;
  plan.bandHeight = plan.pictureHeight;
  if (context->planes < plan.bandHeight) plan.bandHeight -= plan.bandHeight % context->planes;
  plan.lineBytes = static_cast<uint32_t>(context->planes) * static_cast<uint32_t>(context->bytesPerLine);
  plan.packedBytes = (context->dibLineBytes + bih.biBitCount - 1) / bih.biBitCount;
  return plan;
}

// Lines done before the current one, as the host's percentage.
class LineProgress {
 public:
  explicit LineProgress(int32_t height) : height_(height) {}
  // The host's answer, when a step was due.
  int16_t Before(PcxContext* context, int32_t linesDone) {
    const int32_t p = static_cast<int32_t>(static_cast<int64_t>(linesDone) * 99 / height_);
    if (p <= last_) return 0;
    last_ = p;
    return CallProgress(&context->common, static_cast<int16_t>(std::min(p, 99) + 1));
  }

 private:
  int32_t height_;
  int32_t last_ = 4;
};

// Blue, green, red triples from the three 8-bit planes of a decoded line.
void InterleaveColourPlanes(const PcxContext* context, const uint8_t* line, uint8_t* slot) {
  const uint32_t stride = static_cast<uint32_t>(context->bytesPerLine);
  const int32_t width = context->width;  // byte stores may alias the context
  for (int32_t x = 0; x < width; ++x) {
    slot[3 * x] = line[2 * stride + x];
    slot[3 * x + 1] = line[stride + x];
    slot[3 * x + 2] = line[x];
  }
}

}  // namespace

int16_t BuildPcxMetafile(PcxContext* context, HMETAFILE* metafile) {
  *metafile = nullptr;
  const BandPlan plan = PlanBands(context);
  BITMAPINFOHEADER& bih = context->info->bmiHeader;

  MetafileRecorder recorder;
  if (!recorder.Create()) return RASTER_ERR_NO_MEMORY;

  // The band, 4 spare bytes, and a scratch line for every line that does
  // not decode straight into its slot.
  const uint64_t bandBytes = static_cast<uint64_t>(plan.bandHeight) * context->bandLineBytes + 4;
  if (bandBytes + plan.lineBytes > UINT32_MAX) return RASTER_ERR_NO_MEMORY;
  GlobalBlock band;
  if (!band.Allocate(static_cast<DWORD>(bandBytes + plan.lineBytes))) return RASTER_ERR_NO_MEMORY;
  if (!band.Lock()) return RASTER_ERR_LOCK;
  uint8_t* scratch = band.data() + bandBytes;

  if (CallProgress(&context->common, 5) != 0) return RASTER_ERR_CANCELLED;
  SetStretchBltMode(recorder.dc(), bih.biBitCount == 1 ? BLACKONWHITE : COLORONCOLOR);

  LineProgress progress(plan.pictureHeight);
  int32_t y = 0;
  while (y < plan.pictureHeight) {
    const int32_t lines = std::min(plan.bandHeight, plan.pictureHeight - y);
    for (int32_t k = 0; k < lines; ++k) {
      uint8_t* slot = band.data() + static_cast<size_t>(lines - k - 1) * context->bandLineBytes;
      if (context->totalBits == 24) {
        DecodePcxLine(context, scratch);
        InterleaveColourPlanes(context, scratch, slot);
      } else if (plan.direct && plan.lineBytes <= context->bandLineBytes) {
        DecodePcxLine(context, slot);
      } else if (plan.direct) {
        // Padding past the DIB line stays out of the band.
        DecodePcxLine(context, scratch);
        memcpy(slot, scratch, context->bandLineBytes);
      } else {
        DecodePcxLine(context, scratch);
        if (int16_t code = PackPlanesToNibbles(context, scratch, slot, plan.packedBytes)) return code;
      }
      if (progress.Before(context, y + k) != 0) return RASTER_ERR_CANCELLED;
    }
    if (context->reduce) ApplyColourMap(context, band.data(), lines);

    bih.biWidth = context->width;
    bih.biHeight = lines;
    bih.biSizeImage = static_cast<DWORD>(lines) * context->dibLineBytes;
    if (StretchDIBits(recorder.dc(), 0, y, context->width, lines, 0, 0, context->width, lines, band.data(),
                      context->info, DIB_RGB_COLORS, SRCCOPY) == 0)
      return RASTER_ERR_DRAW;
    y += lines;
  }

  context->common.picture->left = 0;
  context->common.picture->top = 0;
  context->common.picture->right = context->width;
  context->common.picture->bottom = y;
  *metafile = recorder.Close();
  return *metafile != nullptr ? RASTER_OK : RASTER_ERR_DRAW;
}
