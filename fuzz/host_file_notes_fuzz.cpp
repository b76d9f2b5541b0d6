// What filterhost reads of a source to explain a translator's result: the
// scan of a text file before the table import (UTF-16 mark, first NUL, line
// ends) and the BMP, DIB or PCX header behind a failed raster import. Any
// file gives an answer that agrees with its bytes, never a crash. The input
// is written to a file in a private directory and removed again.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "host/raster/raster_failure_note.h"
#include "host/table/table_text_scan.h"
#include "hostif/raster_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("host-file-notes");
  if (size > 1 << 20) return 0;
  const std::string path = dir + "/source";
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);

  const TableTextScan scan = ScanTableText(path.c_str());
  const void* nul = size > 0 ? memchr(data, '\0', size) : nullptr;
  const long long firstNul = nul == nullptr ? -1 : static_cast<const uint8_t*>(nul) - data;
  if (!scan.readable || scan.size != static_cast<long long>(size) || scan.firstNul != firstNul) abort();
  if (scan.lineFeeds != (size > 0 && memchr(data, '\n', size) != nullptr)) abort();
  const std::string note = RasterFailureNote(path.c_str(), GFX_ERR_MEMORY);
  if (!note.empty() && (size < 54 || data[0] != 'B' || data[1] != 'M')) abort();
  // The file code's notes name a BMP of another info header, a DIB without
  // its file header or a 2-bit PCX: each only when the bytes say so.
  const std::string fileNote = RasterFailureNote(path.c_str(), GFX_ERR_FILE);
  const uint32_t first = size >= 4 ? data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24 : 0;
  const uint8_t infoSize = size >= 15 ? data[14] : 0;
  const bool otherBmp = size >= 18 && data[0] == 'B' && data[1] == 'M' &&
                        (infoSize == 12 || infoSize == 64 || infoSize == 108 || infoSize == 124);
  const bool bareDib = size >= 40 && first == 40;
  const bool fourColourPcx = size >= 128 && data[0] == 10 && data[3] == 2;
  if (!fileNote.empty() && !otherBmp && !bareDib && !fourColourPcx) abort();

  remove(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
