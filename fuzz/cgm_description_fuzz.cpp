// filterhost's drawing description parser: any text gives a drawing or a
// message naming its line, never a crash. Images named by the text are read
// relative to a private directory that holds none.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "host/drawing/drawing_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("cgm-description");
  if (size > 65536) return 0;
  drawhost::Drawing drawing;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!drawhost::ParseDrawingDescription(text, dir, &drawing, &error) && error.empty()) abort();
  return 0;
}
