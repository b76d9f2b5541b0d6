// The objects of a checked description, held packed in one block between
// the reading that checks them and the export that hands them over: the
// description is read once, and a packed object takes about what its line
// did.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "host/drawing/drawing_records.h"

namespace drawhost {

class StoredObjects {
 public:
  void Add(const DrawingObject& object);
  size_t count() const { return count_; }
  size_t bytes() const { return packed_.size(); }
  // The object at *at, into *object (its buffers reused); *at moves past
  // it. False at the end.
  bool Next(size_t* at, DrawingObject* object) const;

 private:
  std::vector<uint8_t> packed_;
  size_t count_ = 0;
};

}  // namespace drawhost
