#include "host/drawing/drawing_store.h"

#include "common/byteorder.h"

namespace drawhost {
namespace {

// class, variant, top, left, bottom, right, line, name length, data length
// (with bit 31 set when the object has data), attribute count.
constexpr size_t kHeadFields = 10;

void PutField(std::vector<uint8_t>* out, uint32_t value) {
  uint8_t bytes[4];
  PutLE32(bytes, value);
  out->insert(out->end(), bytes, bytes + 4);
}

void PutBlock(std::vector<uint8_t>* out, const void* data, size_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

constexpr uint32_t kHasData = 0x80000000u;

}  // namespace

void StoredObjects::Add(const DrawingObject& object) {
  const uint32_t head[kHeadFields] = {
      static_cast<uint32_t>(object.objectClass), static_cast<uint32_t>(object.variant),
      static_cast<uint32_t>(object.top),         static_cast<uint32_t>(object.left),
      static_cast<uint32_t>(object.bottom),      static_cast<uint32_t>(object.right),
      static_cast<uint32_t>(object.line),        static_cast<uint32_t>(object.name.size()),
      static_cast<uint32_t>(object.data.size()) | (object.hasData ? kHasData : 0),
      static_cast<uint32_t>(object.attributes.size())};
  for (uint32_t field : head) PutField(&packed_, field);
  PutBlock(&packed_, object.name.data(), object.name.size());
  PutBlock(&packed_, object.data.data(), object.data.size());
  for (const DrawingAttribute& attribute : object.attributes) {
    PutField(&packed_, static_cast<uint32_t>(attribute.type));
    PutField(&packed_, static_cast<uint32_t>(attribute.record.size()));
    PutBlock(&packed_, attribute.record.data(), attribute.record.size());
  }
  ++count_;
}

bool StoredObjects::Next(size_t* at, DrawingObject* object) const {
  if (*at + 4 * kHeadFields > packed_.size()) return false;
  const uint8_t* p = packed_.data() + *at;
  auto field = [&]() {
    const uint32_t value = GetLE32(p);
    p += 4;
    return value;
  };
  object->objectClass = static_cast<int32_t>(field());
  object->variant = static_cast<int32_t>(field());
  object->top = static_cast<int32_t>(field());
  object->left = static_cast<int32_t>(field());
  object->bottom = static_cast<int32_t>(field());
  object->right = static_cast<int32_t>(field());
  object->line = static_cast<int32_t>(field());
  const uint32_t nameSize = field(), dataField = field(), attributeCount = field();
  object->name.assign(reinterpret_cast<const char*>(p), nameSize);
  p += nameSize;
  const uint32_t dataSize = dataField & ~kHasData;
  object->hasData = (dataField & kHasData) != 0;
  object->data.assign(p, p + dataSize);
  p += dataSize;
  object->attributes.resize(attributeCount);
  for (DrawingAttribute& attribute : object->attributes) {
    attribute.type = static_cast<int32_t>(field());
    const uint32_t size = field();
    attribute.record.assign(p, p + size);
    p += size;
  }
  *at = static_cast<size_t>(p - packed_.data());
  return true;
}

}  // namespace drawhost
