// wp51trans's format descriptor: word-processing documents, both directions,
// recognised by the WordPerfect file id at offset 0.
#include "hostif/descriptor.h"
#include "module/resource_table.h"

namespace {
constexpr char kDescriptor[] =
    "\x02\x00"  // descriptorVersion 2
    "\x01"      // kindBits: DESC_KIND_WORDPROC
    "\x03"      // directions: DESC_DIR_IMPORT | DESC_DIR_EXPORT
    "\x00\x00"  // descriptorFlags
    "WordPerfect 5.1 filter (*.doc)\0"
    "\x01\x00"  // extensionCount
    "DOC\0"
    "\x04\x00"          // signatureLength
    "\x00\x00\x00\x00"  // signatureOffset
    "\xFF" "WPC";       // signature FF 57 50 43
static_assert(sizeof(kDescriptor) - 1 == 53);

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, kDescriptor),
};
}  // namespace

MODULE_RESOURCES(kResources)
