/*
 * Assembles PICT bytes and runs them through the reader. The chained PictBuilder calls append to a
 * body, and Build wraps that body in the header, version opcode and end opcode without altering
 * the builder, so one builder can be built several ways. ReadPictBytes copies such bytes into a
 * heap block, opens a stream on it and collects the symbols ReadPict yields, which OnlyBitmap can
 * then search.
 */
#include "pict_builder.h"

#include <string.h>

#include "kernel/kernel.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"
#include "picture/tests/support/memory_blocks.h"

namespace testsupport {

namespace {
// PICT data is big-endian, so the high byte goes first; negative values come out in two's
// complement, -2 as FF FE.
void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>(value & 0xFF));
}
}  // namespace

PictBuilder::PictBuilder(int version, bool headerOp) : version_(version), headerOp_(headerOp) {}

PictBuilder& PictBuilder::Frame(int top, int left, int bottom, int right) {
  frame_[0] = top;
  frame_[1] = left;
  frame_[2] = bottom;
  frame_[3] = right;
  return *this;
}

// Version 1 keeps just the low byte of the opcode. No alignment is added here: in version 2 an odd
// run of data needs Pad() before the next opcode.
PictBuilder& PictBuilder::Op(uint16_t opcode) {
  if (version_ == 2) PutWord(body_, opcode);
  else body_.push_back(static_cast<uint8_t>(opcode));
  return *this;
}

PictBuilder& PictBuilder::Byte(int value) {
  body_.push_back(static_cast<uint8_t>(value));
  return *this;
}

PictBuilder& PictBuilder::Word(int value) {
  PutWord(body_, value);
  return *this;
}

PictBuilder& PictBuilder::Long(uint32_t value) {
  PutWord(body_, static_cast<int>(value >> 16));
  PutWord(body_, static_cast<int>(value & 0xFFFF));
  return *this;
}

PictBuilder& PictBuilder::Bytes(std::initializer_list<int> values) {
  for (int v : values) body_.push_back(static_cast<uint8_t>(v));
  return *this;
}

PictBuilder& PictBuilder::Bytes(const std::vector<uint8_t>& values) {
  body_.insert(body_.end(), values.begin(), values.end());
  return *this;
}

PictBuilder& PictBuilder::Rect(int top, int left, int bottom, int right) {
  return Word(top).Word(left).Word(bottom).Word(right);
}

PictBuilder& PictBuilder::Pad() {
  if (version_ == 2 && body_.size() % 2 != 0) body_.push_back(0);
  return *this;
}

std::vector<uint8_t> PictBuilder::Build(int preamble, int block, bool end, bool pictMark) const {
  std::vector<uint8_t> out(static_cast<size_t>(preamble + block), 0);
  if (pictMark && preamble >= 4) memcpy(out.data(), "PICT", 4);
  // The size and the even-length rule count from here, leaving out the preamble and block.
  const size_t start = out.size();
  PutWord(out, 0);  // picSize, patched below
  for (int side : frame_) PutWord(out, side);
  if (version_ == 2) {
    out.insert(out.end(), {0x00, 0x11, 0x02, 0xFF});
    if (headerOp_) {
      // HeaderOp carries 24 data bytes: version and reserved words, two 16.16 fixed-point
      // resolutions (0x0048 then 0 is 72.0), the frame, and four reserved bytes.
      PutWord(out, 0x0C00);
      PutWord(out, 0xFFFE);  // extended version 2 header
      PutWord(out, 0);
      PutWord(out, 0x0048);  // 72 dpi
      PutWord(out, 0);
      PutWord(out, 0x0048);
      PutWord(out, 0);
      for (int side : frame_) PutWord(out, side);
      PutWord(out, 0);
      PutWord(out, 0);
    }
  } else {
    out.insert(out.end(), {0x11, 0x01});
  }
  out.insert(out.end(), body_.begin(), body_.end());
  if (end) {
    if (version_ == 2) {
      // Version 2 opcodes start on even offsets, so an odd body gets a zero byte before the end
      // opcode.
      if ((out.size() - start) % 2 != 0) out.push_back(0);
      PutWord(out, 0x00FF);
    } else {
      out.push_back(0xFF);
    }
  }
  // picSize holds the low 16 bits of the length. An empty version 1 picture with its end opcode is
  // 2 + 8 + 2 + 1 = 13 bytes, stored as 00 0D; 70000 bytes would store 4464.
  const size_t size = out.size() - start;
  out[start] = static_cast<uint8_t>((size >> 8) & 0xFF);
  out[start + 1] = static_cast<uint8_t>(size & 0xFF);
  return out;
}

PictRead ReadPictBytes(const std::vector<uint8_t>& bytes, FilterOptions* options) {
  PictRead result;
  // Empty input still gets a one-byte block, while the spec states length 0.
  void* block = RtMalloc(bytes.empty() ? 1 : bytes.size());
  if (block == nullptr) return result;
  if (!bytes.empty()) memcpy(block, bytes.data(), bytes.size());
  MemoryBlockSpec spec = MemorySpec(block, static_cast<int32_t>(bytes.size()));
  Stream* stream = StreamOpen(&spec, "rbm");
  if (stream == nullptr) {
    RtFree(block);
    return result;
  }
  FilterOptions* const saved = gOptions;
  gOptions = options;
  Symbol* head = nullptr;
  result.code = ReadPict(stream, &head);
  // The caller's options go back before anything else runs, whatever code the read returned.
  gOptions = saved;
  StreamClose(stream);
  RtFree(reinterpret_cast<void*>(static_cast<uintptr_t>(spec.data)));
  // The list takes ownership, also after a failed read; the pointers in symbols are borrowed and
  // last as long as it does.
  result.list.reset(head);
  for (Symbol* s = head; s != nullptr; s = s->next) result.symbols.push_back(s);
  return result;
}

const Symbol* OnlyBitmap(const PictRead& read) {
  const Symbol* found = nullptr;
  for (const Symbol* s : read.symbols)
    if (s->type == SYM_BITMAP) {
      if (found != nullptr) return nullptr;
      found = s;
    }
  return found;
}

}  // namespace testsupport
