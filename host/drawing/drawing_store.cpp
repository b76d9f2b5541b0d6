#include "host/drawing/drawing_store.h"

#include <string.h>

#include "common/byteorder.h"

namespace drawhost {
namespace {

// An entry: this head, the name, the attribute directory, the attribute
// records and the object's record, padded to 4 bytes.
struct EntryHead {
  int32_t objectClass, variant, top, left, bottom, right, line, attributeCount;
  uint32_t dataSize, attributesSize, nameSize, hasData;
};

constexpr size_t kChunkBytes = size_t{1} << 20;

size_t Padded(size_t n) { return (n + 3) & ~size_t{3}; }

}  // namespace

void DrawingStore::Add(const DrawingObject& object) {
  size_t attributesSize = 0;
  for (const DrawingAttribute& a : object.attributes) attributesSize += a.record.size();
  const size_t directorySize = 8 * object.attributes.size();
  const size_t length =
      Padded(sizeof(EntryHead) + object.name.size() + directorySize + attributesSize + object.data.size());
  if (chunks_.empty() || chunks_.back().size - chunks_.back().used < length) {
    Chunk chunk;
    chunk.size = length > kChunkBytes ? length : kChunkBytes;
    chunk.bytes.reset(new uint8_t[chunk.size]);
    chunks_.push_back(std::move(chunk));
  }
  Chunk& chunk = chunks_.back();
  uint8_t* out = chunk.bytes.get() + chunk.used;
  const EntryHead head = {object.objectClass,
                          object.variant,
                          object.top,
                          object.left,
                          object.bottom,
                          object.right,
                          object.line,
                          static_cast<int32_t>(object.attributes.size()),
                          static_cast<uint32_t>(object.data.size()),
                          static_cast<uint32_t>(attributesSize),
                          static_cast<uint32_t>(object.name.size()),
                          object.hasData ? 1u : 0u};
  memcpy(out, &head, sizeof head);
  uint8_t* at = out + sizeof head;
  memcpy(at, object.name.data(), object.name.size());
  at += object.name.size();
  uint32_t offset = 0;
  for (const DrawingAttribute& a : object.attributes) {
    PutLE32(at, static_cast<uint32_t>(a.type));
    PutLE32(at + 4, offset);
    at += 8;
    offset += static_cast<uint32_t>(a.record.size());
  }
  for (const DrawingAttribute& a : object.attributes) {
    if (!a.record.empty()) memcpy(at, a.record.data(), a.record.size());
    at += a.record.size();
  }
  if (!object.data.empty()) memcpy(at, object.data.data(), object.data.size());
  chunk.used += length;
  ++count_;
}

size_t DrawingStore::Read(const uint8_t* entry, ObjectRecords* records, std::string_view* name, int* line) {
  EntryHead head;
  memcpy(&head, entry, sizeof head);
  const uint8_t* at = entry + sizeof head;
  *name = std::string_view(reinterpret_cast<const char*>(at), head.nameSize);
  at += head.nameSize;
  *line = head.line;
  records->objectClass = head.objectClass;
  records->variant = head.variant;
  records->top = head.top;
  records->left = head.left;
  records->bottom = head.bottom;
  records->right = head.right;
  records->hasData = head.hasData != 0;
  records->attributeCount = head.attributeCount;
  records->directory = at;
  at += 8 * static_cast<size_t>(head.attributeCount);
  records->attributes = at;
  records->attributesSize = head.attributesSize;
  at += head.attributesSize;
  records->data = at;
  records->dataSize = head.dataSize;
  at += head.dataSize;
  return Padded(static_cast<size_t>(at - entry));
}

}  // namespace drawhost
