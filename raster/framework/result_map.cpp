// The host's result code for each of the filters' internal codes.
#include "raster/framework/raster_framework.h"

namespace {

struct ResultRow {
  int16_t internal;
  int16_t host;
};

// Shared by both filters; several rows name codes neither reader produces.
constexpr ResultRow kResultMap[] = {
    {RASTER_ERR_FORMAT, GFX_ERR_FILE},
    {RASTER_ERR_READ, GFX_ERR_FILE},
    {5307, 354},
    {RASTER_ERR_CANCELLED, GFX_ERR_CANCELLED},
    {5355, GFX_ERR_CANCELLED},
    {RASTER_ERR_NO_MEMORY, GFX_ERR_MEMORY},
    {RASTER_ERR_DRAW, GFX_ERR_MEMORY},
    {RASTER_ERR_LOCK, GFX_ERR_MEMORY},
    {5317, 321},
    {5341, 352},
    {5381, 999},
    {5382, 311},
};

}  // namespace

int16_t MapFilterResult(int16_t code) {
  if (code == RASTER_OK) return GFX_OK;
  for (const ResultRow& row : kResultMap)
    if (row.internal == code) return row.host;
  // A failure the map does not know is still a failure for the host.
  return GFX_ERR_FILE;
}
