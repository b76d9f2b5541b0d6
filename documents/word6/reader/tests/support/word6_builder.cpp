/*
 * Assembles a whole Word 6 file in memory from the builder's fields. The stored text comes first,
 * behind a gap of kFcMin bytes, then one page of paragraph properties and one of character
 * properties, then the tables. As each part is appended, its page number or its offset and length
 * go into a separate header buffer, which is copied into the gap at the end. The Put and Add
 * helpers write the numbers, FkpPage lays out both kinds of property page, and StyleSheet and
 * FontTable return bytes that Build places.
 */
#include "documents/word6/reader/tests/support/word6_builder.h"

#include <string.h>

#include <algorithm>

namespace word6test {

namespace {

constexpr int32_t kFcMin = 768;
constexpr int32_t kPage = 512;

// Stores the low 16 bits, low byte first, and grows the buffer if it ends too early: 0xA5DC
// becomes DC A5. The Add helpers rely on that growth, as they write at the current size.
void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
void Add16(Bytes& b, uint32_t v) { Put16(b, b.size(), v); }
void Add32(Bytes& b, uint32_t v) { Put32(b, b.size(), v); }
void PadTo(Bytes& b, size_t multiple) {
  while (b.size() % multiple != 0) b.push_back(0);
}

struct FkpEntry {
  int32_t fc;
  Bytes record;  // empty: no record
};

// One property page: positions, offset bytes (and 6 zero bytes each for
// paragraphs), records packed from the page's end.
Bytes FkpPage(const std::vector<FkpEntry>& entries, int32_t endFc, bool paragraphs) {
  // Positions and offset bytes fill the page from the front while records fill it from the back,
  // so the entries must be few and short enough that the two don't meet.
  Bytes page(kPage, 0);
  int count = static_cast<int>(entries.size());
  for (int k = 0; k < count; ++k) Put32(page, 4 * k, static_cast<uint32_t>(entries[k].fc));
  Put32(page, 4 * count, static_cast<uint32_t>(endFc));
  int entrySize = paragraphs ? 7 : 1;
  // The page's last byte holds the entry count, so records end below it.
  int recordEnd = kPage - 1;
  for (int k = 0; k < count; ++k) {
    const Bytes& record = entries[k].record;
    // The offset byte stays 0, which stands for no record.
    if (record.empty()) continue;
    // The offset is stored halved to fit a byte, so a record must start at an even place: 4 bytes
    // below 511 give 507, rounded down to 506 and stored as 253.
    int at = (recordEnd - static_cast<int>(record.size())) & ~1;
    memcpy(page.data() + at, record.data(), record.size());
    recordEnd = at;
    page[4 * (count + 1) + k * entrySize] = static_cast<uint8_t>(at / 2);
  }
  page[kPage - 1] = static_cast<uint8_t>(count);
  return page;
}

Bytes StyleSheet(const Word6Builder& b) {
  Bytes sheet;
  Add16(sheet, static_cast<uint32_t>(14 + b.styleSheetHeaderExtra));  // the header's length
  int count = 0;
  // Slots run up to the highest index, not the number of styles: styles 0 and 3 give four slots,
  // with 1 and 2 written as empty. When two styles share an index, the later one is used.
  for (const StyleDef& s : b.styles) count = s.index + 1 > count ? s.index + 1 : count;
  Add16(sheet, static_cast<uint32_t>(count));
  Add16(sheet, 10);
  Add16(sheet, 0);
  Add16(sheet, 0);
  Add16(sheet, 0);
  Add16(sheet, 0);
  Add16(sheet, b.defaultFont);  // sheet offset 14
  sheet.insert(sheet.end(), static_cast<size_t>(b.styleSheetHeaderExtra), 0);
  for (int index = 0; index < count; ++index) {
    const StyleDef* def = nullptr;
    for (const StyleDef& s : b.styles) {
      if (s.index == index) def = &s;
    }
    if (def == nullptr) {
      Add16(sheet, 0);  // an empty slot
      continue;
    }
    Bytes std;
    Add16(std, static_cast<uint32_t>(index + 1));  // style identifier
    // The low four bits give the kind, 1 with a paragraph UPX and 2 without; the base style takes
    // the twelve bits above. In the next word the low bits count the UPXs that follow, so both
    // must agree with what is appended below.
    Add16(std, static_cast<uint32_t>(def->basedOn << 4) | (def->hasParaUpx ? 1 : 2));
    int next = def->nextStyle < 0 ? index : def->nextStyle;
    Add16(std, static_cast<uint32_t>(next << 4) | (def->hasParaUpx ? 2 : 1));
    Add16(std, 0);
    std::string name = "Style" + std::to_string(index);
    std.push_back(static_cast<uint8_t>(name.size()));
    std.insert(std.end(), name.begin(), name.end());
    std.push_back(0);
    // Offsets are from the length word, two bytes before std's start.
    if (std.size() % 2 != 0) std.push_back(0);
    if (def->hasParaUpx) {
      // The length counts the style number and the modifiers but not the padding byte after them:
      // 3 bytes of modifiers give 5, then one zero.
      Add16(std, static_cast<uint32_t>(2 + def->paraSprms.size()));
      Add16(std, static_cast<uint32_t>(index));
      std.insert(std.end(), def->paraSprms.begin(), def->paraSprms.end());
      if (std.size() % 2 != 0) std.push_back(0);
    }
    Add16(std, static_cast<uint32_t>(def->charSprms.size()));
    std.insert(std.end(), def->charSprms.begin(), def->charSprms.end());
    if (std.size() % 2 != 0) std.push_back(0);
    Add16(sheet, static_cast<uint32_t>(std.size()));
    sheet.insert(sheet.end(), std.begin(), std.end());
  }
  return sheet;
}

Bytes FontTable(const Word6Builder& b) {
  Bytes table;
  Add16(table, 0);
  for (const auto& [name, family] : b.fonts) {
    Bytes entry = {0, family, 0x90, 0x01, 0, 0};
    entry.insert(entry.end(), name.begin(), name.end());
    entry.push_back(0);
    // The length byte leaves itself out: "Arial" takes 6 + 5 + 1 = 12 bytes and stores 11. The
    // table's first word, filled in last, does count itself.
    entry[0] = static_cast<uint8_t>(entry.size() - 1);
    table.insert(table.end(), entry.begin(), entry.end());
  }
  Put16(table, 0, static_cast<uint32_t>(table.size()));
  return table;
}

}  // namespace

Bytes Sprm(uint8_t code, uint8_t value) { return {code, value}; }
Bytes SprmW(uint8_t code, int16_t value) {
  // The value goes through an unsigned type before the shift, so a negative one keeps its bit
  // pattern: -2 gives FE FF.
  return {code, static_cast<uint8_t>(value), static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8)};
}
Bytes SprmRaw(uint8_t code, const Bytes& operand) {
  Bytes out = {code};
  out.insert(out.end(), operand.begin(), operand.end());
  return out;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Word6Builder::Build(int32_t* trailerOffset) const {
  Bytes file(kFcMin, 0);
  std::string footnotes;
  for (const std::string& t : footnoteTexts) footnotes += t;
  if (!footnoteTexts.empty()) footnotes += "\r";  // the subdocument's last mark
  std::string headers;
  for (const std::string& h : headerStories) headers += h;
  if (!headerStories.empty()) headers += "\r";
  std::string all = text + footnotes + headers;
  if (pieces.empty()) {
    file.insert(file.end(), all.begin(), all.end());
  } else {
    // Each piece is a range of the joined main, footnote and header text, so its ends must lie
    // within that whole string.
    for (const auto& [start, end] : pieces) file.insert(file.end(), all.begin() + start, all.begin() + end);
  }
  // Taken before the padding, so the zeros up to the next page don't count as text. "Hello\r" ends
  // at 774, the file is padded to 1024, and the property pages become numbers 2 and 3.
  int32_t textEnd = static_cast<int32_t>(file.size());
  PadTo(file, kPage);

  // Paragraph page.
  std::vector<FkpEntry> papx;
  std::vector<Paragraph> paras = paragraphs;
  if (paras.empty()) paras.push_back({0, 0, {}});
  for (const Paragraph& p : paras) {
    Bytes record;
    size_t body = 2 + p.sprms.size();
    // The record's first byte counts words, so the body is made even: a style number and 3 bytes
    // of modifiers make 5, padded to 6 and stored as 3.
    if (body % 2 != 0) ++body;
    record.push_back(static_cast<uint8_t>(body / 2));
    Add16(record, p.style);
    record.insert(record.end(), p.sprms.begin(), p.sprms.end());
    while (record.size() < 1 + body) record.push_back(0);
    papx.push_back({kFcMin + p.cp, record});
  }
  int32_t papPage = static_cast<int32_t>(file.size()) / kPage;
  Bytes page = FkpPage(papx, textEnd, true);
  file.insert(file.end(), page.begin(), page.end());
  // Character page.
  std::vector<FkpEntry> chpx;
  std::vector<std::pair<int32_t, Bytes>> runs = charRuns;
  if (runs.empty()) runs.push_back({0, {}});
  for (const auto& [cp, sprms] : runs) {
    Bytes record;
    if (!sprms.empty()) {
      record.push_back(static_cast<uint8_t>(sprms.size()));
      record.insert(record.end(), sprms.begin(), sprms.end());
    }
    chpx.push_back({kFcMin + cp, record});
  }
  int32_t chpPage = static_cast<int32_t>(file.size()) / kPage;
  page = FkpPage(chpx, textEnd, false);
  file.insert(file.end(), page.begin(), page.end());

  Bytes fib(674, 0);
  Put16(fib, 0x00, 0xA5DC);
  Put16(fib, 0x02, 101);
  Put16(fib, 0x0A, fibFlags);
  Put32(fib, 0x18, kFcMin);
  Put32(fib, 0x1C, static_cast<uint32_t>(textEnd));
  Put32(fib, 0x34, static_cast<uint32_t>(text.size()));
  Put32(fib, 0x38, static_cast<uint32_t>(footnotes.size()));
  Put32(fib, 0x3C, static_cast<uint32_t>(headers.size()));
  Put16(fib, 0x18A, static_cast<uint32_t>(chpPage));
  Put16(fib, 0x18C, static_cast<uint32_t>(papPage));
  Put16(fib, 0x18E, 1);
  Put16(fib, 0x190, 1);
  // Appends a table and enters its offset and length in the header. The length is taken without
  // the padding, which only brings the next table to an even offset.
  auto table = [&](int offset, const Bytes& bytes) {
    Put32(fib, offset, static_cast<uint32_t>(file.size()));
    Put32(fib, offset + 4, static_cast<uint32_t>(bytes.size()));
    file.insert(file.end(), bytes.begin(), bytes.end());
    PadTo(file, 2);
  };
  table(0x60, StyleSheet(*this));
  table(0xD0, FontTable(*this));
  table(0x150, dop);
  if (!noSection) {
    Bytes sepx;
    Add16(sepx, static_cast<uint32_t>(sectionSprms.size()));
    sepx.insert(sepx.end(), sectionSprms.begin(), sectionSprms.end());
    int32_t sepxAt = static_cast<int32_t>(file.size());
    file.insert(file.end(), sepx.begin(), sepx.end());
    PadTo(file, 2);
    Bytes descriptor(12, 0);
    // The section's modifiers are already in the file, so the descriptor can hold their offset.
    Put32(descriptor, 2, static_cast<uint32_t>(sepxAt));
    Bytes plc;
    Add32(plc, 0);
    Add32(plc, static_cast<uint32_t>(text.size()));
    plc.insert(plc.end(), descriptor.begin(), descriptor.end());
    table(0x88, plc);
  }
  if (!headerStories.empty()) {
    Bytes plc;
    int32_t cp = 0;
    for (const std::string& h : headerStories) {
      Add32(plc, static_cast<uint32_t>(cp));
      cp += static_cast<int32_t>(h.size());
    }
    Add32(plc, static_cast<uint32_t>(cp));
    // One position more than the stories' ends covers the closing mark added above: stories of 5
    // and 3 characters give 0, 5, 8, 9. The footnote texts follow the same scheme.
    Add32(plc, static_cast<uint32_t>(cp + 1));
    table(0xB0, plc);
  }
  if (!footnoteRefs.empty()) {
    Bytes refs;
    for (int32_t cp : footnoteRefs) Add32(refs, static_cast<uint32_t>(cp));
    Add32(refs, static_cast<uint32_t>(text.size()));
    // The words come after all the positions, one for each reference but none for the closing
    // position.
    for (size_t i = 0; i < footnoteRefs.size(); ++i) Add16(refs, 1);
    table(0x68, refs);
    Bytes texts;
    int32_t cp = 0;
    for (const std::string& t : footnoteTexts) {
      Add32(texts, static_cast<uint32_t>(cp));
      cp += static_cast<int32_t>(t.size());
    }
    Add32(texts, static_cast<uint32_t>(cp));
    Add32(texts, static_cast<uint32_t>(cp + 1));
    table(0x70, texts);
  }
  if (!pieces.empty()) {
    Bytes clx = {2, 0, 0, 0, 0};
    Bytes cps;
    Bytes descriptors;
    int32_t fc = kFcMin;
    // Positions in CP order; each piece's descriptor says where it is stored.
    std::vector<std::pair<int32_t, int32_t>> byCp = pieces;
    std::vector<int32_t> stored;
    // File offsets follow the stored order, but the table is written in CP order. Pieces (5, 8)
    // and (0, 5) are stored at 768 and 771; the table then lists positions 0, 5, 8 with offsets
    // 771, 768.
    for (const auto& [start, end] : pieces) {
      stored.push_back(fc);
      fc += end - start;
    }
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pieces[a].first < pieces[b].first; });
    for (size_t i : order) {
      Add32(cps, static_cast<uint32_t>(pieces[i].first));
      Bytes d(8, 0);
      Put32(d, 2, static_cast<uint32_t>(stored[i]));
      descriptors.insert(descriptors.end(), d.begin(), d.end());
    }
    // Only starts are listed, plus this one end, so the pieces must adjoin without gaps or
    // overlaps.
    Add32(cps, static_cast<uint32_t>(pieces[order.back()].second));
    Put32(clx, 1, static_cast<uint32_t>(cps.size() + descriptors.size()));
    clx.insert(clx.end(), cps.begin(), cps.end());
    clx.insert(clx.end(), descriptors.begin(), descriptors.end());
    table(0x160, clx);
  }
  if (trailerOffset != nullptr) *trailerOffset = static_cast<int32_t>(file.size());
  file.insert(file.end(), trailer.begin(), trailer.end());
  // Copied last because the tables above were still filling in offsets; its 674 bytes fit in the
  // 768 kept free at the start.
  memcpy(file.data(), fib.data(), fib.size());
  return file;
}

}  // namespace word6test
