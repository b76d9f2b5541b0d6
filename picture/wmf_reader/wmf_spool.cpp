// Spooling a metafile's DIB to a temporary BMP file for the PICT writer:
// 24-bit and run-length images always, others when memory is short. The
// file belongs to the Bitmap symbol from the moment it is named there.
#include <string.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/model/file_handle.h"
#include "picture/entry/options.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/wmf_reader/wmf_bitmaps.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

constexpr char kSpoolPrefix[] = "pct";

int16_t WriteAll(HFILE file, const uint8_t* bytes, uint32_t count) {
  if (count == 0) return 0;
  UINT written = _lwrite(file, reinterpret_cast<const char*>(bytes), count);
  return written == count ? 0 : ERR_SPOOL_WRITE;
}

// Copies `count` bytes from the source stream to the file.
int16_t CopyToFile(HFILE file, uint32_t count) {
  int32_t size = 0;
  uint8_t* buffer = AllocLargestBuffer(&size);
  if (buffer == nullptr) return ReportError(ERR_NO_MEMORY);
  int16_t result = 0;
  while (count > 0 && result == 0) {
    uint32_t chunk = count < static_cast<uint32_t>(size) ? count : static_cast<uint32_t>(size);
    if (StreamRead(buffer, 1, static_cast<int32_t>(chunk), gWmf.source) != static_cast<int32_t>(chunk))
      result = ERR_READ;
    else
      result = WriteAll(file, buffer, chunk);
    count -= chunk;
  }
  RtFree(buffer);
  return result;
}

// Creates the spool file and names it in the symbol. On failure nothing is
// left on the disk.
int16_t OpenSpoolFile(Symbol* symbol, OwnedFile* file) {
  symbol->penStyle = BITMAP_IN_FILE;
  char path[MAX_PATH];
  if (int16_t result = CreateSpoolFile(path)) return result;
  file->handle = _lcreat(path, 0);
  if (file->handle == HFILE_ERROR) {
    DeleteFileA(path);
    return ERR_OPEN_INPUT;
  }
  size_t length = strlen(path);
  char* copy = static_cast<char*>(RtMalloc(length + 1));
  if (copy == nullptr) {
    file->Close();  // before the file can go
    DeleteFileA(path);
    return ReportError(ERR_NO_MEMORY);
  }
  memcpy(copy, path, length + 1);
  symbol->bitmap.image = copy;
  return 0;
}

int16_t WriteHeaders(HFILE file) {
  uint8_t bytes[BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE];
  PutBitmapFileHeader(CurrentDib.fileHeader, bytes);
  PutBitmapInfoHeader(CurrentDib.infoHeader, bytes + BMP_FILE_HEADER_SIZE);
  return WriteAll(file, bytes, sizeof bytes);
}

// Puts the image's rows into the file behind the colour table: in order, or,
// when the destination was turned over, each at its mirrored place, so that
// a spooled image is reversed exactly as one kept in memory is. Rows are
// gathered into a block and written a block at a time, so the calls grow
// with the bytes, not the rows: a turned-over block is filled from its end,
// which puts its rows in the file's order.
constexpr uint32_t kRowBlockBytes = 64 * 1024;

struct RowWriter {
  HFILE file;
  bool reverse;
  uint32_t rowsStart;  // file offset of the first row
  uint32_t stride;
  int32_t height;
  int32_t written;     // rows handed over so far
  int16_t failure;     // the code of a failed write
  uint8_t* block;      // blockRows rows, or 0 to write each row at once
  uint32_t blockRows;
  uint32_t held;       // rows in the block not yet written

  ~RowWriter() { RtFree(block); }
};

void StartRowWriter(RowWriter* w, HFILE file, int16_t failure) {
  *w = RowWriter{file, CurrentDib.upsideDown, CurrentDib.fileHeader.bfOffBits, CurrentDib.stride,
                 CurrentDib.infoHeader.biHeight, 0, failure, nullptr, 1, 0};
  if (w->stride == 0 || w->stride > kRowBlockBytes / 2) return;
  w->blockRows = kRowBlockBytes / w->stride;
  // Without the memory for a block each row is written as it comes.
  w->block = static_cast<uint8_t*>(RtMalloc(w->blockRows * w->stride));
  if (w->block == nullptr) w->blockRows = 1;
}

// Writes the rows held, at their place: the first row not yet in the file
// is `written - held`.
int16_t FlushRows(RowWriter* w) {
  if (w->held == 0) return 0;
  const uint32_t bytes = w->held * w->stride;
  const uint8_t* from = w->block;
  if (w->reverse) {
    // Sizes were checked against the 32-bit file range when the DIB was read.
    const uint32_t lastRow = static_cast<uint32_t>(w->height - w->written);
    LONG at = static_cast<LONG>(w->rowsStart + lastRow * w->stride);
    if (_llseek(w->file, at, 0) != at) return w->failure;
    from += (w->blockRows - w->held) * w->stride;
  }
  w->held = 0;
  UINT written = _lwrite(w->file, reinterpret_cast<const char*>(from), bytes);
  return written == bytes ? 0 : w->failure;
}

int16_t PutRow(RowWriter* w, const uint8_t* row, uint32_t bytes) {
  if (w->written >= w->height) return w->failure;
  if (w->block == nullptr || bytes != w->stride) {
    // One row straight to its place.
    if (int16_t result = FlushRows(w)) return result;
    if (w->reverse) {
      LONG at = static_cast<LONG>(w->rowsStart + static_cast<uint32_t>(w->height - 1 - w->written) * w->stride);
      if (_llseek(w->file, at, 0) != at) return w->failure;
    }
    UINT written = _lwrite(w->file, reinterpret_cast<const char*>(row), bytes);
    if (written != bytes) return w->failure;
    ++w->written;
    return 0;
  }
  const uint32_t slot = w->reverse ? w->blockRows - 1 - w->held : w->held;
  memcpy(w->block + slot * w->stride, row, bytes);
  ++w->held;
  ++w->written;
  return w->held == w->blockRows ? FlushRows(w) : 0;
}

int16_t WriteRow(void* context, const uint8_t* row, uint32_t bytes) {
  return PutRow(static_cast<RowWriter*>(context), row, bytes);
}

// Copies the rows from the source stream one at a time, each to its
// mirrored place.
int16_t CopyRowsReversed(HFILE file) {
  RowWriter writer{};
  StartRowWriter(&writer, file, ERR_SPOOL_WRITE);
  uint8_t* row = static_cast<uint8_t*>(RtMalloc(writer.stride));
  if (row == nullptr) return ReportError(ERR_NO_MEMORY);
  int16_t result = 0;
  for (int32_t i = 0; i < writer.height && result == 0; ++i) {
    if (StreamRead(row, 1, static_cast<int32_t>(writer.stride), gWmf.source) != static_cast<int32_t>(writer.stride))
      result = ERR_READ;
    else
      result = PutRow(&writer, row, writer.stride);
  }
  RtFree(row);
  return result != 0 ? result : FlushRows(&writer);
}

}  // namespace

int16_t CreateSpoolFile(char* path) {
  char dir[MAX_PATH];
  const char* spoolDir = gOptions != nullptr ? gOptions->spoolDir : "";
  size_t spoolLength = strnlen(spoolDir, sizeof gOptions->spoolDir);
  if (spoolLength == sizeof gOptions->spoolDir) return ERR_SPOOL_FILE;  // not terminated
  if (spoolLength > 0) {
    memcpy(dir, spoolDir, spoolLength + 1);
  } else {
    DWORD length = GetTempPathA(sizeof dir, dir);
    if (length == 0 || length >= sizeof dir) return ERR_SPOOL_FILE;
  }
  if (GetTempFileNameA(dir, kSpoolPrefix, 0, path) == 0) return ERR_SPOOL_FILE;
  return 0;
}

int16_t SpoolDibToFile(Symbol* symbol) {
  OwnedFile file;
  if (int16_t result = OpenSpoolFile(symbol, &file)) return result;
  if (int16_t result = WriteHeaders(file.handle)) return result;
  if (int16_t result = CopyToFile(file.handle, CurrentDib.colourCount * 4u)) return result;
  if (CurrentDib.upsideDown && CurrentDib.stride > 0) return CopyRowsReversed(file.handle);
  return CopyToFile(file.handle, CurrentDib.infoHeader.biSizeImage);
}

int16_t SpoolCompressedDibToFile(Symbol* symbol) {
  BitmapInfoHeader& info = CurrentDib.infoHeader;
  uint32_t compressedSize = info.biSizeImage;
  bool rle4 = info.biCompression == 2;
  // The file holds the decoded image.
  info.biCompression = 0;
  info.biSizeImage = static_cast<uint32_t>(info.biHeight) * CurrentDib.stride;
  CurrentDib.fileHeader.bfSize = info.biSizeImage + CurrentDib.fileHeader.bfOffBits;

  OwnedFile file;
  if (int16_t result = OpenSpoolFile(symbol, &file)) return result;
  if (int16_t result = WriteHeaders(file.handle)) return result;
  if (int16_t result = CopyToFile(file.handle, CurrentDib.colourCount * 4u)) return result;

  RleInput input{};
  input.stream = gWmf.source;
  input.remaining = compressedSize;
  RowWriter writer{};
  StartRowWriter(&writer, file.handle, ERR_WRITE);
  int16_t result = DecodeRleImage(&input, rle4, info.biWidth, info.biHeight, CurrentDib.stride, WriteRow, &writer);
  return result != 0 ? result : FlushRows(&writer);
}
