// Sectors are numbered from the one after the 512-byte header; the FAT
// chains them, the DIFAT lists the FAT's own sectors, and streams below the
// cutoff live in 64-byte mini sectors inside the root entry's stream.
#include "documents/word6/quilmar/compound_file.h"

#include <string.h>

namespace {

// Finds one named stream in a compound file held in memory and copies its bytes into the caller's
// vector. ReadCompoundStream wraps the bytes in a CompoundFile, whose Open loads the FAT, the
// directory, the mini FAT and the mini stream in that order, since the later ones are reached
// through the FAT. Find then looks the name up in the directory and follows the stream's chain
// through the FAT or the mini FAT. Failures come back as a CompoundResult.
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFreeSector = 0xFFFFFFFFu;
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr size_t kHeaderSize = 512;
constexpr size_t kHeaderDifatCount = 109;
constexpr size_t kEntrySize = 128;
constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;

uint32_t U32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Borrows the file's bytes, which must outlive the object. Find reads tables that Open fills, so
// it may be called only after Open returned kOk.
class CompoundFile {
 public:
  CompoundFile(const uint8_t* file, size_t size) : file_(file), size_(size) {}

  CompoundResult Open() {
    if (size_ < kHeaderSize || memcmp(file_, kSignature, sizeof kSignature) != 0) {
      return CompoundResult::kNotCompound;
    }
    uint16_t sectorShift = U16(file_ + 0x1E);
    uint16_t miniShift = U16(file_ + 0x20);
    // Only 512-byte (shift 9) and 4096-byte (shift 12) sectors with 64-byte mini sectors (shift 6)
    // are accepted.
    if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6) return CompoundResult::kDamaged;
    sectorSize_ = size_t{1} << sectorShift;
    miniSectorSize_ = size_t{1} << miniShift;
    // The header takes up a whole sector, and a partial sector at the end is not counted: 1636
    // bytes in 512-byte sectors give (1636 - 512) / 512 = 2. The test for small files keeps the
    // unsigned subtraction from wrapping.
    sectorCount_ = size_ <= sectorSize_ ? 0 : (size_ - sectorSize_) / sectorSize_;
    miniCutoff_ = U32(file_ + 0x38);
    if (!LoadFat()) return CompoundResult::kDamaged;
    // No length is known for the directory here, so SIZE_MAX asks for the chain up to its end
    // marker.
    if (!ReadChain(fat_, U32(file_ + 0x30), sectorSize_, SIZE_MAX, directory_)) return CompoundResult::kDamaged;
    if (directory_.size() < kEntrySize) return CompoundResult::kDamaged;
    const uint8_t* root = directory_.data();
    if (root[0x42] != kTypeRoot) return CompoundResult::kDamaged;
    std::vector<uint8_t> miniFatBytes;
    uint32_t miniFatStart = U32(file_ + 0x3C);
    // Either marker means there is no mini FAT. The table then stays empty, and a non-empty stream
    // below the cutoff fails in ReadChain.
    if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector) {
      if (!ReadChain(fat_, miniFatStart, sectorSize_, SIZE_MAX, miniFatBytes)) return CompoundResult::kDamaged;
    }
    for (size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4) miniFat_.push_back(U32(miniFatBytes.data() + i));
    uint32_t miniStart = U32(root + 0x74);
    uint32_t miniSize = U32(root + 0x78);
    if (miniSize > 0 && !ReadChain(fat_, miniStart, sectorSize_, miniSize, miniStream_)) {
      return CompoundResult::kDamaged;
    }
    return CompoundResult::kOk;
  }

  CompoundResult Find(const std::string& name, std::vector<uint8_t>& stream) {
    uint32_t entry = FindInStorage(U32(directory_.data() + 0x4C), name);
    if (entry == kNoEntry) return CompoundResult::kNoSuchStream;
    const uint8_t* e = directory_.data() + entry * kEntrySize;
    uint32_t start = U32(e + 0x74);
    uint32_t length = U32(e + 0x78);
    // With a cutoff of 4096, a stream of 4095 bytes is read from mini sectors and one of 4096 from
    // ordinary sectors.
    bool ok = length < miniCutoff_ ? ReadMiniChain(start, length, stream)
                                   : ReadChain(fat_, start, sectorSize_, length, stream);
    // Where size_t has 32 bits, a length of 0xFFFFFFFF equals SIZE_MAX and ReadChain takes it as
    // no limit, so the size is compared here as well.
    if (!ok || stream.size() != length) return CompoundResult::kDamaged;
    return CompoundResult::kOk;
  }

 private:
  bool SectorInFile(uint32_t sector) const { return sector < sectorCount_; }
  // The added 1 skips the header's sector: sector 0 starts at 512 or at 4096, depending on the
  // sector size.
  const uint8_t* Sector(uint32_t sector) const { return file_ + (size_t{sector} + 1) * sectorSize_; }

  bool LoadFat() {
    size_t fatSectors = U32(file_ + 0x2C);
    // Bounds the count by the file's size before any list grows to it.
    if (fatSectors > sectorCount_) return false;
    std::vector<uint32_t> fatList;
    for (size_t i = 0; i < kHeaderDifatCount && fatList.size() < fatSectors; ++i) {
      fatList.push_back(U32(file_ + 0x4C + 4 * i));
    }
    // The DIFAT's own sectors: 127 (or 1023) FAT sectors each, then the next one.
    uint32_t difat = U32(file_ + 0x44);
    size_t perSector = sectorSize_ / 4 - 1;
    for (size_t steps = 0; fatList.size() < fatSectors; ++steps) {
      if (steps > sectorCount_ || !SectorInFile(difat)) return false;
      const uint8_t* sector = Sector(difat);
      for (size_t i = 0; i < perSector && fatList.size() < fatSectors; ++i) fatList.push_back(U32(sector + 4 * i));
      difat = U32(sector + 4 * perSector);
    }
    for (uint32_t sector : fatList) {
      // The order of the list matters: fat_ is indexed by sector number. With 128 links in each
      // 512-byte sector, the link of sector 130 is item 2 of the second FAT sector.
      if (!SectorInFile(sector)) return false;
      const uint8_t* bytes = Sector(sector);
      for (size_t i = 0; i < sectorSize_; i += 4) fat_.push_back(U32(bytes + i));
    }
    return true;
  }

  // Follows a chain from `start`, appending each sector (of `unit` bytes),
  // until it ends or `limit` bytes are read. A chain that loops or leaves
  // the table fails.
  bool ReadChain(const std::vector<uint32_t>& table, uint32_t start, size_t unit, size_t limit,
                 std::vector<uint8_t>& out) {
    out.clear();
    uint32_t sector = start;
    size_t steps = 0;
    // No chain without a loop is longer than the sectors there are.
    size_t maxSteps = &table == &fat_ ? sectorCount_ : miniStream_.size() / unit;
    // Room for the stream at once (no more than the file holds), so that
    // growing it never holds two copies.
    out.reserve(limit < maxSteps * unit ? limit : maxSteps * unit);
    while (sector != kEndOfChain && out.size() < limit) {
      // The range test also stops a free-sector marker inside a chain, and it must come before the
      // table lookup at the loop's end.
      if (sector >= table.size() || ++steps > maxSteps) return false;
      // The table's address selects where the bytes come from, so callers must pass the member
      // itself, not a copy.
      if (&table == &fat_) {
        if (!SectorInFile(sector)) return false;
        const uint8_t* bytes = Sector(sector);
        // The last sector is cut to the limit: 1000 bytes take 512, then 488.
        size_t take = unit < limit - out.size() ? unit : limit - out.size();
        out.insert(out.end(), bytes, bytes + take);
      } else {
        size_t offset = size_t{sector} * unit;
        // The whole mini sector must lie in the mini stream, even when only its first bytes are
        // wanted.
        if (offset + unit > miniStream_.size()) return false;
        size_t take = unit < limit - out.size() ? unit : limit - out.size();
        out.insert(out.end(), miniStream_.begin() + static_cast<ptrdiff_t>(offset),
                   miniStream_.begin() + static_cast<ptrdiff_t>(offset + take));
      }
      sector = table[sector];
    }
    // A chain that ends before the limit fails; sectors chained beyond the limit are ignored.
    return limit == SIZE_MAX || out.size() == limit;
  }

  bool ReadMiniChain(uint32_t start, size_t length, std::vector<uint8_t>& out) {
    if (length == 0) {
      out.clear();
      return true;
    }
    return ReadChain(miniFat_, start, miniSectorSize_, length, out);
  }

  bool NameIs(const uint8_t* entry, const std::string& name) const {
    size_t bytes = U16(entry + 0x40);
    if (bytes < 2 || bytes > 64 || bytes % 2 != 0) return false;
    // The stored size counts bytes and includes the closing NUL: 8 bytes are 3 characters.
    size_t length = bytes / 2 - 1;
    if (length != name.size()) return false;
    for (size_t i = 0; i < length; ++i) {
      uint16_t c = U16(entry + 2 * i);
      if (c > 0x7F) return false;
      char a = static_cast<char>(c);
      char b = name[i];
      // Only ASCII letters are folded, so the match does not depend on the locale.
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
      if (a != b) return false;
    }
    return true;
  }

  // The storage's entries form a tree through their left and right links;
  // each entry is visited once at most, so a damaged tree cannot loop.
  uint32_t FindInStorage(uint32_t first, const std::string& name) {
    size_t entries = directory_.size() / kEntrySize;
    std::vector<bool> seen(entries, false);
    // The braces make a list holding `first`; parentheses would make `first` zeros.
    std::vector<uint32_t> pending{first};
    while (!pending.empty()) {
      uint32_t entry = pending.back();
      pending.pop_back();
      // An absent link, 0xFFFFFFFF, is dropped by the range test.
      if (entry >= entries || seen[entry]) continue;
      seen[entry] = true;
      const uint8_t* e = directory_.data() + entry * kEntrySize;
      if (e[0x42] == kTypeStream && NameIs(e, name)) return entry;
      // Storages are passed through for their siblings only. Their child link is not followed, so
      // a stream inside a nested storage is not found.
      if (e[0x42] == kTypeStream || e[0x42] == kTypeStorage) {
        pending.push_back(U32(e + 0x44));
        pending.push_back(U32(e + 0x48));
      }
    }
    return kNoEntry;
  }

  const uint8_t* file_;
  size_t size_;
  size_t sectorSize_ = 512;
  size_t miniSectorSize_ = 64;
  size_t sectorCount_ = 0;
  uint32_t miniCutoff_ = 4096;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  std::vector<uint8_t> directory_;
  std::vector<uint8_t> miniStream_;
};

}  // namespace

CompoundResult ReadCompoundStream(const uint8_t* file, size_t size, const std::string& name,
                                  std::vector<uint8_t>& stream) {
  // Cleared first, so a failure in Open leaves the vector empty; after a damaged chain in Find it
  // may hold the part already read.
  stream.clear();
  CompoundFile compound(file, size);
  CompoundResult result = compound.Open();
  if (result != CompoundResult::kOk) return result;
  return compound.Find(name, stream);
}

const char* CompoundResultText(CompoundResult result) {
  switch (result) {
    case CompoundResult::kOk: return "done";
    case CompoundResult::kNotCompound: return "not a compound file";
    case CompoundResult::kDamaged: return "the compound file is damaged";
    case CompoundResult::kNoSuchStream: return "the compound file has no such stream";
  }
  // Reached only by a value outside the four cases.
  return "unknown result";
}
