/*
 * Runs LibreOffice, ImageMagick and libwmf through RunTool and judges what they leave behind.
 * Conversions go to one soffice run; a comparison first normalises both images into workDir and
 * then reads the difference from compare's stderr; the libwmf check weighs exit status, stderr and
 * the output file together. The comparison and the libwmf check number their files from static
 * counters, so calls in one process can share a workDir.
 */
#include "render_compare.h"

#include <ctype.h>
#include <stdlib.h>

#include "oracle_tools.h"
#include "temp_dir.h"

namespace testsupport {

namespace {

// A file: URL of an absolute path, every byte but the unreserved ones and
// '/' escaped: a path LibreOffice misreads would leave it on its default
// profile, shared with every other run.
std::string FileUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      // The high four bits give the first digit, the low four the second: a blank, 0x20, becomes
      // %20.
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace

ToolRun ConvertWithLibreOffice(const std::vector<std::string>& files, const std::string& format,
                               const std::string& outDir, const std::string& profileDir) {
  // Status 0 without starting soffice, which need not be installed then.
  if (files.empty()) return ToolRun{0, ""};
  std::vector<std::string> argv = {"soffice", "-env:UserInstallation=" + FileUrl(profileDir), "--headless",
                                   "--convert-to", format, "--outdir", outDir};
  argv.insert(argv.end(), files.begin(), files.end());
  return RunTool(argv);
}

ToolRun RenderWithLibreOffice(const std::vector<std::string>& files, const std::string& outDir,
                              const std::string& profileDir) {
  return ConvertWithLibreOffice(files, "png", outDir, profileDir);
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four digits of six. The lone byte 0x4D gives n =
    // 0x4D0000, so digits 19 and 16, then two pads: TQ==.
    uint32_t n = bytes[i] << 16;
    if (i + 1 < bytes.size()) n |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

double RenderingDifference(const std::string& first, const std::string& second, const std::string& workDir,
                           RenderCompare compare, const std::string& size, RenderEdges edges) {
  static int serial = 0;
  const std::string images[2] = {first, second};
  std::string normalised[2];
  for (int i = 0; i < 2; ++i) {
    normalised[i] = workDir + "/normalised-" + std::to_string(++serial) + ".png";
    // Order matters: +repage drops the canvas offset that -trim leaves, and the blur added below
    // comes after the resize, so it acts on pixels of the final size.
    std::vector<std::string> argv = {"convert", images[i], "-flatten", "-trim", "+repage", "-resize", size};
    if (compare == RENDER_INK) argv.insert(argv.end(), {"-colorspace", "Gray", "-threshold", "97%"});
    if (edges == RENDER_SOFT_EDGES) argv.insert(argv.end(), {"-blur", "0x2"});
    argv.push_back(normalised[i]);
    if (!RunTool(argv).ok()) return -1;
  }
  const ToolRun run = RunTool({"compare", "-metric", "RMSE", normalised[0], normalised[1], "null:"});
  // compare prints the raw figure and then, in brackets, the one scaled to 0 to 1, as in 1285
  // (0.0196); atof stops at the closing bracket.
  const size_t open = run.errors.find('(');
  // compare exits 1 when the images differ at all, 2 on trouble.
  if (run.status < 0 || run.status > 1 || open == std::string::npos) return -1;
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
  // wmf2gd is optional; wmf2svg is not, as a missing tool has status -1 and fails ok().
  if (!FindTool("wmf2gd").empty()) {
    const ToolRun gd = RunTool({"wmf2gd", "-t", "png", "-o", stem + ".png", path});
    said += gd.errors;
    read = read && gd.ok() && gd.errors.find("ERROR") == std::string::npos && FileExists(stem + ".png");
  }
  if (errors != nullptr) *errors = said;
  return read;
}

}  // namespace testsupport
