// The steps of one drawing export and the selector dispatch around them.
#pragma once

#include <stdint.h>

#include "hostif/drawing_blocks.h"
#include "kernel/kernel.h"

int32_t DispatchSelector(DrawingExportBlock* block);
int16_t BeginExport(DrawingExportBlock* block);
int16_t ExportObject(DrawingExportBlock* block);
int16_t EndExport(DrawingExportBlock* block);

// The module's instance handle, kept by the library entry.
extern HINSTANCE gModuleInstance;
