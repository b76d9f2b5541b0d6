// Whether a rendering keeps every part of another, cell by cell: a blurred
// comparison of whole renderings averages a missing box away, a grid of
// cells does not.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Where two renderings were compared: the grid's size and the cells (row,
// column) where the first holds ink and the second holds none, neither in
// that cell nor in a neighbouring one. Empty `lost` with `compared` false
// when the images could not be read.
struct InkCellReport {
  bool compared = false;
  int grid = 0;
  int sourceCells = 0;  // cells of the first rendering that hold ink
  std::vector<std::pair<int, int>> lost;
  // The share (0 to 1) of the pixels that hold ink in each image, both
  // brought to one size: lines drawn thinner leave less of it.
  double sourceInk = 0, oursInk = 0;
  std::string Describe() const;  // "3 of 120 inked cells lost: (r,c) ..."
};

// Both images cropped to what they draw, brought to one size, thresholded
// at 97% grey (as InkCoverage measures ink) and cut into grid x grid cells;
// a cell of `source` that holds ink is kept when `ours` has ink in it or in
// one of its eight neighbours (a line a pixel off, a box drawn a little
// smaller). The normalised images are written into workDir.
InkCellReport CompareInkCells(const std::string& source, const std::string& ours, const std::string& workDir,
                              int grid = 24);

// CompareInkCells as a test assertion: success when the renderings could be
// compared and no inked cell of the source was lost; the report otherwise.
::testing::AssertionResult KeepsEveryInkedCell(const std::string& source, const std::string& ours,
                                               const std::string& workDir);
// The same for a comparison already made.
::testing::AssertionResult KeepsEveryInkedCell(const InkCellReport& report);

}  // namespace testsupport
