// ImportBmp: the BMP run in its steps, each ended early by a failure or by
// the host's answer to a progress step. What the run holds is owned here,
// so every exit releases it.
#include "raster/bmp/bmp_reader.h"
#include "raster/framework/raster_resources.h"

// Loads headers, colour table and pixels in that order through the shared context; picture is
// filled in only once nothing can fail any more.
int16_t ImportBmp(FilterContextHeader* common) {
  auto* context = reinterpret_cast<BmpContext*>(common);

  SourceFile file;
  file.Adopt(_lopen(common->source->path, OF_READ));
  if (!file.open()) return RASTER_ERR_FORMAT;
  context->file = file.handle();
  if (CallProgress(common, 1) != 0) return RASTER_ERR_CANCELLED;

  GlobalBlock info;
  // Room for the fixed header only, as the colour count is unknown until LoadBmpHeaders has run.
  if (!info.Allocate(sizeof(BITMAPINFOHEADER))) return RASTER_ERR_NO_MEMORY;
  if (!info.Lock()) return RASTER_ERR_LOCK;
  context->info = info.as<BITMAPINFO>();
  if (CallProgress(common, 2) != 0) return RASTER_ERR_CANCELLED;
  if (int16_t code = LoadBmpHeaders(context)) return code;
  if (CallProgress(common, 3) != 0) return RASTER_ERR_CANCELLED;

  // Taken now because BuildBmpMetafile overwrites biHeight with each uncompressed band's line
  // count: 1000 lines drawn as 873 and 127 leave 127.
  const int16_t width = static_cast<int16_t>(context->info->bmiHeader.biWidth);
  const int16_t height = static_cast<int16_t>(context->info->bmiHeader.biHeight);
  // With 256 colours this is 40 + 4 * 256 = 1064 bytes.
  const DWORD infoBytes = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * context->info->bmiHeader.biClrUsed;
  // Resizing may move the block, so the old pointer is dropped and fetched again after the new
  // lock.
  context->info = nullptr;
  if (!info.Resize(infoBytes)) return RASTER_ERR_NO_MEMORY;
  if (CallProgress(common, 4) != 0) return RASTER_ERR_CANCELLED;
  if (!info.Lock()) return RASTER_ERR_LOCK;
  context->info = info.as<BITMAPINFO>();
  if (int16_t code = ReadBmpColourTable(context)) return code;
  if (CallProgress(common, 5) != 0) return RASTER_ERR_CANCELLED;

  HMETAFILE made = nullptr;
  const int16_t built = BuildBmpMetafile(context, &made);
  // Owned before the code is checked, since a cancel at the builder's last step returns an error
  // with the metafile already made.
  OwnedMetafile metafile(made);
  if (built != RASTER_OK) return built;
  if (CallProgress(common, 99) != 0) return RASTER_ERR_CANCELLED;

  PictureResult* picture = common->picture;
  picture->left = 0;
  picture->top = 0;
  picture->right = width;
  picture->bottom = height;
  // Pixels per metre to per inch, truncated: 3780 gives 96, 11811 gives 299. Values from 0 to 39
  // give 0 and take the screen's resolution.
  picture->unitsPerInch =
      static_cast<int16_t>(static_cast<int64_t>(context->info->bmiHeader.biXPelsPerMeter) * 254 / 10000);
  if (picture->unitsPerInch == 0) picture->unitsPerInch = ScreenUnitsPerInch();
  picture->metafile = metafile.Release();
  return RASTER_OK;
}
