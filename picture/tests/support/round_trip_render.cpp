/*
 * Takes each source through both converters and has LibreOffice draw the three stages. Convert
 * picks the entry point by direction, and ConvertBothWaysAndRender feeds the first output back in
 * as the second input. A failed write or conversion records a test failure and ends the run with
 * an empty result.
 */
#include "picture/tests/support/round_trip_render.h"

#include <gtest/gtest.h>

#include "picture/entry/entry_points.h"
#include "testsupport/temp_dir.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/render_compare.h"

namespace testsupport {

namespace {

// One conversion in the direction the source's kind goes; the destination
// must exist beforehand.
bool Convert(const std::string& from, const std::string& to, bool fromMetafile) {
  if (!WriteFileBytes(to, {})) return false;
  const int16_t code = fromMetafile ? ZRNSavePICT(from.c_str(), to.c_str(), nullptr)
                                    : ZRNImportFilter(from.c_str(), to.c_str(), nullptr);
  return code == 0;
}

}  // namespace

std::vector<RoundTripDrawings> ConvertBothWaysAndRender(const std::vector<RoundTripSource>& sources,
                                                        const std::string& dir) {
  std::vector<std::string> originals, outputs, backs;
  {
    // This scope ends before LibreOffice starts, so its temporary files neither land in the
    // private directory nor upset the emptiness check.
    PrivateTmpdir tmp;
    for (const RoundTripSource& s : sources) {
      const char* own = s.metafile ? ".wmf" : ".pict";
      const char* other = s.metafile ? ".pict" : ".wmf";
      // A metafile "a" gives a.wmf, a.pict and back-a.wmf. Names must differ between sources even
      // when their kinds do, since a PICT "a" would use the same first two files.
      originals.push_back(dir + "/" + s.name + own);
      outputs.push_back(dir + "/" + s.name + other);
      backs.push_back(dir + "/back-" + s.name + own);
      if (!WriteFileBytes(originals.back(), s.bytes())) {
        ADD_FAILURE() << s.name << ": cannot write the source";
        return {};
      }
      if (!Convert(originals.back(), outputs.back(), s.metafile)) {
        ADD_FAILURE() << s.name << ": the conversion failed";
        return {};
      }
      if (!Convert(outputs.back(), backs.back(), !s.metafile)) {
        ADD_FAILURE() << s.name << ": the conversion back failed";
        return {};
      }
    }
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{}) << "temporary files left behind";
  }
  // A source and its conversion share a stem and would both become name.png, so each set has its
  // own output directory.
  RenderWithLibreOffice(originals, dir + "/sources", dir + "/profile");
  RenderWithLibreOffice(outputs, dir + "/ours", dir + "/profile");
  RenderWithLibreOffice(backs, dir + "/back", dir + "/profile");
  std::vector<RoundTripDrawings> drawings;
  // These paths are worked out from the names, in the order of sources.
  for (const RoundTripSource& s : sources) {
    drawings.push_back({dir + "/sources/" + s.name + ".png", dir + "/ours/" + s.name + ".png",
                        dir + "/back/back-" + s.name + ".png"});
  }
  return drawings;
}

}  // namespace testsupport
