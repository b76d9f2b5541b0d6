// Memory metafile contexts: CreateMetaFileA(NULL), the calls they record
// (SetStretchBltMode, SetMapMode, StretchDIBits, which copies the header,
// colours and bits, so the caller may reuse its buffers at once) and
// CloseMetaFile.
#include "gdi/metafile_recording.h"

#include <string.h>

#include <new>

#include "common/byteorder.h"

namespace wingdi {

MetafileBytes::~MetafileBytes() { RtFree(data_); }

bool MetafileBytes::Reserve(size_t count) {
  if (count <= capacity_) return true;
  size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
  while (capacity < count) capacity = capacity > SIZE_MAX / 2 ? count : capacity * 2;
  auto* grown = static_cast<uint8_t*>(RtRealloc(data_, capacity));
  if (grown == nullptr) return false;
  data_ = grown;
  capacity_ = capacity;
  return true;
}

uint8_t* MetafileBytes::Append(size_t count) {
  if (count > SIZE_MAX / 2 - size_ || !Reserve(size_ + count)) return nullptr;
  uint8_t* at = data_ + size_;
  size_ += count;
  return at;
}

uint8_t* AppendRecord(MetafileRecording* recording, uint16_t function, size_t parameterBytes) {
  const uint64_t words = 3 + (static_cast<uint64_t>(parameterBytes) + 1) / 2;
  if (words > UINT32_MAX) return nullptr;
  uint8_t* record = recording->records.Append(static_cast<size_t>(words * 2));
  if (record == nullptr) return nullptr;
  PutLE32(record, static_cast<uint32_t>(words));
  PutLE16(record + 4, function);
  if (words > recording->largestRecord) recording->largestRecord = static_cast<uint32_t>(words);
  return record + 6;
}

bool RecordMapMode(DeviceContext* context, int mode) {
  uint8_t* parameters = AppendRecord(context->recording, META_SETMAPMODE, 2);
  if (parameters == nullptr) return false;
  PutLE16(parameters, static_cast<uint32_t>(mode));
  return true;
}

}  // namespace wingdi

using namespace wingdi;

namespace {

DeviceContext* FindMetafileContext(HDC dc) {
  DeviceContext* context = FindDeviceContext(dc);
  return context != nullptr && context->kind == DcKind::Metafile && context->recording != nullptr ? context
                                                                                                  : nullptr;
}

bool FitsInt16(int value) { return value >= INT16_MIN && value <= INT16_MAX; }

// The sizes of the packed DIB a StretchDIBits record carries: its colour
// table and its bits, from the header alone. False for a header this
// stand-in does not draw (or one whose sizes do not fit a record).
bool PackedDibSizes(const BITMAPINFOHEADER& bih, UINT usage, uint32_t* colourBytes, uint32_t* bitsBytes) {
  if (bih.biSize != sizeof(BITMAPINFOHEADER) || bih.biWidth <= 0 || bih.biHeight == 0) return false;
  const uint32_t bitCount = bih.biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return false;
  uint32_t colours = bih.biClrUsed;
  if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
  if (colours > 256) return false;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return false;
  *colourBytes = colours * (usage == DIB_RGB_COLORS ? 4u : 2u);

  uint64_t bits = 0;
  switch (bih.biCompression) {
    case BI_RGB: {
      const uint64_t stride = (static_cast<uint64_t>(bitCount) * static_cast<uint32_t>(bih.biWidth) + 31) / 32 * 4;
      const int64_t height = bih.biHeight;
      bits = stride * static_cast<uint64_t>(height < 0 ? -height : height);
      break;
    }
    case BI_RLE8:
    case BI_RLE4:
      if (bitCount != (bih.biCompression == BI_RLE8 ? 8u : 4u) || bih.biHeight < 0) return false;
      bits = bih.biSizeImage;
      break;
    default:
      return false;
  }
  // A record counts its size in 16-bit words in 32 bits.
  if (bits > 0x7FFFFF00u - sizeof(BITMAPINFOHEADER) - *colourBytes) return false;
  *bitsBytes = static_cast<uint32_t>(bits);
  return true;
}

}  // namespace

extern "C" {

HDC CreateMetaFileA(LPCSTR file) {
  // Only memory metafiles: the modules never record to a file.
  if (file != nullptr) return nullptr;
  auto* recording = new (std::nothrow) MetafileRecording;
  if (recording == nullptr) return nullptr;
  // The header's room comes first; it is written when the metafile is
  // closed. The first records' room comes from the modules' heap, so a
  // memory limit too small for any picture fails here, as Windows does.
  if (!recording->records.Reserve(4096) || recording->records.Append(kMetaHeaderBytes) == nullptr) {
    delete recording;
    return nullptr;
  }
  HDC dc = CreateDeviceContext(DcKind::Metafile, nullptr);
  DeviceContext* context = FindDeviceContext(dc);
  if (context == nullptr) {
    delete recording;
    return nullptr;
  }
  context->recording = recording;
  return dc;
}

int SetStretchBltMode(HDC dc, int mode) {
  DeviceContext* context = FindDeviceContext(dc);
  if (context == nullptr || mode < BLACKONWHITE || mode > 4) return 0;
  const int previous = context->stretchMode;
  if (context->kind == DcKind::Metafile) {
    uint8_t* parameters = AppendRecord(context->recording, META_SETSTRETCHBLTMODE, 4);
    if (parameters == nullptr) return 0;
    PutLE16(parameters, static_cast<uint32_t>(mode));
    PutLE16(parameters + 2, 0);
  }
  context->stretchMode = mode;
  return previous;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* context = FindMetafileContext(dc);
  if (context == nullptr || bits == nullptr || info == nullptr) return 0;
  for (int value : {xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight})
    if (!FitsInt16(value)) return 0;
  uint32_t colourBytes = 0, bitsBytes = 0;
  if (!PackedDibSizes(info->bmiHeader, usage, &colourBytes, &bitsBytes)) return 0;

  const size_t dibBytes = sizeof(BITMAPINFOHEADER) + colourBytes + bitsBytes;
  uint8_t* p = AppendRecord(context->recording, META_STRETCHDIB, 22 + dibBytes + (dibBytes & 1));
  if (p == nullptr) return 0;
  // Parameters in the reverse order of the call's arguments.
  PutLE32(p, rop);
  PutLE16(p + 4, usage);
  const int coordinates[] = {srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth, yDest, xDest};
  for (int i = 0; i < 8; ++i) PutLE16(p + 6 + 2 * i, static_cast<uint32_t>(coordinates[i]));
  uint8_t* dib = p + 22;
  PutBitmapInfoHeader(info->bmiHeader, dib);
  memcpy(dib + sizeof(BITMAPINFOHEADER), info->bmiColors, colourBytes);
  memcpy(dib + sizeof(BITMAPINFOHEADER) + colourBytes, bits, bitsBytes);
  if (dibBytes & 1) dib[dibBytes] = 0;
  return srcHeight > 0 ? srcHeight : 1;
}

HMETAFILE CloseMetaFile(HDC dc) {
  DeviceContext* context = FindMetafileContext(dc);
  if (context == nullptr) return nullptr;
  MetafileRecording* recording = context->recording;
  context->recording = nullptr;
  DestroyDeviceContext(dc);

  // The records already follow room for the header: the end record and the
  // header complete the metafile where it lies.
  MetafileBytes& bytes = recording->records;
  HMETAFILE metafile = nullptr;
  if (uint8_t* end = bytes.Append(6)) {
    PutLE32(end, 3);
    PutLE16(end + 4, META_EOF);
    uint8_t* header = bytes.data();
    const uint32_t largest = recording->largestRecord > 3 ? recording->largestRecord : 3;
    PutLE16(header, 1);      // a memory metafile
    PutLE16(header + 2, 9);  // header words
    PutLE16(header + 4, 0x0300);
    PutLE32(header + 6, static_cast<uint32_t>(bytes.size() / 2));
    PutLE16(header + 10, 0);  // no objects
    PutLE32(header + 12, largest);
    PutLE16(header + 16, 0);
    metafile = RegisterMetafile(std::move(bytes));
  }
  delete recording;
  return metafile;
}

}  // extern "C"
