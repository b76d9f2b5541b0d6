// An embedded picture: a 66-byte header at the run's picture offset, then
// the metafile bits, handed to the host in fixed global memory.
#include <string.h>

#include "common/byteorder.h"
#include "documents/word6/properties/property_engine.h"
#include "documents/word6/properties/record_io.h"

namespace {

constexpr int32_t kHeaderSize = 66;
constexpr int32_t kMaxBits = 65535;

}  // namespace

void ReadPicture(PropertyEngine& engine) {
  DocumentImportBlock* block = engine.block;
  // Nothing stale may reach the host with this run's picture code.
  block->picture = 0;
  FixedBlock<uint8_t> header;
  if (!header.Allocate(kHeaderSize)) {
    block->errorCode = DOC_ERR_NO_MEMORY;
    return;
  }
  if (!ReadWhole(engine.file, engine.runLevel.pictureOffset, header.get(), kHeaderSize)) return;
  uint32_t total = GetLE32(header.get());
  int16_t mappingMode = static_cast<int16_t>(GetLE16(header.get() + 6));
  if (mappingMode == 98 || mappingMode == 99) return;
  // A picture shorter than its own header has no data to hand over.
  if (total < static_cast<uint32_t>(kHeaderSize)) return;
  uint32_t dataLength = total - kHeaderSize;
  if (dataLength >= static_cast<uint32_t>(kMaxBits)) return;

  FixedBlock<PictureRecord> record;
  if (!record.Allocate(1)) {
    block->errorCode = DOC_ERR_NO_MEMORY;
    return;
  }
  FixedBlock<uint8_t> bits;
  if (!bits.Allocate(dataLength == 0 ? 1 : dataLength)) return;
  memset(bits.get(), 0, bits.size());
  if (dataLength > 0 &&
      !ReadWhole(engine.file, engine.runLevel.pictureOffset + kHeaderSize, bits.get(),
                 static_cast<int32_t>(dataLength))) {
    return;  // a picture cut short is dropped, not handed over half read
  }
  PictureRecord* picture = record.get();
  memset(picture, 0, sizeof *picture);
  int32_t value36 = static_cast<int16_t>(GetLE16(header.get() + 36));
  int32_t value38 = static_cast<int16_t>(GetLE16(header.get() + 38));
  picture->bitsLength = static_cast<int32_t>(dataLength);
  picture->headerValue36 = value36;
  picture->headerValue38 = value38;
  picture->headerValue36Again = value36;
  picture->headerValue38Again = value38;
  picture->bitsHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bits.Release()));
  block->picture = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record.Release()));
}
