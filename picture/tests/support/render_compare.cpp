/*
 * Draws pictures with outside tools and judges the results. RenderWithLibreOffice turns files into
 * PNGs, RenderingDifference normalises two images with ImageMagick and measures how far apart they
 * are, and LibwmfReads asks libwmf whether it accepts a metafile.
 */
#include "render_compare.h"

#include <stdlib.h>

#include "oracle_tools.h"
#include "temp_dir.h"

namespace testsupport {

ToolRun RenderWithLibreOffice(const std::vector<std::string>& files, const std::string& outDir,
                              const std::string& profileDir) {
  // Nothing to draw counts as success without starting soffice.
  if (files.empty()) return ToolRun{0, ""};
  std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + profileDir, "--headless",
                                   "--convert-to", "png", "--outdir", outDir};
  argv.insert(argv.end(), files.begin(), files.end());
  return RunTool(argv);
}

double RenderingDifference(const std::string& first, const std::string& second, const std::string& workDir,
                           RenderCompare compare, const std::string& size, RenderEdges edges) {
  // The counter runs on across calls, so comparisons sharing a workDir do not overwrite each
  // other's images.
  static int serial = 0;
  const std::string images[2] = {first, second};
  std::string normalised[2];
  for (int i = 0; i < 2; ++i) {
    normalised[i] = workDir + "/normalised-" + std::to_string(++serial) + ".png";
    // Flattening and trimming remove transparency and margins, so placement on the page does not
    // count; what remains is scaled to a common size.
    std::vector<std::string> argv = {"convert", images[i], "-flatten", "-trim", "+repage", "-resize", size};
    // For ink, pixels at or below 97% grey turn black and the rest white, which leaves shape and
    // drops colour.
    if (compare == RENDER_INK) argv.insert(argv.end(), {"-colorspace", "Gray", "-threshold", "97%"});
    if (edges == RENDER_SOFT_EDGES) argv.insert(argv.end(), {"-blur", "0x2"});
    argv.push_back(normalised[i]);
    if (!RunTool(argv).ok()) return -1;
  }
  const ToolRun run = RunTool({"compare", "-metric", "RMSE", normalised[0], normalised[1], "null:"});
  const size_t open = run.errors.find('(');
  // compare exits 1 when the images differ at all, 2 on trouble.
  if (run.status < 0 || run.status > 1 || open == std::string::npos) return -1;
  // The metric reads like "1234.5 (0.0188)"; the number after the bracket is the normalised one,
  // here 0.0188. -1 marks a failed comparison.
  return atof(run.errors.c_str() + open + 1);
}

bool LibwmfReads(const std::string& path, const std::string& workDir, std::string* errors) {
  static int serial = 0;
  const std::string stem = workDir + "/libwmf-" + std::to_string(++serial);
  std::string said;
  bool read = true;
  // libwmf reports problems on stderr but may still exit 0.
  const ToolRun svg = RunTool({"wmf2svg", "-o", stem + ".svg", path});
  said += svg.errors;
  read = read && svg.ok() && svg.errors.find("ERROR") == std::string::npos && FileExists(stem + ".svg");
  // wmf2gd is an extra check, skipped when not installed; wmf2svg is required.
  if (!FindTool("wmf2gd").empty()) {
    const ToolRun gd = RunTool({"wmf2gd", "-t", "png", "-o", stem + ".png", path});
    said += gd.errors;
    read = read && gd.ok() && gd.errors.find("ERROR") == std::string::npos && FileExists(stem + ".png");
  }
  if (errors != nullptr) *errors = said;
  return read;
}

}  // namespace testsupport
