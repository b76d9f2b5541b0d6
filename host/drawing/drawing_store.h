// A drawing description's objects kept after its one reading, each as the
// records the host hands the translator, packed one after another in large
// blocks: the whole description is checked before the translator loads,
// and is not read a second time to export it. The records are kept with
// their runs of zero bytes (most of a record's fixed-point numbers and
// unused fields) squeezed, so the drawing takes about the room of its
// description.
#pragma once

#include <stdint.h>

#include <memory>
#include <string_view>
#include <vector>

#include "host/drawing/drawing_records.h"

namespace drawhost {

class DrawingStore {
 public:
  // Keeps the object's records, its name and its line; throws bad_alloc
  // when memory runs out.
  void Add(const DrawingObject& object);
  size_t count() const { return count_; }

  // Calls each(records, name, line) for every object in order; stops when
  // it returns false (and answers false).
  // The records it gets stay valid until it returns.
  template <typename Each>
  bool ForEach(Each each) const {
    Bytes records;  // the entry's records, unpacked
    for (const Chunk& chunk : chunks_) {
      for (size_t at = 0; at < chunk.used;) {
        ObjectRecords object;
        std::string_view name;
        int line = 0;
        at += Read(chunk.bytes.get() + at, &records, &object, &name, &line);
        if (!each(object, name, line)) return false;
      }
    }
    return true;
  }

 private:
  struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0, used = 0;
  };
  // Unpacks the entry at `entry`, its records into *records; its length.
  static size_t Read(const uint8_t* entry, Bytes* records, ObjectRecords* object, std::string_view* name,
                     int* line);

  std::vector<Chunk> chunks_;
  size_t count_ = 0;
};

}  // namespace drawhost
