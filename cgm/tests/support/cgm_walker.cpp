/*
 * Splits a binary CGM byte stream into a flat list of elements and checks its framing on the way.
 * WalkCgm makes one forward pass with a single offset, turning each command header and the
 * parameters behind it into a CgmElement. It stops at the first fault with a message in error;
 * elements read before that point stay in the list, so callers look at ok before trusting it. The
 * accessors then decode the joined parameter bytes without needing to know how they were
 * partitioned.
 */
#include "cgm/tests/support/cgm_walker.h"

#include <cstdio>

namespace cgmtest {

// A value that is not wholly present reads as 0, so it cannot be told from a stored zero. With 5
// parameter bytes, indexes 0 and 1 are readable; index 2 would need byte 5 and gives 0.
int16_t CgmElement::Int(size_t index) const {
  if (2 * index + 1 >= parameters.size()) return 0;
  return static_cast<int16_t>(parameters[2 * index] << 8 | parameters[2 * index + 1]);
}

// A string cut off by the end of the parameters comes back as the characters that are there, with
// no error, and *next then never points beyond the list unless `at` already did.
std::string CgmElement::StringAt(size_t at, size_t* next) const {
  std::string text;
  if (at >= parameters.size()) {
    if (next) *next = at;
    return text;
  }
  size_t count = parameters[at++];
  if (count < 255) {
    for (size_t i = 0; i < count && at < parameters.size(); ++i) text += static_cast<char>(parameters[at++]);
  } else {
    // Long form: 16-bit counts, bit 15 set while more pieces follow.
    bool more = true;
    // Each piece needs both bytes of its count word before it is read. The bytes 255, 0x80 0x02,
    // 'A' 'B', 0x00 0x01, 'C' give "ABC": the first word has bit 15 set and count 2, the second
    // clears it with count 1.
    while (more && at + 1 < parameters.size()) {
      const uint16_t word = static_cast<uint16_t>(parameters[at] << 8 | parameters[at + 1]);
      at += 2;
      more = (word & 0x8000) != 0;
      for (size_t i = 0; i < (word & 0x7FFFu) && at < parameters.size(); ++i)
        text += static_cast<char>(parameters[at++]);
    }
  }
  if (next) *next = at;
  return text;
}

// The pointers refer into this walk's own vector, so they hold only while the walk lives and its
// elements are not changed.
std::vector<const CgmElement*> CgmWalk::Find(int elementClass, int elementId) const {
  std::vector<const CgmElement*> found;
  for (const CgmElement& e : elements) {
    if (e.elementClass == elementClass && e.elementId == elementId) found.push_back(&e);
  }
  return found;
}

std::string ElementName(int elementClass, int elementId) {
  char name[32];
  snprintf(name, sizeof name, "class %d id %d", elementClass, elementId);
  return name;
}

namespace {

std::string At(size_t offset, const std::string& what) {
  char where[48];
  snprintf(where, sizeof where, "at byte %zu: ", offset);
  return where + what;
}

}  // namespace

CgmWalk WalkCgm(const std::vector<uint8_t>& bytes) {
  CgmWalk walk;
  size_t at = 0;
  // Reads two bytes without a bounds check; callers test at + 2 against the size first.
  auto word = [&](size_t p) { return static_cast<uint16_t>(bytes[p] << 8 | bytes[p + 1]); };
  bool ended = false, inPicture = false;
  while (at < bytes.size()) {
    if (ended) {
      // Only padding may follow END METAFILE (some writers fill a block).
      for (size_t p = at; p < bytes.size(); ++p) {
        if (bytes[p] != 0) {
          walk.error = At(p, "data after END METAFILE");
          return walk;
        }
      }
      break;
    }
    if (at + 2 > bytes.size()) {
      walk.error = At(at, "command header cut short");
      return walk;
    }
    CgmElement e;
    e.offset = at;
    const uint16_t header = word(at);
    at += 2;
    // The header packs 4 bits of class, 7 of identifier and 5 of length: 0x0023 is class 0,
    // identifier 1, length 3.
    e.elementClass = header >> 12;
    e.elementId = (header >> 5) & 0x7F;
    size_t length = header & 0x1F;
    bool more = false;
    // A length field of 31 is not a byte count but the mark of the long form, where partition
    // words carry the real lengths.
    if (length == 31) {
      e.longForm = true;
      e.partitions = 0;
      do {
        if (at + 2 > bytes.size()) {
          walk.error = At(at, "partition length cut short in " + ElementName(e.elementClass, e.elementId));
          return walk;
        }
        const uint16_t partition = word(at);
        at += 2;
        more = (partition & 0x8000) != 0;
        length = partition & 0x7FFF;
        ++e.partitions;
        if (at + length > bytes.size()) {
          walk.error = At(at, "parameters run past the end of the file in " + ElementName(e.elementClass, e.elementId));
          return walk;
        }
        if (more && length == 0) {
          walk.error = At(at, "empty partition with more to follow");
          return walk;
        }
        // Padding is handled once, after the loop, from the length of the last partition. That
        // works only because every earlier partition is even.
        if (more && (length & 1)) {
          walk.error = At(at, "odd-length partition before the last");
          return walk;
        }
        e.parameters.insert(e.parameters.end(), bytes.begin() + at, bytes.begin() + at + length);
        at += length;
      } while (more);
    } else {
      if (at + length > bytes.size()) {
        walk.error = At(at, "parameters run past the end of the file in " + ElementName(e.elementClass, e.elementId));
        return walk;
      }
      e.parameters.assign(bytes.begin() + at, bytes.begin() + at + length);
      at += length;
    }
    // Every element starts on a 16-bit boundary: an odd list is padded.
    if (length & 1) ++at;
    // While nothing is stored, a skipped zero word leaves the list empty, so the next header is
    // again tested as the first element.
    if (walk.elements.empty() && !(e.elementClass == 0 && e.elementId == 1)) {
      // A few writers put padding words before the first element.
      if (header == 0) continue;
      walk.error = At(e.offset, "the file does not begin with BEGIN METAFILE");
      return walk;
    }
    if (e.elementClass == 0 && e.elementId == 3) {
      if (inPicture) {
        walk.error = At(e.offset, "BEGIN PICTURE inside a picture");
        return walk;
      }
      inPicture = true;
    }
    if (e.elementClass == 0 && e.elementId == 5) {
      if (!inPicture) {
        walk.error = At(e.offset, "END PICTURE outside a picture");
        return walk;
      }
      inPicture = false;
    }
    if (e.elementClass == 0 && e.elementId == 2) {
      if (inPicture) {
        walk.error = At(e.offset, "END METAFILE inside a picture");
        return walk;
      }
      ended = true;
    }
    // Stored only after all checks have passed, so the element that causes an error is not in the
    // list.
    walk.elements.push_back(std::move(e));
  }
  // The bounds checks keep every other step inside the data, so only the skipped pad byte can
  // carry the offset past the end. After END METAFILE a missing pad byte is accepted.
  if (at > bytes.size() && !ended) {
    walk.error = "the last pad byte is missing";
    return walk;
  }
  if (!ended) {
    walk.error = "no END METAFILE";
    return walk;
  }
  walk.ok = true;
  return walk;
}

}  // namespace cgmtest
