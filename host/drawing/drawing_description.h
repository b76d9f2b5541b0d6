// The plain-text drawing description that filterhost exports from: a
// picture line, then one object per line with its bounds and attributes.
// Written by a person or a test; every error names its line.
#pragma once

#include <functional>
#include <string>

#include "host/drawing/description_lines.h"
#include "host/drawing/drawing_records.h"

namespace drawhost {

// Parses the text; false with *error ("line N: why") on the first fault.
// Images named by file= are read relative to `baseDir`.
bool ParseDrawingDescription(const std::string& text, const std::string& baseDir, Drawing* drawing,
                             std::string* error);

// The same read a line at a time: the picture line's bounds land in
// *picture (its objects stay empty) and each object goes to `each` as soon
// as its line is read; `each` returning false stops the reading (false,
// *error untouched). A file that cannot be read ends the reading too
// (false, *error untouched, lines.failed()).
bool ReadDrawingDescription(DescriptionLines& lines, const std::string& baseDir, Drawing* picture,
                            const std::function<bool(DrawingObject&)>& each, std::string* error);

}  // namespace drawhost
