/*
 * Chooses the words that explain a refused file from its first 16 bytes. The overload for a path
 * only opens and reads the file; the one for bytes decides. Its tests run from general to specific
 * (prefix, password, product, type, version) and the first that applies gives the answer.
 */
#include "host/document/document_prefix_note.h"

#include <stdio.h>
#include <string.h>

#include "common/byteorder.h"

namespace {

constexpr size_t kPrefixBytes = 16;
constexpr uint8_t kWordPerfect = 1;  // the product byte
constexpr uint8_t kDocument = 10;    // the file type byte
constexpr uint8_t kMacDocument = 0x2C;
const uint8_t kId[4] = {0xFF, 'W', 'P', 'C'};

std::string Said(const char* what) { return std::string(" (it is ") + what + ")"; }

}  // namespace

std::string WordPerfectPrefixNote(const uint8_t* prefix, size_t length, bool readsWordPerfect) {
  if (length == 0) return "";  // an empty file has its own note
  // The length is tested first, so the reads of bytes 8 to 15 below stay within the data.
  if (length < kPrefixBytes || memcmp(prefix, kId, sizeof kId) != 0) {
    return readsWordPerfect ? " (it has no WordPerfect prefix; WordPerfect 4.2 and older have none)" : "";
  }
  const uint8_t product = prefix[8], type = prefix[9], major = prefix[10], minor = prefix[11];
  char text[96];
  // Asked before product and type, so a protected file is reported as such whatever kind it is.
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
  if (major == 0 && minor == 0) return Said("a WordPerfect 5.0 document");
  // The translator takes a 5.1 prefix only with its reserved word 0.
  if (major == 0 && minor == 1) {
    // A 5.1 document with the reserved word 0 gets no note, as its prefix gives no reason for a
    // refusal.
    return GetLE16(prefix + 14) != 0 ? " (it has a WordPerfect 5.1 prefix whose reserved bytes 14 and 15 are not 0)" : "";
  }
  // Nothing settles which WordPerfect wrote any other version (1.x among them).
  snprintf(text, sizeof text, " (it has a WordPerfect prefix of an unknown version %u.%u)", major, minor);
  return text;
}

std::string WordPerfectPrefixNote(const char* path, bool readsWordPerfect) {
  uint8_t prefix[kPrefixBytes];
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return "";
  // A shorter file just gives a smaller length, which the other overload treats as having no
  // prefix.
  size_t length = fread(prefix, 1, sizeof prefix, file);
  fclose(file);
  return WordPerfectPrefixNote(prefix, length, readsWordPerfect);
}
