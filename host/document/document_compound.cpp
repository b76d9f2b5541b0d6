#include "host/document/document_compound.h"

#include <string.h>

#include "common/byteorder.h"

namespace {

// The stream in 512-byte sectors from sector 0, then one directory sector,
// the FAT sectors and, for a stream above about 7 MB, the DIFAT sectors that
// list the FAT sectors the header's 109 entries cannot; no mini stream.
constexpr uint32_t kSector = 512;
constexpr uint32_t kEntriesPerSector = kSector / 4;
constexpr uint32_t kHeaderFatEntries = 109;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

void DirectoryEntry(uint8_t* at, const char* name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
  const size_t length = strlen(name);
  for (size_t i = 0; i < length; ++i) PutLE16(at + 2 * i, static_cast<uint8_t>(name[i]));
  PutLE16(at + 64, static_cast<uint32_t>(2 * (length + 1)));
  at[66] = type;
  at[67] = 1;  // black
  PutLE32(at + 68, kNoStream);
  PutLE32(at + 72, kNoStream);
  PutLE32(at + 76, child);
  PutLE32(at + 116, start);
  PutLE32(at + 120, size);
}

// DIFAT sectors needed for `fatSectors`: each lists 127 FAT sectors and
// links to the next.
uint32_t DifatSectorsFor(uint32_t fatSectors) {
  if (fatSectors <= kHeaderFatEntries) return 0;
  return (fatSectors - kHeaderFatEntries + kEntriesPerSector - 2) / (kEntriesPerSector - 1);
}

}  // namespace

CompoundFrame FrameCompoundFile(size_t wordDocumentSize) {
  CompoundFrame frame;
  const size_t streamSize = wordDocumentSize < 4096 ? 4096 : wordDocumentSize;
  const uint32_t dataSectors = static_cast<uint32_t>((streamSize + kSector - 1) / kSector);
  frame.padding = static_cast<size_t>(dataSectors) * kSector - wordDocumentSize;
  // The FAT covers every sector, its own and the DIFAT's among them.
  uint32_t fatSectors = 1;
  while ((dataSectors + 1 + fatSectors + DifatSectorsFor(fatSectors) + kEntriesPerSector - 1) / kEntriesPerSector >
         fatSectors) {
    ++fatSectors;
  }
  const uint32_t difatSectors = DifatSectorsFor(fatSectors);
  const uint32_t directorySector = dataSectors;
  const uint32_t firstFat = dataSectors + 1;
  const uint32_t firstDifat = firstFat + fatSectors;
  const uint32_t total = firstDifat + difatSectors;

  frame.header.assign(kSector, 0);
  uint8_t* header = frame.header.data();
  static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  memcpy(header, kSignature, sizeof kSignature);
  PutLE16(header + 24, 0x003E);  // minor version
  PutLE16(header + 26, 0x0003);  // major version 3: 512-byte sectors
  PutLE16(header + 28, 0xFFFE);  // little-endian
  PutLE16(header + 30, 9);       // sector shift
  PutLE16(header + 32, 6);       // mini sector shift
  PutLE32(header + 44, fatSectors);
  PutLE32(header + 48, directorySector);
  PutLE32(header + 56, 4096);         // streams below this size would live in the mini stream
  PutLE32(header + 60, kEndOfChain);  // no mini FAT
  PutLE32(header + 68, difatSectors != 0 ? firstDifat : kEndOfChain);
  PutLE32(header + 72, difatSectors);
  for (uint32_t i = 0; i < kHeaderFatEntries; ++i) PutLE32(header + 76 + 4 * i, i < fatSectors ? firstFat + i : kFree);

  // The sectors after the stream's, from the directory sector on.
  frame.trailer.assign(static_cast<size_t>(kSector) * (total - directorySector), 0);
  auto sector = [&](uint32_t index) { return frame.trailer.data() + static_cast<size_t>(kSector) * (index - directorySector); };

  uint8_t* directory = sector(directorySector);
  DirectoryEntry(directory, "Root Entry", 5, 1, kEndOfChain, 0);
  DirectoryEntry(directory + 128, "WordDocument", 2, kNoStream, 0, static_cast<uint32_t>(streamSize));
  for (int i = 2; i < 4; ++i) {
    PutLE32(directory + 128 * i + 68, kNoStream);
    PutLE32(directory + 128 * i + 72, kNoStream);
    PutLE32(directory + 128 * i + 76, kNoStream);
  }

  // The FAT, written entry by entry into its sectors.
  uint8_t* fat = sector(firstFat);
  const uint32_t entries = kEntriesPerSector * fatSectors;
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t entry = kFree;
    if (i < dataSectors) {
      entry = i + 1 == dataSectors ? kEndOfChain : i + 1;
    } else if (i == directorySector) {
      entry = kEndOfChain;
    } else if (i >= firstFat && i < firstDifat) {
      entry = kFatSector;
    } else if (i >= firstDifat && i < total) {
      entry = kDifatSector;
    }
    PutLE32(fat + 4 * static_cast<size_t>(i), entry);
  }

  // Each DIFAT sector: the next 127 FAT sectors, then the next DIFAT sector.
  uint32_t listed = kHeaderFatEntries;
  for (uint32_t d = 0; d < difatSectors; ++d) {
    uint8_t* at = sector(firstDifat + d);
    for (uint32_t i = 0; i + 1 < kEntriesPerSector; ++i, ++listed) {
      PutLE32(at + 4 * i, listed < fatSectors ? firstFat + listed : kFree);
    }
    PutLE32(at + 4 * (kEntriesPerSector - 1), d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
  }
  return frame;
}

std::vector<uint8_t> WrapAsCompoundFile(const std::vector<uint8_t>& wordDocument) {
  const CompoundFrame frame = FrameCompoundFile(wordDocument.size());
  std::vector<uint8_t> file = frame.header;
  file.insert(file.end(), wordDocument.begin(), wordDocument.end());
  file.resize(file.size() + frame.padding, 0);
  file.insert(file.end(), frame.trailer.begin(), frame.trailer.end());
  return file;
}
