// Shared by the converter tests: one drawing exported through Export and
// the elements its objects wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cgm/encoder/element_writers.h"
#include "cgm/tests/support/export_run.h"
#include "testsupport/temp_dir.h"

namespace cgmtest {

struct Code {
  int elementClass, elementId;
};
inline constexpr Code kPolyline{4, 1}, kPolymarker{4, 3}, kText{4, 4}, kPolygon{4, 7}, kCellArray{4, 9},
    kRectangle{4, 11}, kEllipse{4, 17}, kEllipticalArc{4, 18}, kEllipticalArcClose{4, 19}, kLineType{5, 2},
    kLineWidth{5, 3}, kLineColour{5, 4}, kMarkerType{5, 6}, kMarkerSize{5, 7}, kMarkerColour{5, 8},
    kTextFontIndex{5, 10}, kTextColour{5, 14}, kCharacterHeight{5, 15}, kCharacterOrientation{5, 16},
    kInteriorStyle{5, 22}, kFillColour{5, 23}, kPatternIndex{5, 25}, kEdgeType{5, 27}, kEdgeWidth{5, 28},
    kEdgeColour{5, 29}, kEdgeVisibility{5, 30}, kPatternTable{5, 32}, kColourTable{5, 34}, kAuxiliaryColour{3, 3},
    kTransparency{3, 4};

class ConverterTest : public ::testing::Test {
 protected:
  // Exports the objects in a picture of 200 by 200 units; the file must
  // walk cleanly. Returns the objects' elements.
  std::vector<CgmElement> Run(std::vector<DrawingObject> objects, double height = 200) {
    const Drawing drawing = MakeDrawing(200, height, std::move(objects));
    result_ = ExportDrawing(drawing, dir_.File("out" + std::to_string(++runs_) + ".cgm"));
    EXPECT_TRUE(result_.walk.ok) << result_.walk.error;
    return BodyElements(result_.walk);
  }
  const drawhost::DrawingRun& run() const { return result_.run; }
  // The values of the attribute `code` in force when the last run's body
  // element `at` is drawn: those of the last such element before it, the
  // picture header's included (an attribute is written only when it
  // changes); empty when none was written.
  std::vector<int> InForce(size_t at, Code code) const {
    const std::vector<CgmElement>& all = result_.walk.elements;
    for (size_t i = BodyStart(result_.walk) + at; i-- > 0;) {
      const CgmElement& e = all[i];
      if (e.elementClass == 0 && e.elementId == 4) break;  // the picture body's start
      if (e.elementClass == code.elementClass && e.elementId == code.elementId) {
        std::vector<int> values;
        for (int w = 0; w < e.Words(); ++w) values.push_back(e.Int(w));
        return values;
      }
    }
    return {};
  }

  testsupport::TempDir dir_;
  ExportResult result_;
  int runs_ = 0;
};

inline bool Is(const CgmElement& e, Code code) {
  return e.elementClass == code.elementClass && e.elementId == code.elementId;
}

inline std::vector<const CgmElement*> All(const std::vector<CgmElement>& body, Code code) {
  std::vector<const CgmElement*> found;
  for (const CgmElement& e : body) {
    if (Is(e, code)) found.push_back(&e);
  }
  return found;
}

// The element's 16-bit values.
inline std::vector<int> Ints(const CgmElement& e) {
  std::vector<int> values;
  for (int i = 0; i < e.Words(); ++i) values.push_back(e.Int(i));
  return values;
}

// The element's values as points.
inline std::vector<CgmPoint> Points(const CgmElement& e) {
  std::vector<CgmPoint> points;
  for (int i = 0; i + 1 < e.Words(); i += 2) points.push_back({e.Int(i), e.Int(i + 1)});
  return points;
}

// The codes in order, for comparing sequences.
inline std::vector<std::pair<int, int>> Sequence(std::initializer_list<Code> codes) {
  std::vector<std::pair<int, int>> out;
  for (const Code& c : codes) out.emplace_back(c.elementClass, c.elementId);
  return out;
}

}  // namespace cgmtest
