/*
 * Compares two renderings by the cells their ink falls in. Each image is first normalised by the
 * convert tool to the same square size and reduced to a grid of flags; the source's inked cells
 * are then looked for in the other grid, and the report feeds the test assertion.
 */
#include "ink_cells.h"

#include "oracle_tools.h"
#include "ppm_image.h"
#include "temp_dir.h"

namespace testsupport {

namespace {

constexpr int kCellPixels = 10;

// Which cells of the image hold ink (a pixel darker than the threshold),
// row by row, and the share of its pixels that do; empty when the image
// cannot be read.
std::vector<bool> InkedCells(const std::string& image, const std::string& normalised, int grid, double* ink) {
  const std::string side = std::to_string(grid * kCellPixels);
  // Trimming removes the margins and +repage the offset that trimming leaves. The ! forces the
  // exact size whatever the proportions, so a grid of 24 gives 240 x 240 pixels and cells of both
  // images line up.
  const ToolRun run = RunTool({"convert", image, "-flatten", "-trim", "+repage", "-resize", side + "x" + side + "!",
                               "-colorspace", "Gray", "-threshold", "97%", "-depth", "8", "ppm:" + normalised});
  RgbImage pixels;
  if (!run.ok() || !ParsePpm(ReadFileBytes(normalised), &pixels)) return {};
  if (pixels.width != grid * kCellPixels || pixels.height != grid * kCellPixels) return {};
  std::vector<bool> cells(static_cast<size_t>(grid) * grid, false);
  size_t inked = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      // After the threshold a pixel is black or white and its three channels are equal, so the
      // first one decides. At grid 24, pixel x 25, y 13 falls in row 1, column 2, which is flag
      // 26.
      if (pixels.rgb[(static_cast<size_t>(y) * pixels.width + x) * 3] >= 128) continue;
      cells[static_cast<size_t>(y / kCellPixels) * grid + x / kCellPixels] = true;
      ++inked;
    }
  }
  *ink = static_cast<double>(inked) / (static_cast<double>(pixels.width) * pixels.height);
  return cells;
}

}  // namespace

std::string InkCellReport::Describe() const {
  if (!compared) return "the renderings could not be compared";
  std::string text = std::to_string(lost.size()) + " of " + std::to_string(sourceCells) + " inked cells lost (of " +
                     std::to_string(grid) + " x " + std::to_string(grid) + ")";
  for (const auto& [row, column] : lost) text += " (" + std::to_string(row) + "," + std::to_string(column) + ")";
  return text;
}

InkCellReport CompareInkCells(const std::string& source, const std::string& ours, const std::string& workDir,
                              int grid) {
  // Numbers the files so that several comparisons in one process can share a work folder without
  // overwriting each other's images.
  static int serial = 0;
  InkCellReport report;
  report.grid = grid;
  const std::string stem = workDir + "/cells-" + std::to_string(++serial);
  const std::vector<bool> from = InkedCells(source, stem + "-source.ppm", grid, &report.sourceInk);
  const std::vector<bool> to = InkedCells(ours, stem + "-ours.ppm", grid, &report.oursInk);
  // Empty stands for a failed conversion, not for a blank picture, which would give a full grid of
  // false flags.
  if (from.empty() || to.empty()) return report;
  report.compared = true;
  auto inked = [&](int row, int column) {
    // The bounds come first: column -1 would otherwise read the end of the row above.
    return row >= 0 && column >= 0 && row < grid && column < grid && to[static_cast<size_t>(row) * grid + column];
  };
  for (int row = 0; row < grid; ++row) {
    for (int column = 0; column < grid; ++column) {
      if (!from[static_cast<size_t>(row) * grid + column]) continue;
      ++report.sourceCells;
      bool kept = false;
      // Ink at source cell (5,5) is kept by ink at (4,6) but not by ink at (3,5), two rows away.
      // The search ends at the first hit.
      for (int dy = -1; dy <= 1 && !kept; ++dy)
        for (int dx = -1; dx <= 1 && !kept; ++dx) kept = inked(row + dy, column + dx);
      if (!kept) report.lost.emplace_back(row, column);
    }
  }
  return report;
}

::testing::AssertionResult KeepsEveryInkedCell(const std::string& source, const std::string& ours,
                                               const std::string& workDir) {
  return KeepsEveryInkedCell(CompareInkCells(source, ours, workDir));
}

::testing::AssertionResult KeepsEveryInkedCell(const InkCellReport& report) {
  // Both conditions are needed, since a comparison that failed has an empty lost list as well.
  if (report.compared && report.lost.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report.Describe();
}

}  // namespace testsupport
