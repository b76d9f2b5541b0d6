/*
 * Collects document text and prefix settings through chained calls, then lays them out as one file
 * in Build: a 16-byte prefix, the font index with its names and descriptors if there are fonts,
 * and the text. Nothing is checked for validity, so Byte and Raw can also make malformed text.
 * Build changes nothing in the builder and can be called again after more calls.
 */
#include "documents/wp51/tests/support/wp_file_builder.h"

#include <stdio.h>

namespace wp51test {

// Grows the array with zeros when the value lies past its end. The low byte goes first: 0xFFFB is
// stored as FB FF.
void PutU16(Bytes* bytes, size_t at, uint16_t value) {
  if (bytes->size() < at + 2) bytes->resize(at + 2);
  (*bytes)[at] = static_cast<uint8_t>(value);
  (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}

Bytes Zeros(size_t count) { return Bytes(count, 0); }

WpFileBuilder& WpFileBuilder::Text(const std::string& text) {
  text_.insert(text_.end(), text.begin(), text.end());
  return *this;
}

WpFileBuilder& WpFileBuilder::Byte(uint8_t byte) {
  text_.push_back(byte);
  return *this;
}

WpFileBuilder& WpFileBuilder::Raw(const Bytes& bytes) {
  text_.insert(text_.end(), bytes.begin(), bytes.end());
  return *this;
}

WpFileBuilder& WpFileBuilder::Group(uint8_t code, uint8_t sub, const Bytes& data) {
  // The length counts what follows the length field, the data and the four closing bytes: 8 data
  // bytes give 12, in a group of 16 bytes.
  uint16_t length = static_cast<uint16_t>(data.size() + 4);
  Bytes g = {code, sub, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  g.insert(g.end(), data.begin(), data.end());
  // The closing bytes mirror the opening ones, so the group can also be recognized from its end.
  g.insert(g.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), sub, code});
  return Raw(g);
}

WpFileBuilder& WpFileBuilder::On(uint8_t attribute) { return Raw({0xC3, attribute, 0xC3}); }
WpFileBuilder& WpFileBuilder::Off(uint8_t attribute) { return Raw({0xC4, attribute, 0xC4}); }

WpFileBuilder& WpFileBuilder::HeaderFooter(uint8_t sub, uint8_t occurrence, const Bytes& text) {
  // The text starts after 18 fixed bytes, the same number the writer puts there; only the
  // occurrence among them is set.
  Bytes data = Zeros(18);
  data[7] = occurrence;
  data.insert(data.end(), text.begin(), text.end());
  return Group(0xD5, sub, data);
}

WpFileBuilder& WpFileBuilder::Footnote(const Bytes& text) {
  Bytes data = Zeros(15);
  data.insert(data.end(), text.begin(), text.end());
  return Group(0xD6, 0, data);
}

WpFileBuilder& WpFileBuilder::Fonts(const std::vector<Font>& fonts) {
  fonts_ = fonts;
  return *this;
}

WpFileBuilder& WpFileBuilder::MinorVersion(uint8_t minor) {
  minor_ = minor;
  return *this;
}

WpFileBuilder& WpFileBuilder::EncryptionKey(uint16_t key) {
  key_ = key;
  return *this;
}

Bytes WpFileBuilder::Build() const {
  Bytes file = {0xFF, 'W', 'P', 'C', 0, 0, 0, 0, 1, 10, 0, minor_, 0, 0, 0, 0};
  PutU16(&file, 12, key_);
  if (!fonts_.empty()) {
    // Index block with two entries (pool, descriptors) and an end entry.
    Bytes pool;
    std::vector<uint16_t> nameOffsets;
    for (const Font& f : fonts_) {
      // Offsets count from the pool's start, terminators included: after "Courier" the next name
      // is at 8.
      nameOffsets.push_back(static_cast<uint16_t>(pool.size()));
      pool.insert(pool.end(), f.name.begin(), f.name.end());
      pool.push_back(0);
    }
    Bytes descriptors;
    for (size_t i = 0; i < fonts_.size(); ++i) {
      Bytes d = Zeros(86);
      PutU16(&d, 18, nameOffsets[i]);
      d[39] = fonts_[i].number;
      PutU16(&d, 47, static_cast<uint16_t>(fonts_[i].size));
      descriptors.insert(descriptors.end(), d.begin(), d.end());
    }
    size_t indexAt = file.size();
    // The index takes 40 bytes, a 10-byte head and three 10-byte entries, the last left zero as
    // the end. It starts at 16, so the pool starts at 56.
    size_t poolAt = indexAt + 40;
    size_t descriptorsAt = poolAt + pool.size();
    Bytes index = Zeros(40);
    PutU16(&index, 0, 0xFFFB);
    PutU16(&index, 2, 4);
    PutU16(&index, 4, 40);
    // An entry holds its packet number, then the length 2 bytes on and the file position 6 bytes
    // on.
    PutU16(&index, 10, 7);
    PutU16(&index, 12, static_cast<uint16_t>(pool.size()));
    PutU16(&index, 16, static_cast<uint16_t>(poolAt));
    PutU16(&index, 20, 15);
    PutU16(&index, 22, static_cast<uint16_t>(descriptors.size()));
    PutU16(&index, 26, static_cast<uint16_t>(descriptorsAt));
    file.insert(file.end(), index.begin(), index.end());
    file.insert(file.end(), pool.begin(), pool.end());
    file.insert(file.end(), descriptors.begin(), descriptors.end());
  }
  // The text's start is known only now: 16 without fonts, 16 + 40 + 8 + 86 = 150 with "Courier"
  // alone.
  PutU16(&file, 4, static_cast<uint16_t>(file.size()));
  file.insert(file.end(), text_.begin(), text_.end());
  return file;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a failed write, and a failed close counts as failure because
  // buffered bytes may be written only then.
  return fclose(f) == 0 && ok;
}

}  // namespace wp51test
