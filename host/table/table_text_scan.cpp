/*
 * Reads a file in pieces and gathers what the import warns about; a file that cannot be opened
 * keeps the defaults, with readable false.
 */
#include "host/table/table_text_scan.h"

#include <stdio.h>
#include <string.h>

#include <memory>

TableTextScan ScanTableText(const char* path) {
  TableTextScan scan;
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path, "rb"), fclose);
  if (file == nullptr) return scan;
  unsigned char chunk[65536];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    // The byte-order mark counts only in the first piece, while size is still 0.
    if (scan.size == 0 && got >= 2)
      scan.utf16 = (chunk[0] == 0xFF && chunk[1] == 0xFE) || (chunk[0] == 0xFE && chunk[1] == 0xFF);
    if (scan.firstNul < 0) {
      const void* nul = memchr(chunk, '\0', got);
      if (nul != nullptr) scan.firstNul = scan.size + (static_cast<const unsigned char*>(nul) - chunk);
    }
    scan.carriageReturns = scan.carriageReturns || memchr(chunk, '\r', got) != nullptr;
    scan.lineFeeds = scan.lineFeeds || memchr(chunk, '\n', got) != nullptr;
    // Added last: until here, size is the offset at which this piece starts.
    scan.size += static_cast<long long>(got);
  }
  scan.readable = ferror(file.get()) == 0;
  return scan;
}
