/*
 * Builds drawings for tests, exports them to a file and picks the drawn elements out of the
 * result. MakeObject and AddAttribute prepare the objects that MakeDrawing gathers; ExportDrawing
 * runs the export, reads the file back and walks it. BodyElements and Codes then reduce that walk
 * to a sequence a test can compare.
 */
#include "cgm/tests/support/export_run.h"

#include <algorithm>

#include "cgm/entry/exports.h"
#include "testsupport/temp_dir.h"

namespace cgmtest {

Drawing MakeDrawing(double width, double height, std::vector<DrawingObject> objects) {
  Drawing drawing;
  drawing.left = drawhost::Fixed(0);
  drawing.top = drawhost::Fixed(0);
  drawing.right = drawhost::Fixed(width);
  drawing.bottom = drawhost::Fixed(height);
  drawing.objects = std::move(objects);
  return drawing;
}

DrawingObject MakeObject(int32_t objectClass, double left, double top, double right, double bottom,
                         drawhost::Bytes data, bool hasData) {
  DrawingObject object;
  object.objectClass = objectClass;
  drawhost::SetBounds(&object, left, top, right, bottom);
  object.data = std::move(data);
  object.hasData = hasData;
  return object;
}

void AddAttribute(DrawingObject* object, int32_t type, drawhost::Bytes record) {
  object->attributes.push_back({type, std::move(record)});
}

ExportResult ExportDrawing(const Drawing& drawing, const std::string& path) {
  ExportResult result;
  std::string why;
  // The text in `why` is not handed on; a test judges the outcome by result.run and the walk.
  drawhost::RunDrawingExport(Export, drawing, path, 0, &result.run, &why);
  result.bytes = testsupport::ReadFileBytes(path);
  result.walk = WalkCgm(result.bytes);
  return result;
}

// Skips BEGIN PICTURE BODY and the four elements after it by count, without checking their codes:
// with the body at index 10 the result is 15. The result is capped at the element count, which is
// also the answer when no body is found.
size_t BodyStart(const CgmWalk& walk) {
  for (size_t i = 0; i < walk.elements.size(); ++i) {
    const CgmElement& e = walk.elements[i];
    // The header's picture body opens with TEXT PRECISION, INTERIOR
    // STYLE, EDGE VISIBILITY and AUXILIARY COLOUR.
    if (e.elementClass == 0 && e.elementId == 4) return std::min(i + 1 + 4, walk.elements.size());
  }
  return walk.elements.size();
}

// Returns copies, so they stay usable after the walk is gone. Without a picture body the list is
// empty.
std::vector<CgmElement> BodyElements(const CgmWalk& walk) {
  std::vector<CgmElement> body;
  for (size_t i = BodyStart(walk); i < walk.elements.size(); ++i) {
    const CgmElement& e = walk.elements[i];
    if (e.elementClass == 0 && e.elementId == 5) break;
    body.push_back(e);
  }
  return body;
}

std::vector<std::pair<int, int>> Codes(const std::vector<CgmElement>& elements) {
  std::vector<std::pair<int, int>> codes;
  for (const CgmElement& e : elements) codes.emplace_back(e.elementClass, e.elementId);
  return codes;
}

}  // namespace cgmtest
