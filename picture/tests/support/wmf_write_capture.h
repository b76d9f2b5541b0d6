// For the metafile writer's tests: a memory stream that gWmfWriter writes
// to, handed back as bytes; records parsed back out of the written bytes;
// expected records built word by word; and symbol builders.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/tests/support/memory_capture.h"
#include "picture/curves/transform.h"
#include "picture/wmf_writer/wmf_writer.h"

namespace testsupport {

// The capture gWmfWriter and its emitters write to.
class WmfCapture : public MemoryCapture {
 public:
  WmfCapture() : MemoryCapture(&gWmfWriter.stream) {}
};

// A neutral converter state: no options, no transforms, empty stacks.
inline void ResetWriterWorld() {
  gOptions = nullptr;
  gOrientation = 0;
  gMirrorMode = -1;
  gGroupScaling = 0;
  ResetGroupsAndPath();
  gWmfWriter = WmfWriterState{};
  gWmfWriter.pen = DefaultWmfPen();
  gWmfWriter.brush = DefaultWmfBrush();
  gWmfWriter.font = DefaultWmfFont();
  gWmfWriter.currentRop2 = 13;
}

// ResetWriterWorld on a Windows 95 whose Windows directory, windowsDir, has
// no WIN.INI: the TrueType switch takes its default.
inline void StartWriterTest(const std::string& windowsDir) {
  ResetWriterWorld();
  setenv("WINDIR", windowsDir.c_str(), 1);
  StandInSetVersion(WINDOWS_95_VERSION);
}

// ---- expected bytes -----------------------------------------------------------
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& W(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes& D(uint32_t v) { return W(v & 0xFFFF).W(v >> 16); }
  Bytes& B(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& Raw(const void* p, size_t n) {
    const uint8_t* q = static_cast<const uint8_t*>(p);
    b.insert(b.end(), q, q + n);
    return *this;
  }
};

// A record of 16-bit parameters.
inline std::vector<uint8_t> Rec(uint16_t function, std::initializer_list<int32_t> words) {
  Bytes out;
  out.D(3 + static_cast<uint32_t>(words.size())).W(function);
  for (int32_t w : words) out.W(static_cast<uint32_t>(w));
  return out.b;
}

// A record with a body of bytes (already even in length).
inline std::vector<uint8_t> RecBody(uint16_t function, const std::vector<uint8_t>& body) {
  Bytes out;
  out.D(3 + static_cast<uint32_t>(body.size() / 2)).W(function);
  out.b.insert(out.b.end(), body.begin(), body.end());
  return out.b;
}

inline std::vector<uint8_t> PenRec(uint16_t style, uint16_t width, uint16_t height, uint32_t color) {
  Bytes body;
  body.W(style).W(width).W(height).D(color);
  return RecBody(0x02FA, body.b);
}

inline std::vector<uint8_t> BrushRec(uint16_t style, uint32_t color, uint16_t hatch) {
  Bytes body;
  body.W(style).D(color).W(hatch);
  return RecBody(0x02FC, body.b);
}

inline std::vector<uint8_t> FontRec(int16_t height, int16_t width, int16_t escapement, int16_t weight,
                                    std::initializer_list<uint8_t> eightBytes, const std::string& face) {
  Bytes body;
  body.W(static_cast<uint16_t>(height)).W(static_cast<uint16_t>(width)).W(static_cast<uint16_t>(escapement))
      .W(static_cast<uint16_t>(escapement)).W(static_cast<uint16_t>(weight));
  for (uint8_t v : eightBytes) body.B(v);
  char field[32] = {};
  memcpy(field, face.data(), face.size() < 32 ? face.size() : 32);
  body.Raw(field, 32);
  return RecBody(0x02FB, body.b);
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---- parsing what was written ---------------------------------------------------
struct WrittenRecord {
  uint16_t function;
  std::vector<uint8_t> bytes;  // the whole record
};

// The records after the headers (placeable or not), the end record included.
inline std::vector<WrittenRecord> RecordsOf(const std::vector<uint8_t>& file) {
  std::vector<WrittenRecord> out;
  size_t at = file.size() >= 4 && GetLE32(file.data()) == WMF_PLACEABLE_KEY ? 22 : 0;
  at += 18;
  while (at + 6 <= file.size()) {
    const uint32_t words = GetLE32(file.data() + at);
    const size_t n = static_cast<size_t>(words) * 2;
    if (words < 3 || at + n > file.size()) break;
    out.push_back({GetLE16(file.data() + at + 4),
                   std::vector<uint8_t>(file.begin() + at, file.begin() + at + n)});
    at += n;
    if (out.back().function == 0) break;
  }
  return out;
}

// The records a list's symbols wrote: those after the opening records (the
// first SetROP2) and before the closing RestoreDC and its six DeleteObject.
inline std::vector<uint8_t> BodyOf(const std::vector<uint8_t>& file) {
  std::vector<WrittenRecord> all = RecordsOf(file);
  std::vector<uint8_t> out;
  size_t first = 0;
  while (first < all.size() && all[first].function != 0x0104) ++first;
  if (all.size() < 8) return out;
  for (size_t i = first + 1; i + 8 < all.size(); ++i)
    out.insert(out.end(), all[i].bytes.begin(), all[i].bytes.end());
  return out;
}

// ---- symbols --------------------------------------------------------------------
inline Symbol* BoxSymbol(uint8_t type, int32_t l, int32_t t, int32_t r, int32_t b) {
  Symbol* s = AllocSymbol(type);
  s->fill.box.shapeRect = {l, t, r, b};
  s->frame = {l, t, r, b};
  s->fill.fillStyle = FILL_SOLID;
  s->fill.fillColor = 0xFFFFFF;
  s->penWidth = 1;
  return s;
}

inline Symbol* PointsSymbol(uint8_t type, std::initializer_list<SymbolPoint> pts) {
  Symbol* s = AllocSymbol(type);
  s->fill.poly.points = AllocPoints(static_cast<int32_t>(pts.size()));
  int i = 0;
  for (const SymbolPoint& p : pts) s->fill.poly.points[i++] = p;
  s->fill.poly.pointCount = static_cast<int16_t>(pts.size());
  s->fill.fillStyle = FILL_SOLID;
  s->fill.fillColor = 0xFFFFFF;
  s->penWidth = 1;
  return s;
}

inline char* HeapText(const std::string& text) {
  char* p = static_cast<char*>(RtMalloc(text.size() + 1));
  memcpy(p, text.c_str(), text.size() + 1);
  return p;
}

// Links the symbols in order; returns the head.
inline Symbol* Chain(std::initializer_list<Symbol*> symbols) {
  Symbol* head = nullptr;
  Symbol* tail = nullptr;
  for (Symbol* s : symbols) {
    if (tail != nullptr) tail->next = s; else head = s;
    tail = s;
  }
  return head;
}

}  // namespace testsupport
