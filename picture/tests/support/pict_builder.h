// Hand-built PICT pictures for the reader's tests, and reading one from
// memory into a symbol list.
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <vector>

#include "picture/model/symbol.h"

struct FilterOptions;

namespace testsupport {

// A picture: header (picSize, frame), the version opcode, the body the
// test appends and the end opcode. Opcodes are one byte in version 1 and
// two in version 2; the body's data is appended as given (pads included,
// or through Pad()).
class PictBuilder {
 public:
  explicit PictBuilder(int version = 2, bool headerOp = true);

  PictBuilder& Frame(int top, int left, int bottom, int right);
  PictBuilder& Op(uint16_t opcode);
  PictBuilder& Byte(int value);
  PictBuilder& Word(int value);
  PictBuilder& Long(uint32_t value);
  PictBuilder& Bytes(std::initializer_list<int> values);
  PictBuilder& Bytes(const std::vector<uint8_t>& values);
  PictBuilder& Rect(int top, int left, int bottom, int right);
  // Version 2: one zero byte when the body is odd.
  PictBuilder& Pad();

  // The body so far (after the version opcode and HeaderOp).
  const std::vector<uint8_t>& body() const { return body_; }
  int version() const { return version_; }

  // The whole picture: `preamble` zero bytes (0 or 512; the first bytes
  // "PICT" when asked), `block` more zero bytes (0 or 128), the picture,
  // with the end opcode unless `end` is false.
  std::vector<uint8_t> Build(int preamble = 0, int block = 0, bool end = true,
                             bool pictMark = false) const;

 private:
  int version_;
  bool headerOp_;
  int frame_[4] = {0, 0, 100, 200};  // top, left, bottom, right
  std::vector<uint8_t> body_;
};

// The result of reading a picture from memory.
struct PictRead {
  int16_t code = -1;
  SymbolListOwner list;
  std::vector<Symbol*> symbols;  // the list in order
};

// Reads the bytes through a MemoryBlockSpec stream with ReadPict, with
// gOptions set to `options` during the read.
PictRead ReadPictBytes(const std::vector<uint8_t>& bytes, FilterOptions* options = nullptr);

// The one Bitmap symbol of a read; null when there is none, or more than one.
const Symbol* OnlyBitmap(const PictRead& read);

}  // namespace testsupport
