/*
 * Turns a metafile's bytes back into pixels in three stages. ParseMetafile walks the records and
 * hands each StretchDIBits record to ParseDib, which splits it into placement, header, colours and
 * bits; DecodeDib expands those bits, plain or run-length, into a top-down image; ComposePicture
 * lays the images over each other on the frame. Palette indices travel along with the colours, and
 * kUntouched marks pixels that nothing drew, so a skipped pixel can be told from a black one. The
 * stages report failure by returning false with a reason in `why`.
 */
#include "raster/tests/support/metafile_image.h"

#include <cstring>

namespace rastertest {
namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }

// `p` points past the record's size and function words. The 22 bytes of call arguments are 4 for
// the raster operation, 2 for the colour usage and 8 times 2 for the extents and origins; the
// 40-byte info header follows.
bool ParseDib(const uint8_t* p, size_t size, DibRecord* dib, std::string* why) {
  if (size < 22 + 40) {
    *why = "StretchDIBits record too short for its header";
    return false;
  }
  dib->rop = Le32(p);
  dib->usage = Le16(p + 4);
  // The record stores the call's arguments last to first, hence height before width and y before
  // x.
  int* fields[] = {&dib->srcHeight, &dib->srcWidth, &dib->ySrc, &dib->xSrc,
                   &dib->destHeight, &dib->destWidth, &dib->yDest, &dib->xDest};
  // The cast to a signed 16-bit value keeps negative origins: 0xFFFF reads as -1, not 65535.
  for (int i = 0; i < 8; ++i) *fields[i] = static_cast<int16_t>(Le16(p + 6 + 2 * i));
  const uint8_t* h = p + 22;
  BITMAPINFOHEADER& bih = dib->header;
  bih.biSize = Le32(h);
  bih.biWidth = static_cast<int32_t>(Le32(h + 4));
  bih.biHeight = static_cast<int32_t>(Le32(h + 8));
  bih.biPlanes = Le16(h + 12);
  bih.biBitCount = Le16(h + 14);
  bih.biCompression = Le32(h + 16);
  bih.biSizeImage = Le32(h + 20);
  bih.biXPelsPerMeter = static_cast<int32_t>(Le32(h + 24));
  bih.biYPelsPerMeter = static_cast<int32_t>(Le32(h + 28));
  bih.biClrUsed = Le32(h + 32);
  bih.biClrImportant = Le32(h + 36);
  uint32_t colours = bih.biClrUsed;
  // A count of 0 stands for the full table of the depth: 16 entries at 4 bits, 256 at 8, and none
  // above 8 bits.
  if (colours == 0 && bih.biBitCount <= 8) colours = 1u << bih.biBitCount;
  const size_t rest = size - 22 - 40;
  if (colours > 256 || colours * 4ull > rest) {
    *why = "colour table does not fit the record";
    return false;
  }
  for (uint32_t i = 0; i < colours; ++i) {
    const uint8_t* c = h + 40 + 4 * i;
    dib->colours.push_back(RGBQUAD{c[0], c[1], c[2], c[3]});
  }
  const uint8_t* bits = h + 40 + 4 * colours;
  // Takes all that is left of the record, so `bits` may be longer than the pixels need.
  dib->bits.assign(bits, h + 40 + rest);
  return true;
}

// Rows count from the bottom in a DIB and from the top in the result: with height 3, row 0 lands
// in row 2. Pixels outside the image are dropped, so a run past the right edge neither wraps nor
// writes out of bounds.
void Put(DecodedDib* d, int x, int yFromBottom, int index, RGBQUAD colour) {
  if (x < 0 || x >= d->width || yFromBottom < 0 || yFromBottom >= d->height) return;
  const size_t at = static_cast<size_t>(d->height - 1 - yFromBottom) * d->width + x;
  d->index[at] = index;
  d->rgb.rgb[3 * at] = colour.rgbRed;
  d->rgb.rgb[3 * at + 1] = colour.rgbGreen;
  d->rgb.rgb[3 * at + 2] = colour.rgbBlue;
}

// An index beyond the colour table gives black, while Put still records the index itself.
RGBQUAD ColourOf(const DibRecord& dib, int index) {
  return index >= 0 && static_cast<size_t>(index) < dib.colours.size() ? dib.colours[index] : RGBQUAD{0, 0, 0, 0};
}

// Run-length data comes in byte pairs: a non-zero first byte is a repeat count, a zero one leads
// to an end of line, end of bitmap, move or literal run. Data that stops early still returns true
// with `why` set, so callers must go by the result, not the text.
bool DecodeRle(const DibRecord& dib, DecodedDib* d, std::string* why) {
  const bool four = dib.header.biCompression == BI_RLE4;
  const std::vector<uint8_t>& s = dib.bits;
  size_t i = 0;
  int x = 0, y = 0;
  auto put = [&](int value) {
    Put(d, x, y, value, ColourOf(dib, value));
    ++x;
  };
  while (i + 1 < s.size()) {
    const uint8_t count = s[i], value = s[i + 1];
    i += 2;
    if (count != 0) {
      // In 4-bit data a run alternates the two halves of its byte, high half first: count 5 with
      // value 0x12 draws 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (i + 1 >= s.size()) break;
      // A move draws nothing, so the pixels it passes over stay kUntouched.
      x += s[i];
      y += s[i + 1];
      i += 2;
    } else {
      const size_t bytes = four ? (value + 1) / 2 : value;
      if (i + bytes > s.size()) break;
      for (int k = 0; k < value; ++k) put(four ? (k % 2 == 0 ? s[i + k / 2] >> 4 : s[i + k / 2] & 15) : s[i + k]);
      // Literal runs are padded to an even length: 5 four-bit pixels take 3 bytes and advance by
      // 4. A missing pad byte at the very end just ends the loop.
      i += (bytes + 1) & ~size_t{1};
    }
  }
  *why = "run-length data ends without its end mark";
  return true;  // a DIB cut short draws what it has, as Windows does
}

}  // namespace

bool ParseMetafile(const std::vector<uint8_t>& bytes, MetafileRecords* records, std::string* why) {
  if (bytes.size() < 18) {
    *why = "shorter than a metafile header";
    return false;
  }
  records->type = Le16(&bytes[0]);
  records->headerWords = Le16(&bytes[2]);
  records->version = Le16(&bytes[4]);
  records->sizeWords = Le32(&bytes[6]);
  records->largestRecord = Le32(&bytes[12]);
  if (records->sizeWords * 2ull != bytes.size()) {
    *why = "header size " + std::to_string(records->sizeWords) + " words, bytes " + std::to_string(bytes.size());
    return false;
  }
  uint32_t largest = 0;
  size_t at = 18;
  while (at + 6 <= bytes.size()) {
    const uint32_t words = Le32(&bytes[at]);
    const uint16_t function = Le16(&bytes[at + 4]);
    // Size and function alone take 3 words. Refusing less also keeps the loop moving, as a size of
    // 0 would never advance `at`.
    if (words < 3 || at + words * 2ull > bytes.size()) {
      *why = "record at " + std::to_string(at) + " runs past the end";
      return false;
    }
    largest = std::max(largest, words);
    records->functions.push_back(function);
    const uint8_t* p = &bytes[at + 6];
    const size_t size = words * 2ull - 6;
    if (function == 0x0107 && size >= 2) records->stretchModes.push_back(Le16(p));
    if (function == 0x0F43) {
      DibRecord dib;
      if (!ParseDib(p, size, &dib, why)) return false;
      records->dibs.push_back(std::move(dib));
    }
    at += words * 2ull;
    if (function == 0) break;
  }
  // The loop stops at the first function 0, so bytes after the end record leave `at` short of the
  // size and are refused here.
  if (records->functions.empty() || records->functions.back() != 0 || at != bytes.size()) {
    *why = "no end record at the end";
    return false;
  }
  if (largest != records->largestRecord) {
    *why = "largest record " + std::to_string(records->largestRecord) + " in the header, " + std::to_string(largest);
    return false;
  }
  return true;
}

bool DecodeDib(const DibRecord& dib, DecodedDib* d, std::string* why) {
  const BITMAPINFOHEADER& bih = dib.header;
  // Top-down DIBs, which have a negative height, are refused too; the upper limit bounds the
  // buffers allocated below.
  if (bih.biWidth <= 0 || bih.biHeight <= 0 || bih.biWidth > 65535 || bih.biHeight > 65535) {
    *why = "DIB extents";
    return false;
  }
  d->width = bih.biWidth;
  d->height = bih.biHeight;
  const size_t pixels = static_cast<size_t>(d->width) * d->height;
  d->index.assign(pixels, kUntouched);
  d->rgb.width = d->width;
  d->rgb.height = d->height;
  d->rgb.rgb.assign(pixels * 3, 0);
  if (bih.biCompression == BI_RLE8 || bih.biCompression == BI_RLE4) return DecodeRle(dib, d, why);
  if (bih.biCompression != BI_RGB) {
    *why = "compression " + std::to_string(bih.biCompression);
    return false;
  }
  const int bits = bih.biBitCount;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so 16
  // bytes.
  const size_t stride = (static_cast<size_t>(bits) * d->width + 31) / 32 * 4;
  if (dib.bits.size() < stride * d->height) {
    *why = "bits shorter than the header says";
    return false;
  }
  for (int row = 0; row < d->height; ++row) {
    const uint8_t* line = &dib.bits[stride * row];
    for (int x = 0; x < d->width; ++x) {
      if (bits == 24) {
        Put(d, x, row, -1, RGBQUAD{line[3 * x], line[3 * x + 1], line[3 * x + 2], 0});
        continue;
      }
      if (bits > 8) {
        *why = "bit count " + std::to_string(bits);
        return false;
      }
      const int perByte = 8 / bits;
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      const int shift = 8 - bits * (x % perByte + 1);
      const int value = (line[x / perByte] >> shift) & ((1 << bits) - 1);
      Put(d, x, row, value, ColourOf(dib, value));
    }
  }
  return true;
}

// DIBs are drawn in record order, so a later one covers an earlier one except where its own pixels
// are untouched.
bool ComposePicture(const MetafileRecords& records, int width, int height, Picture* picture, std::string* why) {
  picture->rgb.width = width;
  picture->rgb.height = height;
  picture->rgb.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  picture->index.assign(static_cast<size_t>(width) * height, kUntouched);
  for (const DibRecord& dib : records.dibs) {
    DecodedDib d;
    if (!DecodeDib(dib, &d, why)) return false;
    // The filters draw each DIB one to one, whole.
    if (dib.destWidth != d.width || dib.destHeight != d.height || dib.srcWidth != d.width ||
        dib.srcHeight != d.height || dib.xSrc != 0 || dib.ySrc != 0) {
      *why = "a DIB not drawn one to one";
      return false;
    }
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) {
        const int cx = dib.xDest + x, cy = dib.yDest + y;
        const size_t from = static_cast<size_t>(y) * d.width + x;
        // Tested before the untouched check, so a DIB reaching over the frame fails even if the
        // pixels out there are skipped ones.
        if (cx < 0 || cy < 0 || cx >= width || cy >= height) {
          *why = "a DIB drawn outside the frame";
          return false;
        }
        if (d.index[from] == kUntouched) continue;
        const size_t to = static_cast<size_t>(cy) * width + cx;
        picture->index[to] = d.index[from];
        std::memcpy(&picture->rgb.rgb[3 * to], &d.rgb.rgb[3 * from], 3);
      }
    }
  }
  return true;
}

std::vector<uint8_t> MetafileBytesOf(HMETAFILE metafile) {
  // The first call, without a buffer, asks for the size. If the second returns another count the
  // result is empty, which ParseMetafile refuses as shorter than a header.
  std::vector<uint8_t> bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
  if (!bytes.empty() && GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data()) != bytes.size())
    bytes.clear();
  return bytes;
}

}  // namespace rastertest
