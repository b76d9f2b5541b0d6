// cgmexport's format descriptor: drawing objects, export only, binary CGM.
#include "hostif/descriptor.h"
#include "module/resource_table.h"

namespace {
constexpr char kDescriptor[] =
    "\x02\x00"  // descriptorVersion 2
    "\x10"      // kindBits: DESC_KIND_DRAWING
    "\x02"      // directions: DESC_DIR_EXPORT
    "\x00\x00"  // descriptorFlags
    "Computer Graphics Metafile(*.cgm)\0"
    "\x01\x00"  // extensionCount
    "cgm\0"
    "\x00\x00"           // signatureLength: none
    "\x00\x00\x00\x00";  // signatureOffset
static_assert(sizeof(kDescriptor) - 1 == 52);

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, kDescriptor),
};
}  // namespace

MODULE_RESOURCES(kResources)
