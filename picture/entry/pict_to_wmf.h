// The PICT-to-metafile conversion behind Export and ZRNImportFilter.
#pragma once

#include <stdint.h>

struct FilterOptions;

// Converts the PICT picture of `source` into a Windows metafile on
// `destination`; both are specs as ZRNSavePICT takes them. 0 or a converter
// result code.
int16_t ConvertPictToWmf(const void* source, const void* destination, FilterOptions* options);
