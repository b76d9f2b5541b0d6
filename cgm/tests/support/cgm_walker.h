// A reader of binary CGM for tests, written from the published structure
// of the binary encoding (ISO/IEC 8632-3), not from this filter's encoder:
// every element's command header (class, identifier, short or long form),
// the partitions of long parameter lists with their continuation flags,
// and the pad bytes that keep elements on 16-bit boundaries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cgmtest {

struct CgmElement {
  int elementClass = 0;
  int elementId = 0;
  size_t offset = 0;       // of the command header in the file
  bool longForm = false;
  int partitions = 1;
  std::vector<uint8_t> parameters;  // all partitions joined

  // Big-endian 16-bit values of the parameter list.
  int Words() const { return static_cast<int>(parameters.size() / 2); }
  int16_t Int(size_t index) const;
  uint16_t Word(size_t index) const { return static_cast<uint16_t>(Int(index)); }
  // A string at byte `at`: its characters; *next is set past it. Handles
  // the long form (count byte 255, then 15-bit counts with continuation).
  std::string StringAt(size_t at, size_t* next = nullptr) const;
};

struct CgmWalk {
  bool ok = false;
  std::string error;  // what is wrong and where, when not ok
  std::vector<CgmElement> elements;

  // Elements of one class and identifier, in file order.
  std::vector<const CgmElement*> Find(int elementClass, int elementId) const;
  size_t Count(int elementClass, int elementId) const { return Find(elementClass, elementId).size(); }
};

// Walks the whole file: it must start with BEGIN METAFILE, end with END
// METAFILE with nothing after it, keep every picture between BEGIN PICTURE
// and END PICTURE, and no element may run past the end of the file.
CgmWalk WalkCgm(const std::vector<uint8_t>& bytes);

// Element codes, class and identifier, as the standard numbers them.
namespace element {
constexpr int kBeginMetafile[2] = {0, 1}, kEndMetafile[2] = {0, 2}, kBeginPicture[2] = {0, 3},
              kBeginPictureBody[2] = {0, 4}, kEndPicture[2] = {0, 5};
}  // namespace element

// A readable name of an element's class and identifier, for messages.
std::string ElementName(int elementClass, int elementId);

}  // namespace cgmtest
