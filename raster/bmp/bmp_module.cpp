// bmpimport's exports: the host's Import over the framework with the BMP
// reader, and the library entry.
#include "raster/bmp/bmp_reader.h"
#include "raster/framework/raster_module.h"

namespace {
const RasterFilter kBmpFilter = {
    "DIB/BMP Bitmap File Format",
    kRasterNoticeText,
    sizeof(BmpContext),
    true,
    RASTER_ERR_LOCK,
    ImportBmp,
};
}  // namespace

RASTER_EXPORT int32_t Import(GraphicsImportBlock* block) { return ImportRaster(block, kBmpFilter); }

RASTER_EXPORT BOOL DllMain(HINSTANCE instance, DWORD, void*) {
  gRasterInstance = instance;
  return TRUE;
}
