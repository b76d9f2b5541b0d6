// word6trans's format descriptor: word-processing documents, both directions.
#include "hostif/descriptor.h"
#include "module/resource_table.h"

namespace {
constexpr char kDescriptor[] =
    "\x02\x00"  // descriptorVersion 2
    "\x01"      // kindBits: DESC_KIND_WORDPROC
    "\x03"      // directions: DESC_DIR_IMPORT | DESC_DIR_EXPORT
    "\x00\x00"  // descriptorFlags
    "Word f\xFC" "r Windows 6.x (*.doc)\0"
    "\x01\x00"  // extensionCount
    "DOC\0"
    "\x00\x00"          // signatureLength: none
    "\x00\x00\x00\x00"  // signatureOffset
    "\x00";             // one more zero byte that belongs to no field
static_assert(sizeof(kDescriptor) - 1 == 48);

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, kDescriptor),
};
}  // namespace

MODULE_RESOURCES(kResources)
