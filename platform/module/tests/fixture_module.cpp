// A module with a small table of every kind of entry the resource calls meet.
#include "module/resource_table.h"

namespace {
constexpr char kSevenBytes[] = "\x07\x00seven\x00";
constexpr unsigned char kBitmapBytes[] = {0x42, 0x4D, 0x00, 0x01};
// No terminator inside the entry: LoadStringA must stop at the entry's end.
constexpr char kUnterminated[] = {'a', 'b', 'c'};

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, MAKEINTRESOURCEA(7), LANG_EN_US, kSevenBytes),
    RESOURCE_FROM_LITERAL(RT_RCDATA, "ZephDesc", LANG_EN_US, "named\xFC"),
    RESOURCE_FROM_ARRAY(RT_BITMAP, MAKEINTRESOURCEA(7), LANG_EN_US, kBitmapBytes),
    RESOURCE_FROM_ARRAY("CUSTOM", "Thing", LANG_NEUTRAL, kBitmapBytes),
    RESOURCE_STRING(101, LANG_EN_US, "Hello, world"),
    RESOURCE_STRING(102, LANG_EN_US, ""),
    RESOURCE_FROM_ARRAY(RT_STRING, MAKEINTRESOURCEA(103), LANG_EN_US, kUnterminated),
};
}  // namespace

MODULE_RESOURCES(kResources)

extern "C" __attribute__((visibility("default"))) int FixtureAnswer(void) { return 42; }
