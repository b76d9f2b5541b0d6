// The pixel data recorded into a memory metafile as it lies in the file:
// uncompressed data in bands of at most 1.5 MB drawn from the bottom up,
// run-length data in one piece.
#include <algorithm>

#include "raster/bmp/bmp_reader.h"
#include "raster/framework/raster_resources.h"

namespace {

// The band buffer and the lines it holds; no buffer for a picture of no
// lines or when memory is short even for one line.
bool AllocateBand(const BITMAPINFOHEADER& bih, uint32_t stride, GlobalBlock* band, int32_t* bandHeight) {
  if (bih.biHeight <= 0) return false;
  if (bih.biCompression != BI_RGB) {
    *bandHeight = bih.biHeight;
    return band->Allocate(bih.biSizeImage);
  }
  int32_t lines = bih.biHeight;
  if (static_cast<uint64_t>(stride) * static_cast<uint32_t>(lines) > kBmpMaxBandBytes)
    lines = std::max<int32_t>(static_cast<int32_t>(kBmpMaxBandBytes / stride), 1);
  // Halved while memory is short, down to one line.
  for (; lines > 0; lines /= 2) {
    if (band->Allocate(static_cast<DWORD>(static_cast<uint64_t>(stride) * static_cast<uint32_t>(lines)))) {
      *bandHeight = lines;
      return true;
    }
  }
  return false;
}

int16_t ReadProgressStep(uint32_t bytesRead, uint32_t dataSize) {
  if (dataSize == 0) return 99;
  return static_cast<int16_t>(std::min<uint64_t>(static_cast<uint64_t>(bytesRead) * 90 / dataSize + 7, 99));
}

}  // namespace

int32_t ReadInChunks(HFILE file, uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const uint32_t piece = std::min(count - done, kBmpChunkBytes);
    const UINT got = _lread(file, buffer + done, piece);
    if (got == static_cast<UINT>(-1)) return -1;
    done += got;
    if (got < piece) break;
  }
  return static_cast<int32_t>(done);
}

int16_t BuildBmpMetafile(BmpContext* context, HMETAFILE* metafile) {
  *metafile = nullptr;
  CallProgress(&context->common, 6);  // its answer does not stop the run

  MetafileRecorder recorder;
  if (!recorder.Create()) return RASTER_ERR_NO_MEMORY;

  BITMAPINFOHEADER& bih = context->info->bmiHeader;
  const int32_t width = bih.biWidth;
  const int32_t pictureHeight = bih.biHeight;
  const uint32_t stride = DibStride(bih.biBitCount, width);
  GlobalBlock band;
  int32_t bandHeight = 0;
  if (!AllocateBand(bih, stride, &band, &bandHeight)) return RASTER_ERR_NO_MEMORY;
  if (!band.Lock()) return RASTER_ERR_LOCK;
  if (CallProgress(&context->common, 7) != 0) return RASTER_ERR_CANCELLED;

  if (context->bfOffBits != 0) _llseek(context->file, static_cast<LONG>(context->bfOffBits), 0);
  SetStretchBltMode(recorder.dc(), bih.biBitCount == 1 ? BLACKONWHITE : COLORONCOLOR);

  uint32_t bytesRead = 0;
  int32_t y = pictureHeight - bandHeight;
  for (int32_t linesLeft = pictureHeight; linesLeft > 0;) {
    const int32_t lines = std::min(linesLeft, bandHeight);
    if (bih.biCompression == BI_RGB) {
      bih.biHeight = lines;
      bih.biSizeImage = stride * static_cast<uint32_t>(lines);
    }
    // Pixel data the file lacks draws as what the buffer held before.
    const int32_t got = ReadInChunks(context->file, band.data(), bih.biSizeImage);
    if (got > 0) bytesRead += static_cast<uint32_t>(got);
    if (CallProgress(&context->common, ReadProgressStep(bytesRead, context->dataSize)) != 0)
      return RASTER_ERR_CANCELLED;
    if (StretchDIBits(recorder.dc(), 0, y, width, lines, 0, 0, width, lines, band.data(), context->info,
                      DIB_RGB_COLORS, SRCCOPY) == 0)
      return RASTER_ERR_DRAW;
    y = y < bandHeight ? 0 : y - lines;
    linesLeft -= lines;
  }

  *metafile = recorder.Close();
  if (*metafile == nullptr) return RASTER_ERR_DRAW;
  return CallProgress(&context->common, 99) != 0 ? RASTER_ERR_CANCELLED : RASTER_OK;
}
