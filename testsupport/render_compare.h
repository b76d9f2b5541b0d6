// Pictures rendered by independent programs and compared: LibreOffice
// renders metafiles and PICT pictures to PNG, ImageMagick compares two
// renderings (or a rendering and a source image) with a tolerance, and
// libwmf must read a metafile without complaint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/oracle_tools.h"

namespace testsupport {

// LibreOffice converts every file to <outDir>/<name without extension>.
// <format> ("png", "wmf"), in one program run (it starts slowly). Its
// profile lives in profileDir, which must be the caller's own: LibreOffice
// runs that share a profile hand their work to one another and clash.
// Returns how the run went (a success when there was nothing to convert);
// whether each output exists is the caller's to check.
ToolRun ConvertWithLibreOffice(const std::vector<std::string>& files, const std::string& format,
                               const std::string& outDir, const std::string& profileDir);

// ConvertWithLibreOffice to PNG.
ToolRun RenderWithLibreOffice(const std::vector<std::string>& files, const std::string& outDir,
                              const std::string& profileDir);

// Base64 of the bytes, for an image inside an SVG drawing (a data: URL).
std::string Base64(const std::vector<uint8_t>& bytes);

// How two renderings are compared: their colours, or only where ink lies
// (for fills one program draws solid and the other as a blended tone).
enum RenderCompare { RENDER_COLOURS, RENDER_INK };

// Whether the images are softened before they are compared, so that a
// pixel's shift at an edge does not count, or compared as they are.
enum RenderEdges { RENDER_SOFT_EDGES, RENDER_SHARP_EDGES };

// Root-mean-square difference, 0 to 1, of two images cropped to what they
// draw, brought to one size ("200x100!") and (unless sharp) softened; -1
// when they cannot be compared. The normalised images are written into
// workDir.
double RenderingDifference(const std::string& first, const std::string& second, const std::string& workDir,
                           RenderCompare compare = RENDER_COLOURS, const std::string& size = "200x100!",
                           RenderEdges edges = RENDER_SOFT_EDGES);

// Both libwmf programs (wmf2svg, and wmf2gd when installed) read the
// metafile at `path` without an error; what they said goes to *errors.
bool LibwmfReads(const std::string& path, const std::string& workDir, std::string* errors = nullptr);

}  // namespace testsupport
