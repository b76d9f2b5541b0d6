/*
 * Defines the storage behind the header's extern declaration, null until assigned.
 */
#include "raster/framework/raster_module.h"

HINSTANCE gRasterInstance = nullptr;
