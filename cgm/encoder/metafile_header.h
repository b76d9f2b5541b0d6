// The fixed opening of every metafile this filter writes, up to the start
// of the picture body, and its closing.
#pragma once

#include <stdint.h>

#include "cgm/encoder/export_context.h"

// The writing software, as the METAFILE DESCRIPTION names it: 30 characters.
inline constexpr char kMetafileDescription[] = "Varnok Software Filter/GDI 1.0";
static_assert(sizeof kMetafileDescription - 1 == 30);

// Needs the locked directory and font table; stops at the first failure.
int16_t WriteMetafileHeader(ExportContext& context, const char* name);
int16_t WriteMetafileTrailer(ExportContext& context);
