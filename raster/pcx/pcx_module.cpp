// pcximport's exports: the host's Import over the framework with the PCX
// reader, and the library entry.
#include "raster/framework/raster_module.h"
#include "raster/pcx/pcx_reader.h"

namespace {
const RasterFilter kPcxFilter = {
    "ZSoft\xAE Paintbrush files (*.pcx)",
    kRasterNoticeText,
    sizeof(PcxContext),
    false,
    RASTER_ERR_NO_MEMORY,
    ImportPcx,
};
}  // namespace

RASTER_EXPORT int32_t Import(GraphicsImportBlock* block) { return ImportRaster(block, kPcxFilter); }

RASTER_EXPORT BOOL DllMain(HINSTANCE instance, DWORD, void*) {
  gRasterInstance = instance;
  return TRUE;
}
