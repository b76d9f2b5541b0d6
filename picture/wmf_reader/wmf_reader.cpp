// The metafile reader's driver: signature and header checks, the record
// loop with its progress reports, reading one record into the parameter
// buffer and dispatching it through WmfRecordTable.
#include "picture/wmf_reader/wmf_reader.h"

#include <string.h>

#include <algorithm>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/options.h"
#include "picture/model/stream.h"
#include "picture/wmf_reader/wmf_bitmaps.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

constexpr uint32_t kSignatureBytes = 32;
constexpr uint32_t kRecordHeadBytes = 6;  // size (u32 words) and function (u16)

// The bitmap records whose fixed part alone goes into the parameter buffer;
// their handlers read the bitmap from the stream behind it.
struct FixedPartRecord {
  uint16_t function;
  uint32_t bytes;
};
constexpr FixedPartRecord kFixedPartRecords[] = {
    {0x0922, 26}, {0x0940, 16}, {0x0B41, 20}, {0x0D33, 18}, {0x0F43, 22},
};

// A bitmap record's fixed part in bytes, 0 for every other record.
uint32_t FixedPartOf(uint16_t function) {
  for (const FixedPartRecord& r : kFixedPartRecords)
    if (r.function == function) return r.bytes;
  return 0;
}

int16_t ReadPlaceableHeader() {
  uint8_t bytes[WMF_PLACEABLE_SIZE];
  if (StreamSeek(gWmf.source, gWmf.startPosition, 0) != 0) return ERR_READ;
  // A placeable header cut short is no header: never parse bytes not read.
  if (StreamRead(bytes, 1, WMF_PLACEABLE_SIZE, gWmf.source) != static_cast<int32_t>(WMF_PLACEABLE_SIZE))
    return ERR_READ;
  WmfPlaceableHeader& h = placeableHeader;
  h.key = GetLE32(bytes);
  h.handle = GetLE16(bytes + 4);
  h.left = static_cast<int16_t>(GetLE16(bytes + 6));
  h.top = static_cast<int16_t>(GetLE16(bytes + 8));
  h.right = static_cast<int16_t>(GetLE16(bytes + 10));
  h.bottom = static_cast<int16_t>(GetLE16(bytes + 12));
  h.unitsPerInch = GetLE16(bytes + 14);
  h.reserved = GetLE32(bytes + 16);
  h.checksum = GetLE16(bytes + 20);

  pictureFrame = {h.left, h.top, h.right, h.bottom};
  windowOrg = {h.left, h.top};
  windowExt = {h.right - h.left, h.bottom - h.top};
  return 0;
}

int16_t ReadWmfHeader() {
  uint8_t key[4];
  if (StreamRead(key, 1, 4, gWmf.source) != 4) return ERR_READ;
  placeableHeader.unitsPerInch = 0;
  if (GetLE32(key) == WMF_PLACEABLE_KEY) {
    if (int16_t result = ReadPlaceableHeader()) return result;
  } else if (StreamSeek(gWmf.source, gWmf.startPosition, 0) != 0) {
    return ERR_READ;
  }

  uint8_t bytes[WMF_HEADER_SIZE];
  if (StreamRead(bytes, 1, WMF_HEADER_SIZE, gWmf.source) != static_cast<int32_t>(WMF_HEADER_SIZE))
    return ERR_READ;
  WmfStandardHeader& h = gWmf.header;
  h.type = GetLE16(bytes);
  h.headerSize = GetLE16(bytes + 2);
  h.version = GetLE16(bytes + 4);
  h.fileSize = GetLE32(bytes + 6);
  h.objectCount = GetLE16(bytes + 10);
  h.maxRecord = GetLE32(bytes + 12);
  h.paramCount = GetLE16(bytes + 16);
  if (h.headerSize != 9) return ERR_BAD_FORMAT;
  return 0;
}

// Reads the record at `position` into the parameter buffer.
int16_t ReadWmfRecord(int32_t position) {
  uint8_t head[kRecordHeadBytes];
  if (StreamRead(head, 1, kRecordHeadBytes, gWmf.source) != static_cast<int32_t>(kRecordHeadBytes))
    return ERR_READ;
  gWmf.recordSize = GetLE32(head);
  gWmf.recordFunction = GetLE16(head + 4);
  gWmf.paramLength = 0;
  gWmf.cursor = 0;
  if (gWmf.recordFunction == 0) return WMF_END_OF_RECORDS;

  // A record must hold its own head and end within the data: a smaller size
  // would never move the loop on, a larger one reads what is not there.
  uint64_t recordBytes = static_cast<uint64_t>(gWmf.recordSize) * 2;
  if (recordBytes < kRecordHeadBytes) {
    NoteDetail(&gWmf.note, "gives its size as %u words, less than its own head", gWmf.recordSize);
    return ERR_BAD_FORMAT;
  }
  if (recordBytes > static_cast<uint64_t>(gWmf.endPosition - position)) {
    NoteDetail(&gWmf.note, "claims %s bytes in a file of %s bytes", Grouped(recordBytes).text,
               Grouped(static_cast<uint64_t>(gWmf.endPosition)).text);
    return ERR_BAD_FORMAT;
  }

  uint32_t length = static_cast<uint32_t>(recordBytes) - kRecordHeadBytes;
  // The brush-only blits are small and read whole, reserved word included.
  uint32_t fixed = FixedPartOf(gWmf.recordFunction);
  if (fixed != 0 && !IsBrushOnlyBlit(gWmf.recordFunction, gWmf.recordSize)) {
    if (length < fixed) {
      NoteDetail(&gWmf.note, "holds %u bytes of parameters where it needs %u", length, fixed);
      return ERR_BAD_FORMAT;
    }
    length = fixed;
  }

  if (gWmf.params == nullptr || length + 1 > gWmf.paramCapacity) {
    void* grown = RtRealloc(gWmf.params, length + 1);
    if (grown == nullptr) return ReportError(ERR_NO_MEMORY);
    gWmf.params = static_cast<uint8_t*>(grown);
    gWmf.paramCapacity = length + 1;
  }
  if (length > 0 && StreamRead(gWmf.params, 1, static_cast<int32_t>(length), gWmf.source) !=
                        static_cast<int32_t>(length))
    return ERR_READ;
  gWmf.params[length] = 0;
  gWmf.paramLength = length;
  return 0;
}

int16_t DispatchWmfRecord() {
  const WmfRecordRow* row = FindWmfRecordRow(gWmf.recordFunction);
  return row != nullptr ? row->handler() : 0;
}

// Reports progress after the record that ends at `position`; a non-zero
// answer of the hook is the result.
int16_t ReportWmfProgress(int32_t position) {
  ProgressHookFn hook = ProgressHookOf(gOptions);
  if (hook == nullptr || gWmf.endPosition <= 0) return 0;
  uint32_t span = static_cast<uint32_t>(gOptions->progressEnd - gOptions->progressStart);
  uint32_t product = span * static_cast<uint32_t>(position);
  uint16_t value =
      static_cast<uint16_t>(gOptions->progressStart + product / static_cast<uint32_t>(gWmf.endPosition));
  if (static_cast<int32_t>(value) == gWmf.lastProgress) return 0;
  gWmf.lastProgress = value;
  return hook(value);
}

// What a failure code says of a record when its reader left no detail.
const char* RecordFault(int16_t result) {
  switch (result) {
    case ERR_READ: return "could not be read to its end";
    case ERR_BAD_FORMAT: return "is too short for what it holds";
    case ERR_BMP_LAYOUT: return "holds a bitmap whose layout cannot be drawn";
    default: return nullptr;
  }
}

int16_t ReadWmfRecords() {
  int32_t position = StreamTell(gWmf.source);
  for (;;) {
    if (StreamSeek(gWmf.source, position, 0) != 0) return ERR_READ;
    int16_t result = ReadWmfRecord(position);
    if (result == 0) result = DispatchWmfRecord();
    if (result == WMF_END_OF_RECORDS) return 0;
    if (const char* fault = RecordFault(result)) {
      ShowConversionNote("The metafile's record 0x%04X at offset %s %s.", gWmf.recordFunction,
                         Grouped(static_cast<uint64_t>(position)).text,
                         gWmf.note.detail[0] != 0 ? gWmf.note.detail : fault);
    }
    if (result != 0) return result;
    // The size decides where the next record starts, whatever the handler read.
    position += static_cast<int32_t>(gWmf.recordSize * 2);
    if (int16_t answer = ReportWmfProgress(position)) return answer;
  }
}

int16_t ReadWmfBody() {
  Stream* source = gWmf.source;
  if (source == nullptr) return ERR_READ;
  gWmf.startPosition = StreamTell(source);
  if (StreamSeek(source, 0, 2) != 0) return ERR_READ;
  gWmf.endPosition = StreamTell(source);
  if (StreamSeek(source, gWmf.startPosition, 0) != 0) return ERR_READ;

  uint8_t first[kSignatureBytes];
  int32_t got = StreamRead(first, 1, kSignatureBytes, source);
  if (got <= 0) return ERR_READ;
  if (!CheckWmfSignature(first, static_cast<size_t>(got))) return ERR_NOT_METAFILE;

  if (StreamSeek(source, gWmf.startPosition, 0) != 0) return ERR_READ;
  if (int16_t result = ReadWmfHeader()) return result;
  return ReadWmfRecords();
}

}  // namespace

int CheckWmfSignature(const uint8_t* bytes, size_t count) {
  if (count >= 4 && GetLE32(bytes) == WMF_PLACEABLE_KEY) return 1;
  if (count < WMF_HEADER_SIZE) return 0;
  uint16_t type = GetLE16(bytes);
  uint16_t headerSize = GetLE16(bytes + 2);
  uint16_t version = GetLE16(bytes + 4);
  if (type != 1 && type != 2) return 0;
  if (headerSize != 9) return 0;
  return version == 0x0300 || version == 0x030A || version == 0x0100;
}

int16_t ReadWmf(Stream* source, Symbol** head) {
  InitWmfReader();
  gWmf.source = source;
  int16_t result = ReadWmfBody();
  if (result == 0) {
    WmfRect& f = pictureFrame;
    f = {std::min(f.left, f.right), std::min(f.top, f.bottom), std::max(f.left, f.right),
         std::max(f.top, f.bottom)};
  }
  if (head != nullptr)
    *head = gWmf.head;
  else
    FreeSymbolList(gWmf.head);
  gWmf.head = gWmf.tail = nullptr;
  ReleaseWmfObjects();
  FreeWmfReaderState();
  gWmf.source = nullptr;

  if (result == 0) {
    if (ProgressHookFn hook = ProgressHookOf(gOptions)) hook(gOptions->progressEnd);
  }
  return result;
}
