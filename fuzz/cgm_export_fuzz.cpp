// cgmexport's readers of the host's records: one object of any class with
// arbitrary object data and attribute records, driven through Export as the
// host drives it (begin, the object, end). The metafile goes to a file in a
// private directory that must be empty again afterwards; whatever the
// object held, a metafile whose begin step succeeded must walk cleanly by
// the test-only element walker (framing, partitions, padding).
//
// Input: byte 0 chooses the class, byte 1 the variant; 16 bytes of bounds
// (four little-endian 16.16 values, each cut to the 16-bit picture); byte 18
// the count of attribute records (0 to 7); each record is a type byte and a
// length byte followed by that many bytes; the rest is the object's data.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "cgm/entry/exports.h"
#include "cgm/tests/support/cgm_walker.h"
#include "fuzz/fuzz_support.h"
#include "host/drawing/drawing_records.h"

namespace {

constexpr int32_t kClasses[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1000, 1002, 2000};
constexpr int32_t kAttributeTypes[] = {2, 3, 4, 5, 6, 7, 12, 13, 15};

int32_t Bound(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  // Within the 16-bit coordinates the host keeps its drawings in.
  return static_cast<int32_t>(static_cast<int16_t>(v >> 16)) * 65536 + (v & 0xFFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("cgm-export");
  if (size < 19 || size > 20000) return 0;
  drawhost::Drawing drawing;
  drawing.right = drawhost::Fixed(1000);
  drawing.bottom = drawhost::Fixed(1000);
  drawhost::DrawingObject object;
  object.objectClass = kClasses[data[0] % (sizeof kClasses / sizeof kClasses[0])];
  object.variant = data[1] % 4;
  object.top = Bound(data + 2);
  object.left = Bound(data + 6);
  object.bottom = Bound(data + 10);
  object.right = Bound(data + 14);
  const int attributes = data[18] % 8;
  size_t at = 19;
  for (int a = 0; a < attributes && at + 2 <= size; ++a) {
    const int32_t type = kAttributeTypes[data[at] % (sizeof kAttributeTypes / sizeof kAttributeTypes[0])];
    size_t length = data[at + 1];
    at += 2;
    if (length > size - at) length = size - at;
    object.attributes.push_back({type, drawhost::Bytes(data + at, data + at + length)});
    at += length;
  }
  object.hasData = at < size;
  object.data.assign(data + at, data + size);
  drawing.objects.push_back(object);

  const std::string path = dir + "/out.cgm";
  drawhost::DrawingRun run;
  std::string why;
  drawhost::RunDrawingExport(Export, drawing, path, 0, &run, &why);
  if (run.beginStatus == 0 && run.beginReply == 0 && run.beginSelector == 0 && run.endStatus == 0) {
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
      uint8_t chunk[65536];
      size_t got;
      while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
      fclose(file);
    }
    const cgmtest::CgmWalk walk = cgmtest::WalkCgm(bytes);
    if (!walk.ok) {
      fprintf(stderr, "the metafile does not walk: %s\n", walk.error.c_str());
      abort();
    }
  }
  remove(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
