// Runs drawings through this build's Export, as the host does, into files
// in a test's own directory, and walks what was written.
#pragma once

#include <string>
#include <vector>

#include "cgm/tests/support/cgm_walker.h"
#include "host/drawing/drawing_records.h"

namespace cgmtest {

using drawhost::Drawing;
using drawhost::DrawingObject;

// A picture of the given size (top-left at 0, 0) holding the objects.
Drawing MakeDrawing(double width, double height, std::vector<DrawingObject> objects = {});
DrawingObject MakeObject(int32_t objectClass, double left, double top, double right, double bottom,
                         drawhost::Bytes data = {}, bool hasData = true);
void AddAttribute(DrawingObject* object, int32_t type, drawhost::Bytes record);

struct ExportResult {
  drawhost::DrawingRun run;
  std::vector<uint8_t> bytes;
  CgmWalk walk;
};

// Exports the drawing to `path` and walks the file.
ExportResult ExportDrawing(const Drawing& drawing, const std::string& path);

// The elements written for the objects: everything after the header's
// last element (the AUXILIARY COLOUR that closes it) and before END PICTURE.
std::vector<CgmElement> BodyElements(const CgmWalk& walk);
// Where those elements start among the walk's.
size_t BodyStart(const CgmWalk& walk);
// Class and identifier pairs of elements, for comparing sequences.
std::vector<std::pair<int, int>> Codes(const std::vector<CgmElement>& elements);

}  // namespace cgmtest
