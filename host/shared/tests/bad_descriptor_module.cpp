// A translator whose descriptor is cut off inside its description.
#include "hostif/descriptor.h"
#include "module/resource_table.h"

namespace {
const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, "\x02\x00\x08\x03\x00\x00" "Cut"),
};
}  // namespace

MODULE_RESOURCES(kResources)
