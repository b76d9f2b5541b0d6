// INTERIM: the PICT reader and the metafile writer do not exist yet, so
// every PICT-to-metafile conversion is refused as an unrecognised picture.
// The PICT reader's conversion driver replaces this file.
#include "picture/pict_to_wmf.h"

#include "hostif/converter_codes.h"

int16_t ConvertPictToWmf(const void*, const void*, FilterOptions*) { return ERR_BAD_FORMAT; }
