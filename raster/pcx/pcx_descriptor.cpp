// pcximport's format descriptor: raster images, import only, recognised by
// the PCX manufacturer byte 0A at offset 0.
#include "hostif/descriptor.h"
#include "module/resource_table.h"

namespace {
constexpr char kDescriptor[] =
    "\x02\x00"  // descriptorVersion 2
    "\x02"      // kindBits: DESC_KIND_RASTER
    "\x01"      // directions: DESC_DIR_IMPORT
    "\x00\x00"  // descriptorFlags
    "ZSoft\xAE" " PCX-Dateiformat Importfilter (*.pcx,*.pcc)\0"
    "\x02\x00"  // extensionCount
    "PCX\0"
    "PCC\0"
    "\x01\x00"          // signatureLength
    "\x00\x00\x00\x00"  // signatureOffset
    "\x0A";             // signature
static_assert(sizeof(kDescriptor) - 1 == 73);

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, kDescriptor),
};
}  // namespace

MODULE_RESOURCES(kResources)
