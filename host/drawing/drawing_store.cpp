/*
 * Packs drawing objects into byte chunks and unpacks them one at a time. Add lays out an entry as
 * a plain head and name followed by one squeezed stream of directory, attribute records and data,
 * then moves the chunk's `used` mark past it. Read undoes this for the entry it is given and
 * returns the entry's padded length, which is how ForEach finds the next one. Entries carry no
 * mark of their own, so Add and Read must agree exactly on layout and padding. Squeezer and
 * Unsqueeze are likewise two halves of one format.
 */
#include "host/drawing/drawing_store.h"

#include <string.h>

#include "common/byteorder.h"

namespace drawhost {
namespace {

// An entry: this head, the name, then the attribute directory, the
// attribute records and the object's record squeezed into `packedSize`
// bytes; padded to 4 bytes.
struct EntryHead {
  int32_t objectClass, variant, top, left, bottom, right, line, attributeCount;
  uint32_t dataSize, attributesSize, packedSize;
  uint16_t nameSize;
  uint8_t hasData, unused;
};

constexpr size_t kChunkBytes = size_t{1} << 20;

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
size_t Padded(size_t n) { return (n + 3) & ~size_t{3}; }

// Squeezed records: a byte below 0x80 is followed by that many plus one
// bytes as they are; a byte from 0x80 stands for (it - 0x7F) zero bytes.
constexpr size_t kMostRun = 128;
size_t MostSqueezed(size_t n) { return n + n / kMostRun + 1; }

// Zeros are only counted until their run ends, while other bytes go out at once behind a count
// byte that grows in place. At most one of the two runs is open at a time. For example 00 00 00 05
// 06 becomes 82 01 05 06.
class Squeezer {
 public:
  explicit Squeezer(uint8_t* out) : start_(out), out_(out) {}
  void Add(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const uint8_t b = bytes[i];
      if (b == 0) {
        EndLiteral();
        if (++zeros_ == kMostRun) EndZeros();
      } else {
        EndZeros();
        if (literal_ == nullptr) {
          // The count byte holds the run's length less one, so it starts at 0xFF and the first
          // byte wraps it to 0.
          literal_ = out_++;
          *literal_ = 0xFF;  // no byte yet
        }
        *out_++ = b;
        if (++*literal_ == kMostRun - 1) EndLiteral();
      }
    }
  }
  // Must be called once after the last Add, since zeros still being counted have not been written
  // yet.
  size_t Finish() {
    EndLiteral();
    EndZeros();
    return static_cast<size_t>(out_ - start_);
  }

 private:
  void EndZeros() {
    if (zeros_ > 0) *out_++ = static_cast<uint8_t>(0x7F + zeros_);
    zeros_ = 0;
  }
  void EndLiteral() { literal_ = nullptr; }

  uint8_t* start_;
  uint8_t* out_;
  uint8_t* literal_ = nullptr;  // the count byte of the open literal run
  size_t zeros_ = 0;
};

void Unsqueeze(const uint8_t* in, size_t count, uint8_t* out) {
  for (const uint8_t* end = in + count; in < end;) {
    const uint8_t b = *in++;
    if (b >= 0x80) {
      memset(out, 0, b - 0x7Fu);
      out += b - 0x7F;
    } else {
      memcpy(out, in, b + 1u);
      in += b + 1;
      out += b + 1;
    }
  }
}

}  // namespace

void DrawingStore::Add(const DrawingObject& object) {
  size_t attributesSize = 0;
  for (const DrawingAttribute& a : object.attributes) attributesSize += a.record.size();
  const size_t recordsSize = 8 * object.attributes.size() + attributesSize + object.data.size();
  const size_t most = Padded(sizeof(EntryHead) + object.name.size() + MostSqueezed(recordsSize));
  if (chunks_.empty() || chunks_.back().size - chunks_.back().used < most) {
    Chunk chunk;
    chunk.size = most > kChunkBytes ? most : kChunkBytes;
    chunk.bytes.reset(new uint8_t[chunk.size]);
    chunks_.push_back(std::move(chunk));
  }
  Chunk& chunk = chunks_.back();
  // Only the last chunk is ever filled, which keeps the entries in the order they were added.
  uint8_t* const entry = chunk.bytes.get() + chunk.used;
  uint8_t* const name = entry + sizeof(EntryHead);
  memcpy(name, object.name.data(), object.name.size());
  Squeezer out(name + object.name.size());
  uint32_t offset = 0;
  for (const DrawingAttribute& a : object.attributes) {
    uint8_t row[8];
    PutLE32(row, static_cast<uint32_t>(a.type));
    // Offsets count from the start of the attribute records, not of the directory: records of 2
    // and 4 bytes get offsets 0 and 2.
    PutLE32(row + 4, offset);
    out.Add(row, 8);
    offset += static_cast<uint32_t>(a.record.size());
  }
  for (const DrawingAttribute& a : object.attributes) out.Add(a.record.data(), a.record.size());
  out.Add(object.data.data(), object.data.size());
  const size_t packed = out.Finish();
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
                          static_cast<uint32_t>(packed),
                          static_cast<uint16_t>(object.name.size()),
                          static_cast<uint8_t>(object.hasData ? 1 : 0),
                          0};
  // The head goes in last because its packedSize is known only after Finish; the name was placed
  // to leave room for it.
  memcpy(entry, &head, sizeof head);
  chunk.used += Padded(sizeof head + object.name.size() + packed);
  ++count_;
}

size_t DrawingStore::Read(const uint8_t* entry, Bytes* records, ObjectRecords* object, std::string_view* name,
                          int* line) {
  EntryHead head;
  memcpy(&head, entry, sizeof head);
  // The name is a view straight into the chunk, so unlike the records it does not depend on the
  // caller's buffer.
  const uint8_t* at = entry + sizeof head;
  *name = std::string_view(reinterpret_cast<const char*>(at), head.nameSize);
  at += head.nameSize;
  *line = head.line;
  const size_t directorySize = 8 * static_cast<size_t>(head.attributeCount);
  // The buffer is shared by successive entries, so the pointers set below hold only until the next
  // Read into it.
  records->resize(directorySize + head.attributesSize + head.dataSize);
  Unsqueeze(at, head.packedSize, records->data());
  object->objectClass = head.objectClass;
  object->variant = head.variant;
  object->top = head.top;
  object->left = head.left;
  object->bottom = head.bottom;
  object->right = head.right;
  object->hasData = head.hasData != 0;
  object->attributeCount = head.attributeCount;
  object->directory = records->data();
  object->attributes = records->data() + directorySize;
  object->attributesSize = head.attributesSize;
  object->data = records->data() + directorySize + head.attributesSize;
  object->dataSize = head.dataSize;
  return Padded(sizeof head + head.nameSize + head.packedSize);
}

}  // namespace drawhost
