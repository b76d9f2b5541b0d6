// Reads each input as a BMP file (or a bare DIB) from memory with
// ReadBmpHeaders and, when the headers are accepted, reads the pixel rows
// they promise, a bounded piece at a time. What an accepted header must
// hold is checked on every input: a broken promise aborts the run.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "picture/model/dib.h"
#include "picture/model/stream.h"

namespace {

// Rows are read through a buffer of this size, never one of the header's.
constexpr int32_t kChunk = 4096;
// Rows up to this size are also turned over twice, which must restore them.
constexpr uint32_t kMaxFlippedImage = 1 << 20;

void Check(bool holds) {
  if (!holds) abort();
}

// What ReadBmpHeaders promises about CurrentDib and the stream on success.
void CheckAcceptedHeaders(Stream* stream, bool hasFileHeader) {
  const BitmapInfoHeader& info = CurrentDib.infoHeader;
  const BitmapFileHeader& file = CurrentDib.fileHeader;
  Check(info.biSize == BMP_INFO_HEADER_SIZE);
  Check(info.biWidth > 0 && info.biHeight > 0);
  Check(CurrentDib.colourCount <= DIB_MAX_COLOURS);
  Check(CurrentDib.stride % 4 == 0 && CurrentDib.stride >= CurrentDib.rowBytes &&
        CurrentDib.stride - CurrentDib.rowBytes < 4);
  Check(static_cast<uint64_t>(info.biSizeImage) ==
        static_cast<uint64_t>(info.biHeight) * CurrentDib.stride);
  Check(static_cast<uint64_t>(file.bfSize) == static_cast<uint64_t>(info.biSizeImage) + file.bfOffBits);
  Check(file.bfSize <= INT32_MAX);
  // The stream stands at the first pixel row, right behind the colour table.
  const uint32_t rowsAt = file.bfOffBits - (hasFileHeader ? 0 : BMP_FILE_HEADER_SIZE);
  Check(StreamTell(stream) == static_cast<int32_t>(rowsAt));
}

// Reads the rows the headers promise, as far as the data goes; returns the
// bytes read.
uint32_t ReadPromisedRows(Stream* stream, uint8_t* keep, uint32_t keepSize) {
  uint8_t chunk[kChunk];
  uint32_t left = CurrentDib.infoHeader.biSizeImage;
  uint32_t total = 0;
  while (left > 0) {
    const int32_t want = left < static_cast<uint32_t>(kChunk) ? static_cast<int32_t>(left) : kChunk;
    const int32_t got = StreamRead(chunk, 1, want, stream);
    Check(got >= 0 && got <= want);
    if (keep != nullptr && total + static_cast<uint32_t>(got) <= keepSize)
      memcpy(keep + total, chunk, static_cast<size_t>(got));
    total += static_cast<uint32_t>(got);
    left -= static_cast<uint32_t>(got);
    if (got < want) break;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InputBlock input(data, size);
  if (!input.ok()) return 0;
  Stream* stream = StreamOpen(&input.spec, "rbm");
  if (stream == nullptr) return 0;

  if (ReadBmpHeaders(stream) == 0) {
    const bool hasFileHeader = size >= 2 && (data[0] == 'B' || data[1] == 'M');
    CheckAcceptedHeaders(stream, hasFileHeader);
    const uint32_t imageBytes = CurrentDib.infoHeader.biSizeImage;
    uint8_t* rows = nullptr;
    if (imageBytes <= kMaxFlippedImage) rows = static_cast<uint8_t*>(malloc(imageBytes == 0 ? 1 : imageBytes));
    const uint32_t got = ReadPromisedRows(stream, rows, rows != nullptr ? imageBytes : 0);
    Check(got <= imageBytes && got <= size);
    if (rows != nullptr && got == imageBytes) {
      uint8_t* copy = static_cast<uint8_t*>(malloc(imageBytes == 0 ? 1 : imageBytes));
      if (copy != nullptr) {
        memcpy(copy, rows, imageBytes);
        const int32_t height = CurrentDib.infoHeader.biHeight;
        if (FlipDibRows(rows, height, CurrentDib.stride) == 0 &&
            FlipDibRows(rows, height, CurrentDib.stride) == 0)
          Check(memcmp(rows, copy, imageBytes) == 0);
        free(copy);
      }
    }
    free(rows);
  }

  StreamClose(stream);
  return 0;
}
