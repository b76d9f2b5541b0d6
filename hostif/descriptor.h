// The format descriptor every translator carries as its RCDATA resource
// "ZEPHDESC" (language 1033). Only the host reads it; the host stand-in walks
// it field by field, since it is variable-length bytes, never a struct.
//
//   u16 descriptorVersion, u8 kindBits, u8 directions, u16 descriptorFlags,
//   char description[] (NUL-terminated, Windows-1252),
//   u16 extensionCount, extensionCount NUL-terminated extensions,
//   u16 signatureLength, u32 signatureOffset, u8 signature[signatureLength]
//
// All little-endian and unpadded. Bytes after the signature belong to no field.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <span>
#include <string_view>
#include <vector>

#define DESC_RESOURCE_NAME "ZEPHDESC"
#define DESC_RESOURCE_LANGUAGE 1033

// kindBits: one value per translator.
enum : uint8_t {
  DESC_KIND_WORDPROC = 0x01,  // word-processing documents
  DESC_KIND_RASTER = 0x02,    // raster images
  DESC_KIND_PICTURE = 0x08,   // pictures
  DESC_KIND_DRAWING = 0x10,   // drawing objects
  DESC_KIND_TABLE = 0x60,     // tabular text (bits 0x20 and 0x40 together)
};

// directions: which of Import and Export the translator exports.
enum : uint8_t {
  DESC_DIR_IMPORT = 0x01,
  DESC_DIR_EXPORT = 0x02,
};

// Every translator carries this version.
constexpr uint16_t kDescriptorVersion = 2;

// The fields of one descriptor. The views point into the bytes that were
// parsed and live as long as they do.
struct DescriptorFields {
  uint16_t descriptorVersion = 0;
  uint8_t kindBits = 0;
  uint8_t directions = 0;
  uint16_t descriptorFlags = 0;
  std::string_view description;  // Windows-1252, without its terminator
  std::vector<std::string_view> extensions;  // without the dot or terminator
  uint32_t signatureOffset = 0;
  std::span<const uint8_t> signature;
  size_t fieldsLength = 0;  // bytes the fields used; the rest is no field's
};

enum DescriptorParseResult {
  DESC_PARSE_OK = 0,
  DESC_PARSE_SHORT_HEADER,            // fewer than the 6 bytes before the description
  DESC_PARSE_UNTERMINATED_DESCRIPTION,
  DESC_PARSE_SHORT_EXTENSION_COUNT,
  DESC_PARSE_UNTERMINATED_EXTENSION,  // an extension runs past the end
  DESC_PARSE_SHORT_SIGNATURE_HEADER,  // signatureLength or signatureOffset cut off
  DESC_PARSE_SHORT_SIGNATURE,         // fewer signature bytes than signatureLength
};

// Reads the fields of `size` bytes at `bytes` into `out`, never looking past
// the end. On failure `out` is left as default.
DescriptorParseResult ParseDescriptor(const uint8_t* bytes, size_t size, DescriptorFields* out);

// A short English sentence for the failure, e.g. "the description has no terminator".
const char* DescriptorParseResultText(DescriptorParseResult result);
