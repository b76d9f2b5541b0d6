// filterhost's netpbm reader, which turns the images a drawing description
// names into the host's bitmap and pixel-map records: any file gives an
// image and its record or a message, never a crash or a claim-sized
// allocation. The input is written to a file in a private directory and
// removed again.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "host/drawing/drawing_netpbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("cgm-netpbm");
  if (size > 1 << 20) return 0;
  const std::string path = dir + "/image.pnm";
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
  drawhost::NetpbmImage image;
  std::string why;
  if (drawhost::ReadNetpbm(path, &image, &why)) {
    int32_t objectClass = 0;
    const drawhost::Bytes record = drawhost::RasterRecordFor(image, &objectClass);
    if (record.empty() || (objectClass != OBJ_BITMAP && objectClass != OBJ_PIXMAP)) abort();
  } else if (why.empty()) {
    abort();
  }
  remove(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
