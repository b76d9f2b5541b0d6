// Pictures converted one way and back again, then drawn by LibreOffice: the
// scaffold of the render tests that compare a source with both of our
// conversions of it.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct RoundTripSource {
  std::string name;
  std::function<std::vector<uint8_t>()> bytes;
  bool metafile;  // a metafile (converted to PICT and back), else a PICT picture
};

// The PNG drawings of one source: the source's own, our conversion's and
// the conversion back's.
struct RoundTripDrawings {
  std::string source, ours, back;
};

// Writes each source into `dir`, converts it and converts the result back
// (with a private TMPDIR that must be left empty), then has LibreOffice draw
// the three sets, one run a set since it starts slowly. The drawings' paths,
// a source's at the same index; empty after a failure, which is reported.
std::vector<RoundTripDrawings> ConvertBothWaysAndRender(const std::vector<RoundTripSource>& sources,
                                                        const std::string& dir);

}  // namespace testsupport
