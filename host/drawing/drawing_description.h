// The plain-text drawing description that filterhost exports from: a
// picture line, then one object per line with its bounds and attributes.
// Written by a person or a test; every error names its line.
#pragma once

#include <string>

#include "host/drawing/drawing_records.h"

namespace drawhost {

// Parses the text; false with *error ("line N: why") on the first fault.
// Images named by file= are read relative to `baseDir`.
bool ParseDrawingDescription(const std::string& text, const std::string& baseDir, Drawing* drawing,
                             std::string* error);

}  // namespace drawhost
