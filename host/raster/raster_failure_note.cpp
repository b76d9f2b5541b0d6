/*
 * Explains a failed raster import by looking at the image file again, since the result code alone
 * doesn't tell which form was refused. RasterFailureNote reads the start of the file once into an
 * ImageStart and passes it to the checks that belong to the code. Each check makes sure enough
 * bytes were read before it looks at a field, and a form it doesn't recognise gives an empty note.
 */
#include "host/raster/raster_failure_note.h"

#include <stdio.h>

#include "common/bmp_info_header.h"
#include "common/byteorder.h"
#include "hostif/raster_blocks.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRunLength8 = 1, kRunLength4 = 2;  // biCompression
// A PCX header's fields the note looks at.
constexpr uint8_t kPcxManufacturer = 10;
constexpr size_t kPcxBitsPerPlane = 3, kPcxPlanes = 65, kPcxHeaderSize = 128;

// The first bytes of the image: enough for a BMP file's headers and for a
// PCX header.
struct ImageStart {
  uint8_t bytes[kPcxHeaderSize] = {};
  size_t size = 0;
};

// A file that cannot be opened leaves size at 0, which fails the length test of each check, so the
// note stays empty.
ImageStart ReadImageStart(const char* image) {
  ImageStart start;
  FILE* file = fopen(image, "rb");
  if (file == nullptr) return start;
  start.size = fread(start.bytes, 1, sizeof start.bytes, file);
  fclose(file);
  return start;
}

// The 4 bytes beyond the file header are the info header's size field, which OtherInfoHeaderNote
// reads at offset 14 with no length test of its own.
bool IsBmpFile(const ImageStart& start) {
  return start.size >= kFileHeaderSize + 4 && start.bytes[0] == 'B' && start.bytes[1] == 'M';
}

// The info headers other than the 40-byte one, which bmpimport refuses.
struct OtherInfoHeader {
  uint32_t size;
  const char* what;
};
constexpr OtherInfoHeader kOtherInfoHeaders[] = {
    {12, "an OS/2 bitmap (12-byte info header)"},
    {64, "an OS/2 2.x bitmap (64-byte info header)"},
    {108, "a BMP with a version-4 info header (108 bytes)"},
    {124, "a BMP with a version-5 info header (124 bytes)"},
};

std::string OtherInfoHeaderNote(const ImageStart& start) {
  if (!IsBmpFile(start)) return "";
  const uint32_t size = GetLE32(start.bytes + kFileHeaderSize);
  for (const OtherInfoHeader& other : kOtherInfoHeaders) {
    if (other.size == size)
      return std::string(", ") + other.what +
             "; bmpimport reads only the 40-byte one (`convert in.bmp BMP3:out.bmp` writes that form)";
  }
  return "";
}

// A packed DIB stored as a file: it starts with its info header, without
// the "BM" file header that says where the pixels are.
std::string HeaderlessDibNote(const ImageStart& start) {
  if (start.size < BMP_INFO_HEADER_SIZE || GetLE32(start.bytes) != BMP_INFO_HEADER_SIZE) return "";
  BitmapInfoHeader header;
  GetBitmapInfoHeader(header, start.bytes);
  const uint16_t bits = header.biBitCount;
  // The size word alone could match by chance, so the other fields must be plausible too. A
  // negative height passes, as it marks a top-down bitmap.
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return "";
  return ", a device-independent bitmap without the 14-byte BMP file header, which bmpimport does not read "
         "(`convert DIB:in.dib BMP3:out.bmp` adds it)";
}

std::string FourColourPcxNote(const ImageStart& start) {
  if (start.size < kPcxHeaderSize || start.bytes[0] != kPcxManufacturer) return "";
  const uint8_t planes = start.bytes[kPcxPlanes];
  if (start.bytes[kPcxBitsPerPlane] != 2 || (planes != 1 && planes != 2)) return "";
  return ", a 2-bit (four-colour) PCX image, which pcximport does not read "
         "(`convert in.pcx PCX:out.pcx` writes it with 8 bits)";
}

bool IsTopDownRunLengthBmp(const ImageStart& start) {
  // IsBmpFile vouches for 18 bytes only; the whole info header needs 14 + 40 = 54.
  if (!IsBmpFile(start) || start.size < kFileHeaderSize + BMP_INFO_HEADER_SIZE) return false;
  if (GetLE32(start.bytes + kFileHeaderSize) != BMP_INFO_HEADER_SIZE) return false;
  BitmapInfoHeader header;
  GetBitmapInfoHeader(header, start.bytes + kFileHeaderSize);
  return header.biHeight < 0 && (header.biCompression == kRunLength8 || header.biCompression == kRunLength4);
}

}  // namespace

std::string RasterFailureNote(const char* image, int32_t resultCode) {
  // Other codes return before the file is opened.
  if (resultCode != GFX_ERR_MEMORY && resultCode != GFX_ERR_FILE) return "";
  const ImageStart start = ReadImageStart(image);
  if (resultCode == GFX_ERR_MEMORY)
    return IsTopDownRunLengthBmp(start) ? ", a top-down run-length bitmap, which bmpimport does not read" : "";
  // At most one of these can match, because they need different first bytes: 'B', 40 (the low byte
  // of the header size) and 10.
  for (std::string (*note)(const ImageStart&) : {OtherInfoHeaderNote, HeaderlessDibNote, FourColourPcxNote}) {
    std::string said = note(start);
    if (!said.empty()) return said;
  }
  return "";
}
