// For the PICT writer's tests: a memory stream that gPictWriter writes to,
// handed back as bytes, and a neutral converter state to write against.
#pragma once

#include <stdint.h>
#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/options.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/model/stream.h"
#include "picture/tests/support/memory_capture.h"
#include "picture/curves/transform.h"
#include "picture/wmf_reader/wmf_reader.h"

namespace testsupport {

// The capture gPictWriter writes to.
class PictCapture : public MemoryCapture {
 public:
  PictCapture() : MemoryCapture(&gPictWriter.stream) {}
};

// The state a conversion leaves for the writer, set to plain values: a
// placeable 720 x 540 window at the origin, divisors 1, no options, no
// mirroring, empty group stacks, no open path.
inline void ResetPictEnvironment() {
  gOptions = nullptr;
  ResetPictWriter();
  gHostBigEndian = 0;
  placeableHeader = {};
  placeableHeader.key = WMF_PLACEABLE_KEY;
  placeableHeader.unitsPerInch = 72;
  windowOrg = {0, 0};
  windowExt = {720, 540};
  pictureFrame = {0, 0, 720, 540};
  penDivisor = 1;
  gOrientation = 0;
  gMirrorMode = -1;
  gGroupScaling = 1;
  gMirrorFrame = {0, 0, 720, 540};
  ResetGroupsAndPath();
}

// Bytes from a list of values 0-255, for golden comparisons.
inline std::vector<uint8_t> B(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Appends a big-endian word.
inline void W(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>(value & 0xFF));
}

inline std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

}  // namespace testsupport
