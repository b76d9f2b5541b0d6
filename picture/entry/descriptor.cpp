// wmffilter's format descriptor: pictures, both directions, Windows metafiles.
#include "hostif/descriptor.h"
#include "module/resource_table.h"

namespace {
constexpr char kDescriptor[] =
    "\x02\x00"  // descriptorVersion 2
    "\x08"      // kindBits: DESC_KIND_PICTURE
    "\x03"      // directions: DESC_DIR_IMPORT | DESC_DIR_EXPORT
    "\x00\x00"  // descriptorFlags
    "WMF-Filter f\xFC" "r Win32 (*.wmf)\0"
    "\x01\x00"  // extensionCount
    "WMF\0"
    "\x00\x00"           // signatureLength: none
    "\x00\x00\x00\x00";  // signatureOffset
static_assert(sizeof(kDescriptor) - 1 == 47);

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, kDescriptor),
};
}  // namespace

MODULE_RESOURCES(kResources)
