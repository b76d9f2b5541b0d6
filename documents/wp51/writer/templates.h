// Codes the writer puts as they are: date, time, page number, column break,
// the first-line indent's font change and the tab.
#pragma once

#include <stdint.h>

extern const uint8_t kWpDateTemplate[72];
extern const uint8_t kWpTimeTemplate[72];
extern const uint8_t kWpPageNumberTemplate[10];
extern const uint8_t kWpColumnBreakTemplate[38];
extern const uint8_t kWpIndentFontTemplate[39];
// Where the indent's font group names its place in the font list.
inline constexpr int32_t kWpIndentFontListAt = 4 + 25;
extern const uint8_t kWpTabCode[9];
// RGB of the host's colours DOC_COLOR_WHITE to DOC_COLOR_YELLOW.
extern const uint8_t kWpColorTable[8][3];
