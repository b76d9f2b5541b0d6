/*
 * Decodes a translator's format descriptor from raw bytes into DescriptorFields. ParseDescriptor
 * drives a bounds-checked FieldReader through the fields in their stored order, because each
 * variable-length part fixes where the next one starts. The first read that fails ends the parse
 * with a result naming the part that was cut off, which DescriptorParseResultText turns into a
 * sentence. Texts and signature are views into the caller's bytes, not copies.
 */
#include "hostif/descriptor.h"

#include <string.h>

#include "common/byteorder.h"

namespace {

// A cursor over the descriptor's bytes that refuses to step past the end.
struct FieldReader {
  const uint8_t* bytes;
  size_t size;
  size_t position = 0;

  // Cannot wrap below zero, since every read checks this count before it advances position.
  size_t Remaining() const { return size - position; }

  bool U16(uint16_t* value) {
    if (Remaining() < 2) return false;
    *value = GetLE16(bytes + position);
    position += 2;
    return true;
  }

  bool U32(uint32_t* value) {
    if (Remaining() < 4) return false;
    *value = GetLE32(bytes + position);
    position += 4;
    return true;
  }

  bool U8(uint8_t* value) {
    if (Remaining() < 1) return false;
    *value = bytes[position++];
    return true;
  }

  // A NUL-terminated text; the terminator must lie within the bytes.
  bool Text(std::string_view* text) {
    // The search is limited to the remaining bytes, so a missing terminator gives null instead of
    // a read past the end.
    const void* end = memchr(bytes + position, 0, Remaining());
    if (end == nullptr) return false;
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes + position));
    *text = std::string_view(reinterpret_cast<const char*>(bytes + position), length);
    // The extra 1 skips the terminator: "wmf" yields a length of 3 but advances 4 bytes.
    position += length + 1;
    return true;
  }

  bool Bytes(size_t count, std::span<const uint8_t>* out) {
    if (Remaining() < count) return false;
    *out = std::span<const uint8_t>(bytes + position, count);
    position += count;
    return true;
  }
};

}  // namespace

DescriptorParseResult ParseDescriptor(const uint8_t* bytes, size_t size, DescriptorFields* out) {
  *out = DescriptorFields{};
  // A null pointer counts as empty input, so the first U16 fails before anything is dereferenced.
  if (bytes == nullptr) size = 0;
  FieldReader reader{bytes, size};
  // Filled locally and moved to the caller only on success, so a failure halfway leaves no partial
  // fields behind.
  DescriptorFields fields;
  // The || chain evaluates left to right, which keeps the reads in byte order.
  if (!reader.U16(&fields.descriptorVersion) || !reader.U8(&fields.kindBits) ||
      !reader.U8(&fields.directions) || !reader.U16(&fields.descriptorFlags))
    return DESC_PARSE_SHORT_HEADER;
  if (!reader.Text(&fields.description)) return DESC_PARSE_UNTERMINATED_DESCRIPTION;

  uint16_t extensionCount = 0;
  if (!reader.U16(&extensionCount)) return DESC_PARSE_SHORT_EXTENSION_COUNT;
  // Each extension takes at least its terminator, so a count beyond the
  // remaining bytes fails below before the list grows past them.
  for (uint16_t i = 0; i < extensionCount; ++i) {
    std::string_view extension;
    if (!reader.Text(&extension)) return DESC_PARSE_UNTERMINATED_EXTENSION;
    fields.extensions.push_back(extension);
  }

  uint16_t signatureLength = 0;
  if (!reader.U16(&signatureLength) || !reader.U32(&fields.signatureOffset))
    return DESC_PARSE_SHORT_SIGNATURE_HEADER;
  // A signatureLength of 0 succeeds with an empty span.
  if (!reader.Bytes(signatureLength, &fields.signature)) return DESC_PARSE_SHORT_SIGNATURE;

  // For example, description "A", one extension "wmf" and a 4-byte signature use 6 + 2 + 2 + 4 + 6
  // + 4 = 24 bytes.
  fields.fieldsLength = reader.position;
  *out = std::move(fields);
  return DESC_PARSE_OK;
}

const char* DescriptorParseResultText(DescriptorParseResult result) {
  switch (result) {
    case DESC_PARSE_OK: return "the descriptor is well formed";
    case DESC_PARSE_SHORT_HEADER: return "it ends before the version, kind, directions and flags";
    case DESC_PARSE_UNTERMINATED_DESCRIPTION: return "the description has no terminator";
    case DESC_PARSE_SHORT_EXTENSION_COUNT: return "it ends before the extension count";
    case DESC_PARSE_UNTERMINATED_EXTENSION: return "it ends inside the extension list";
    case DESC_PARSE_SHORT_SIGNATURE_HEADER: return "it ends before the signature length and offset";
    case DESC_PARSE_SHORT_SIGNATURE: return "it ends inside the signature";
  }
  // Reached only by a value outside the enumerators.
  return "unknown descriptor parse result";
}
