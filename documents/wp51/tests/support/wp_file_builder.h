// WordPerfect 5.1 files built byte by byte for tests: a prefix, an optional
// font index, and document text with characters, codes and groups.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace wp51test {

using Bytes = std::vector<uint8_t>;

class WpFileBuilder {
 public:
  // The text: printable characters as they are.
  WpFileBuilder& Text(const std::string& text);
  WpFileBuilder& Byte(uint8_t byte);
  WpFileBuilder& Raw(const Bytes& bytes);
  // A group: code, subfunction, length, the data, then the closing bytes.
  WpFileBuilder& Group(uint8_t code, uint8_t sub, const Bytes& data);
  // Attribute on (0xC3) and off (0xC4).
  WpFileBuilder& On(uint8_t attribute);
  WpFileBuilder& Off(uint8_t attribute);
  // A header or footer group (subfunction 0 to 3) with its occurrence and text.
  WpFileBuilder& HeaderFooter(uint8_t sub, uint8_t occurrence, const Bytes& text);
  // A footnote group with its text (after the 15 bytes of its head).
  WpFileBuilder& Footnote(const Bytes& text);
  // A font table: names in the pool, one 86-byte descriptor per font.
  struct Font {
    std::string name;
    uint8_t number;
    int16_t size;  // 1/3600 inch
  };
  WpFileBuilder& Fonts(const std::vector<Font>& fonts);

  // Prefix fields the tests change.
  WpFileBuilder& MinorVersion(uint8_t minor);
  WpFileBuilder& EncryptionKey(uint16_t key);

  Bytes Build() const;

 private:
  Bytes text_;
  std::vector<Font> fonts_;
  uint8_t minor_ = 1;
  uint16_t key_ = 0;
};

// Little-endian helpers for fixtures.
void PutU16(Bytes* bytes, size_t at, uint16_t value);
Bytes Zeros(size_t count);

bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace wp51test
