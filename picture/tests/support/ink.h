// How much of a rendering is drawn: a picture converted to nothing renders
// as a blank page, which a comparison of trimmed renderings cannot tell
// from a small drawing.
#pragma once

#include <string>

namespace testsupport {

// The share (0 to 1) of the image's pixels that are not near white, as
// ImageMagick measures it (flattened on white, grey, thresholded at 97%);
// -1 when the image cannot be read.
double InkCoverage(const std::string& image);

}  // namespace testsupport
