// texttrans's resources: its format descriptor (tabular text, both
// directions) and the texts it writes and shows.
#include "hostif/descriptor.h"
#include "module/resource_table.h"
#include "tabtext/run_state.h"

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
    RESOURCE_STRING(IDS_VERSION_TEXT, LANG_EN_US, " Vers 1.0"),
    RESOURCE_STRING(IDS_TRUE_TEXT, LANG_EN_US, "VRAI"),
    RESOURCE_STRING(IDS_FALSE_TEXT, LANG_EN_US, "FAUX"),
};
}  // namespace

MODULE_RESOURCES(kResources)
