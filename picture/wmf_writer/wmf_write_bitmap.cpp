// Bitmaps and comments in the metafile: a Bitmap or Vbm symbol becomes a
// palette and a StretchDIBits record (from memory, or copied in chunks from
// its spooled BMP file); a Comment becomes an Escape record or goes to the
// caller's comment hook.
#include <string.h>

#include <memory>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/entry/options.h"
#include "picture/model/stream.h"
#include "picture/wmf_writer/wmf_emitters.h"
#include "picture/wmf_writer/wmf_writer.h"

namespace {

// Writes a bitmap as a StretchDIBits record, with a palette unless it has 24 bits, and a comment
// as an Escape record or a call to the caller's hook. A bitmap's headers are first loaded into the
// global CurrentDib, from memory or from the spool file, and the record's size, info header and
// colour table are then taken from there. The drawing stands between SaveDC and RestoreDC.
// WmfWriteBitmap does the clean-up whatever WriteBitmapRecords returned: it closes the stream,
// deletes the spool file and frees the image.
struct RtFreeDeleter {
  void operator()(void* block) const noexcept { RtFree(block); }
};
using RtBuffer = std::unique_ptr<uint8_t, RtFreeDeleter>;

// Gives the full table size for a depth, used when the header names no colour count; depths
// without a table, such as 24, give 0.
uint16_t ColoursForBitCount(int32_t bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// Sets CurrentDib from an image held in memory: a BMP file image (file
// header first) or a packed DIB. *pixels points at its rows. 0 or
// ERR_BMP_LAYOUT when the headers do not fit the block.
int16_t LoadMemoryImage(const Symbol* s, const uint8_t** pixels) {
  const uint8_t* image = static_cast<const uint8_t*>(s->bitmap.image);
  const size_t block = RtSize(image);
  size_t offset = 0;
  if (GetLE16(image) == BMP_FILE_TYPE) {
    GetBitmapFileHeader(CurrentDib.fileHeader, image);
    offset = BMP_FILE_HEADER_SIZE;
  }
  if (block != 0 && offset + BMP_INFO_HEADER_SIZE > block) return ERR_BMP_LAYOUT;
  BitmapInfoHeader& info = CurrentDib.infoHeader;
  GetBitmapInfoHeader(info, image + offset);
  CurrentDib.hasCoreHeader = false;
  uint32_t count = ColoursForBitCount(s->bitmap.bitCount);
  // A count in the header overrides the one from the depth. An 8-bit image with biClrUsed 16 has
  // 16 entries, so its rows start 64 bytes after the info header, not 1024.
  if (info.biClrUsed != 0) count = info.biClrUsed;
  // Must come before the table is copied into CurrentDib and before the count is narrowed to 16
  // bits.
  if (count > DIB_MAX_COLOURS) return ERR_BMP_LAYOUT;
  offset += BMP_INFO_HEADER_SIZE;
  if (block != 0 && offset + 4ull * count > block) return ERR_BMP_LAYOUT;
  GetColorTable(CurrentDib.colourTable, image + offset, static_cast<uint16_t>(count));
  CurrentDib.colourCount = static_cast<uint16_t>(count);
  offset += 4ull * count;
  // A header may leave the image size at 0, so it is worked out from the rows. The height is
  // negative for top-down images: 100 bytes per row and height -50 give 5000.
  if (info.biSizeImage == 0) {
    const int32_t rows = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    info.biSizeImage = static_cast<uint32_t>(static_cast<uint16_t>(s->bitmap.rowBytes)) *
                       static_cast<uint32_t>(rows);
  }
  if (block != 0 && offset + info.biSizeImage > block) return ERR_BMP_LAYOUT;
  // The size is later passed on as an int32_t, and this limit keeps it positive there.
  if (info.biSizeImage > 0x7FFF0000u) return ERR_BMP_LAYOUT;
  // info refers to CurrentDib, so the symbol's depth replaces the header's in the record and
  // decides on the palette.
  info.biBitCount = static_cast<uint16_t>(s->bitmap.bitCount);
  CurrentDib.rowBytes = static_cast<uint16_t>(s->bitmap.rowBytes);
  *pixels = image + offset;
  return 0;
}

// Copies count bytes from the spooled file to the metafile through a
// buffer of at most 32767 bytes.
int16_t CopySpooledPixels(Stream* bmp, uint32_t count) {
  int32_t size = 0;
  RtBuffer copy(AllocLargestBuffer(&size));
  if (!copy || size <= 0) return ReportError(ERR_NO_MEMORY);
  while (count > 0) {
    const int32_t want = count < static_cast<uint32_t>(size) ? static_cast<int32_t>(count) : size;
    const int32_t got = StreamRead(copy.get(), 1, want, bmp);
    // The record's size is already in the file by now, so a spool file that ends early is an
    // error. A short read is not: the loop goes on with what is left.
    if (got <= 0) return ERR_READ;
    if (int16_t rc = WmfWriteBytes(copy.get(), got)) return rc;
    count -= static_cast<uint32_t>(got);
  }
  return 0;
}

// The opened stream goes back through bmp, so that the caller can close it after any of the early
// returns.
int16_t WriteBitmapRecords(Symbol* s, Stream** bmp) {
  if (int16_t rc = EmitSaveDC()) return rc;
  // Parameters, info header and the largest colour table, packed for one write.
  RtBuffer work(static_cast<uint8_t*>(RtMalloc(22 + BMP_INFO_HEADER_SIZE + 4 * DIB_MAX_COLOURS)));
  if (!work) return ReportError(ERR_NO_MEMORY);

  const bool inFile = (s->penStyle & BITMAP_IN_FILE) != 0;
  const uint8_t* pixels = nullptr;
  if (inFile) {
    *bmp = StreamOpen(s->bitmap.image, "rb");
    if (*bmp == nullptr) return ERR_SPOOL_FILE;
    // CopySpooledPixels later reads on from where this call leaves the stream.
    if (int16_t rc = ReadBmpHeaders(*bmp)) return rc;
  } else {
    if (int16_t rc = LoadMemoryImage(s, &pixels)) return rc;
  }
  const BitmapInfoHeader& info = CurrentDib.infoHeader;
  const uint16_t bitCount = info.biBitCount;
  const uint16_t count = CurrentDib.colourCount;
  // The work buffer has room for DIB_MAX_COLOURS entries, so the count is checked on the spool
  // file's path as well.
  if (count > DIB_MAX_COLOURS) return ERR_BMP_LAYOUT;

  const bool palette = bitCount != 24;
  if (palette) {
    if (int16_t rc = EmitCreatePalette(WMF_SLOT_PALETTE)) return rc;
    if (int16_t rc = EmitRealizePalette()) return rc;
  }
  if (int16_t rc = EmitSetStretchBltMode()) return rc;

  const uint32_t dataBytes = 4u * count + info.biSizeImage;
  // The 34 words are 3 of record header, 2 of raster operation, 9 parameters and 20 of info
  // header. With 16 colours and 1001 image bytes, dataBytes is 1065 and the record 34 + 533 = 567
  // words.
  if (int16_t rc = WmfRecordHeader(34 + (dataBytes + 1) / 2, META_STRETCHDIB)) return rc;
  const SymbolRect& src = s->bitmap.sourceRect;
  const SymbolRect& dst = s->frame;
  uint8_t* w = work.get();
  PutLE32(w, s->bitmap.rasterOp);
  // Parameters stand in the reverse of the call's order. The frame's right and bottom edges are
  // inclusive, hence the + 1: left 10 and right 19 are 10 units wide. The source rectangle's are
  // exclusive.
  const int32_t params[] = {(bitCount == 24 || bitCount == 0) ? 1 : 0,
                            src.bottom - src.top,
                            src.right - src.left,
                            src.top,
                            src.left,
                            dst.bottom - dst.top + 1,
                            dst.right - dst.left + 1,
                            dst.top,
                            dst.left};
  for (int i = 0; i < 9; ++i) PutLE16(w + 4 + 2 * i, static_cast<uint32_t>(params[i]));
  PutBitmapInfoHeader(info, w + 22);
  PutColorTable(CurrentDib.colourTable, w + 22 + BMP_INFO_HEADER_SIZE, count);
  if (int16_t rc = WmfWriteBytes(w, 22 + BMP_INFO_HEADER_SIZE + 4 * count)) return rc;
  if (inFile) {
    if (int16_t rc = CopySpooledPixels(*bmp, info.biSizeImage)) return rc;
  } else {
    if (int16_t rc = WmfWriteBytes(pixels, static_cast<int32_t>(info.biSizeImage))) return rc;
  }
  if ((dataBytes & 1) != 0) {
    const uint8_t pad = 0;
    if (int16_t rc = WmfWriteBytes(&pad, 1)) return rc;
  }
  // Comes before the delete, so that a palette selected since SaveDC is out of the device context
  // when its slot is emptied.
  if (int16_t rc = EmitRestoreDC(-1)) return rc;
  if (palette) return EmitDeleteObject(WMF_SLOT_PALETTE);
  return 0;
}

}  // namespace

int16_t WmfWriteBitmap(Symbol* s) {
  if (s->bitmap.image == nullptr) return 0;
  Stream* bmp = nullptr;
  const int16_t rc = WriteBitmapRecords(s, &bmp);
  // Closed before the delete below, since Windows normally refuses to delete a file that is still
  // open.
  if (bmp != nullptr) StreamClose(bmp);
  // For a spooled bitmap, image holds the file's path, so it can be freed only after this call.
  if ((s->penStyle & BITMAP_IN_FILE) != 0) DeleteFileA(static_cast<const char*>(s->bitmap.image));
  FreeBlock(s->bitmap.image);
  s->bitmap.image = nullptr;
  return rc;
}

int16_t WmfWriteComment(Symbol* s) {
  int16_t rc = 0;
  // Without options, comments are kept. When they are not kept, the data is still freed at the
  // end.
  const bool keep = gOptions == nullptr || (gOptions->flags & OPT_KEEP_COMMENTS) != 0;
  if (keep && s->extraData != nullptr) {
    if (CommentHookFn hook = CommentHookOf(gOptions)) {
      // The hook gets copies: what it substitutes stays its own, and the
      // symbol's bytes are freed below whatever it does.
      uint8_t* data = s->extraData;
      // The low 16 bits of penColor carry the comment's length in bytes.
      uint16_t count = static_cast<uint16_t>(s->penColor & 0xFFFF);
      uint16_t kind = 0;
      hook(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&data)),
           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&count)),
           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&kind)));
    } else {
      uint32_t count = s->penColor & 0xFFFF;
      const size_t block = RtSize(s->extraData);
      if (block != 0 && count > block) count = static_cast<uint32_t>(block);
      // Five words cover the record header, the escape number and the byte count; 7 bytes of data
      // make 4 + 5 = 9 words. The count written next leaves out the pad byte.
      rc = WmfRecordHeader((count + 1) / 2 + 5, META_ESCAPE);
      const int32_t head[] = {15, static_cast<int32_t>(count)};
      if (rc == 0) rc = WmfWriteWords(head, 2);
      if (rc == 0) rc = WmfWriteBytes(s->extraData, static_cast<int32_t>(count));
      if (rc == 0 && (count & 1) != 0) {
        const uint8_t pad = 0;
        rc = WmfWriteBytes(&pad, 1);
      }
    }
  }
  FreeBlock(s->extraData);
  s->extraData = nullptr;
  return rc;
}
