// texttrans's format descriptor: tabular text, both directions.
#include "hostif/descriptor.h"
#include "module/resource_table.h"

namespace {
constexpr char kDescriptor[] =
    "\x02\x00"  // descriptorVersion 2
    "\x60"      // kindBits: DESC_KIND_TABLE
    "\x03"      // directions: DESC_DIR_IMPORT | DESC_DIR_EXPORT
    "\x04\x00"  // descriptorFlags: 4, the host's meaning
    "Texte ASCII (*.txt)\0"
    "\x01\x00"  // extensionCount
    "TXT\0"
    "\x00\x00"           // signatureLength: none
    "\x00\x00\x00\x00";  // signatureOffset
static_assert(sizeof(kDescriptor) - 1 == 38);

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, kDescriptor),
};
}  // namespace

MODULE_RESOURCES(kResources)
