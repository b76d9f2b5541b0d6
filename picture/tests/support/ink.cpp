/*
 * Measures an image's drawn share by running ImageMagick and parsing the number it prints.
 */
#include "ink.h"

#include <stdlib.h>

#include "testsupport/oracle_tools.h"

namespace testsupport {

double InkCoverage(const std::string& image) {
  std::string said;
  // Thresholding leaves pixels at 0 or 1: a mean of 0.75 gives 0.25.
  const ToolRun run = RunToolCollecting(
      {"convert", image, "-flatten", "-colorspace", "Gray", "-threshold", "97%", "-format", "%[fx:1-mean]", "info:"},
      &said);
  if (!run.ok() || said.empty()) return -1;
  return atof(said.c_str());
}

}  // namespace testsupport
