// What each raster filter module exports: Import and DllMain, stdcall and
// visible; everything else in the module stays hidden.
#pragma once

#include "raster/framework/raster_framework.h"

#define RASTER_EXPORT extern "C" __attribute__((visibility("default"), stdcall))

// The module's instance, stored by DllMain (nothing reads it).
extern HINSTANCE gRasterInstance;

// The filters' notice line in the progress record.
inline constexpr char kRasterNoticeText[] = "Quendral raster import filter. Copyright (C) its makers. All rights reserved.";

RASTER_EXPORT int32_t Import(GraphicsImportBlock* block);
RASTER_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved);
