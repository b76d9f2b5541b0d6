/*
 * Builds a compound file in memory around one stream. The sector counts are settled first, because
 * the header, the directory and the FAT all refer to sectors by number. The layout is header, data
 * sectors from 0, one directory sector, then the FAT sectors. The buffer starts as zeros, and the
 * code relies on that for the fields it does not write.
 */
#include "host/document_compound.h"

#include <string.h>

namespace {

// One directory sector, the FAT sectors behind it, and the stream in
// 512-byte sectors from sector 0; no mini stream.
constexpr uint32_t kSector = 512;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The entry must be zeroed beforehand: the name's terminator and the skipped fields come from
// that. The name is stored as 16-bit characters and its length counts bytes with the terminator,
// so "Root Entry" gives 22. It must have at most 31 characters to fit its 64 bytes.
void DirectoryEntry(uint8_t* at, const char* name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
  const size_t length = strlen(name);
  for (size_t i = 0; i < length; ++i) Put16(at + 2 * i, static_cast<uint8_t>(name[i]));
  Put16(at + 64, static_cast<uint32_t>(2 * (length + 1)));
  at[66] = type;
  at[67] = 1;  // black
  Put32(at + 68, kNoStream);
  Put32(at + 72, kNoStream);
  Put32(at + 76, child);
  Put32(at + 116, start);
  Put32(at + 120, size);
}

}  // namespace

std::vector<uint8_t> WrapAsCompoundFile(const std::vector<uint8_t>& wordDocument) {
  std::vector<uint8_t> stream = wordDocument;
  if (stream.size() < 4096) stream.resize(4096);
  const uint32_t dataSectors = static_cast<uint32_t>((stream.size() + kSector - 1) / kSector);
  // A FAT sector holds 128 entries and the FAT must also list itself and the directory. 126 data
  // sectors fill one FAT sector exactly (126 + 1 + 1); 127 need a second.
  uint32_t fatSectors = 1;
  while ((dataSectors + 1 + fatSectors + 127) / 128 > fatSectors) ++fatSectors;
  const uint32_t directorySector = dataSectors;
  const uint32_t firstFat = dataSectors + 1;
  const uint32_t total = dataSectors + 1 + fatSectors;

  std::vector<uint8_t> file(kSector * (1 + total), 0);
  uint8_t* header = file.data();
  static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  memcpy(header, kSignature, sizeof kSignature);
  Put16(header + 24, 0x003E);  // minor version
  Put16(header + 26, 0x0003);  // major version 3: 512-byte sectors
  Put16(header + 28, 0xFFFE);  // little-endian
  Put16(header + 30, 9);       // sector shift
  Put16(header + 32, 6);       // mini sector shift
  Put32(header + 44, fatSectors);
  Put32(header + 48, directorySector);
  Put32(header + 56, 4096);  // streams below this size would live in the mini stream
  Put32(header + 60, kEndOfChain);  // no mini FAT
  Put32(header + 68, kEndOfChain);  // no FAT beyond the header's 109 entries
  for (uint32_t i = 0; i < 109; ++i) Put32(header + 76 + 4 * i, i < fatSectors ? firstFat + i : kFree);

  // Sector 0 starts after the header, hence the 1 added to the index.
  auto sector = [&](uint32_t index) { return file.data() + kSector * (1 + index); };
  memcpy(sector(0), stream.data(), stream.size());

  uint8_t* directory = sector(directorySector);
  DirectoryEntry(directory, "Root Entry", 5, 1, kEndOfChain, 0);
  DirectoryEntry(directory + 128, "WordDocument", 2, kNoStream, 0, static_cast<uint32_t>(stream.size()));
  // The sector has room for four entries and two are unused. Their links must say "none", since 0
  // would point at the root entry.
  for (int i = 2; i < 4; ++i) {
    Put32(directory + 128 * i + 68, kNoStream);
    Put32(directory + 128 * i + 72, kNoStream);
    Put32(directory + 128 * i + 76, kNoStream);
  }

  std::vector<uint32_t> fat(128 * fatSectors, kFree);
  // Each data sector names the next: with 8 of them, 0 leads to 1 and so on, and 7 ends the chain.
  for (uint32_t i = 0; i < dataSectors; ++i) fat[i] = i + 1 == dataSectors ? kEndOfChain : i + 1;
  fat[directorySector] = kEndOfChain;
  for (uint32_t i = 0; i < fatSectors; ++i) fat[firstFat + i] = kFatSector;
  for (uint32_t i = 0; i < fat.size(); ++i) Put32(sector(firstFat) + 4 * i, fat[i]);
  return file;
}
