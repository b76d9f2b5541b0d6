// ImportPcx: the PCX run in its steps, each ended early by a failure or by
// the host's answer to a progress step. What the run holds is owned here,
// so every exit releases it.
#include "raster/pcx/pcx_reader.h"

int16_t ImportPcx(FilterContextHeader* common) {
  auto* context = reinterpret_cast<PcxContext*>(common);
  if (CallProgress(common, 1) != 0) return RASTER_ERR_CANCELLED;

  OFSTRUCT openInfo;
  SourceFile file;
  file.Adopt(OpenFile(common->source->path, &openInfo, OF_READ));
  if (!file.open()) return RASTER_ERR_FORMAT;
  context->file = file.handle();
  context->readPos = static_cast<uint16_t>(kPcxReadBufferSize);
  context->bytesLeft = 0;
  if (CallProgress(common, 2) != 0) return RASTER_ERR_CANCELLED;

  GlobalBlock info;
  if (!info.Allocate(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD)) || !info.Lock()) return RASTER_ERR_NO_MEMORY;
  context->info = info.as<BITMAPINFO>();
  if (int16_t code = ReadPcxHeader(context)) return code;
  if (CallProgress(common, 3) != 0) return RASTER_ERR_CANCELLED;

  const DWORD infoBytes = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * context->info->bmiHeader.biClrUsed;
  context->info = nullptr;
  if (!info.Resize(infoBytes) || !info.Lock()) return RASTER_ERR_NO_MEMORY;
  context->info = info.as<BITMAPINFO>();

  GlobalBlock inverseMap;
  if (int16_t code = BuildPcxPalette(context, &inverseMap)) return code;
  if (CallProgress(common, 4) != 0) return RASTER_ERR_CANCELLED;

  HMETAFILE made = nullptr;
  const int16_t built = BuildPcxMetafile(context, &made);
  OwnedMetafile metafile(made);
  if (built != RASTER_OK) return built;
  if (CallProgress(common, 100) != 0) return RASTER_ERR_CANCELLED;

  PictureResult* picture = common->picture;
  picture->unitsPerInch = static_cast<int16_t>(context->resolution);
  if (picture->unitsPerInch == 0) picture->unitsPerInch = ScreenUnitsPerInch();
  picture->metafile = metafile.Release();
  return RASTER_OK;
}
