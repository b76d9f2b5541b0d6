#include "host/document/document_prefix_note.h"

#include <stdio.h>
#include <string.h>

#include "common/byteorder.h"

namespace {

constexpr size_t kPrefixBytes = 16;
constexpr uint8_t kWordPerfect = 1;  // the product byte
constexpr uint8_t kDocument = 10;    // the file type byte
constexpr uint8_t kMacDocument = 0x2C;

std::string Said(const char* what) { return std::string(" (it is ") + what + ")"; }

}  // namespace

std::string WordPerfectPrefixNote(const uint8_t* prefix, size_t length) {
  static const uint8_t kId[4] = {0xFF, 'W', 'P', 'C'};
  if (length < kPrefixBytes || memcmp(prefix, kId, sizeof kId) != 0) return "";
  const uint8_t product = prefix[8], type = prefix[9], major = prefix[10], minor = prefix[11];
  char text[96];
  if (GetLE16(prefix + 12) != 0) return " (it is protected with a password)";
  if (product != kWordPerfect) {
    snprintf(text, sizeof text, "a file of another WordPerfect product, number %u", product);
    return Said(text);
  }
  if (type == kMacDocument) return Said("a WordPerfect for Macintosh document");
  if (type != kDocument) {
    snprintf(text, sizeof text, "a WordPerfect file of type %u, not a document", type);
    return Said(text);
  }
  if (major == 2) return Said("a WordPerfect 6 document");
  if (major == 1) return Said("a WordPerfect 4.x document");
  if (major == 0 && minor == 0) return Said("a WordPerfect 5.0 document");
  if (major == 0 && minor == 1) return Said("a WordPerfect 5.1 document");
  snprintf(text, sizeof text, "a WordPerfect document of version %u.%u", major, minor);
  return Said(text);
}

std::string WordPerfectPrefixNote(const char* path) {
  uint8_t prefix[kPrefixBytes];
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return "";
  size_t length = fread(prefix, 1, sizeof prefix, file);
  fclose(file);
  return WordPerfectPrefixNote(prefix, length);
}
