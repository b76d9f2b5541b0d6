// bmpimport's format descriptor: raster images, import only, recognised by
// "BM" at offset 0.
#include "hostif/descriptor.h"
#include "module/resource_table.h"

namespace {
constexpr char kDescriptor[] =
    "\x02\x00"  // descriptorVersion 2
    "\x02"      // kindBits: DESC_KIND_RASTER
    "\x01"      // directions: DESC_DIR_IMPORT
    "\x00\x00"  // descriptorFlags
    "DIB-bitmap datieb (*.dib,*.bmp,*.rle)\0"
    "\x03\x00"  // extensionCount
    "DIB\0"
    "BMP\0"
    "RLE\0"
    "\x02\x00"          // signatureLength
    "\x00\x00\x00\x00"  // signatureOffset
    "BM";               // signature 42 4D
static_assert(sizeof(kDescriptor) - 1 == 66);

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, kDescriptor),
};
}  // namespace

MODULE_RESOURCES(kResources)
