// The Word 6 writer driven as filterhost drives it, from an arbitrary
// document listing: whatever lengths, codes, marks, formats and page setup
// the host passes, the export must end without a fault, and a file it
// reports as written must be whole (its length field is its length, its
// property pages lie inside it).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/document/document_export_driver.h"
#include "host/document/document_listing.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "documents/word6/writer/word6_writer.h"
#include "documents/word6/writer/word_writer.h"

namespace {

WordWriter* Writer() {
  static WordWriter* writer = new WordWriter;
  return writer;
}

int32_t __attribute__((stdcall)) Export(DocumentExportBlock* block) { return ServeExportRequest(Writer(), block); }

// A file of its own for one input, removed when the input is done (the
// fuzzer ends with _Exit, so nothing may be left for an exit handler).
struct OutputFile {
  std::string path;
  OutputFile() {
    char pattern[] = "/tmp/document_export_fuzz.XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) abort();
    close(fd);
    path = pattern;
  }
  ~OutputFile() { unlink(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ListingIndex listing;
  std::string why;
  if (!IndexDocumentListing(text, &listing, &why)) return 0;
  const OutputFile output;
  const HFILE handle = _lcreat(output.path.c_str(), 0);
  if (handle == HFILE_ERROR) abort();
  DocumentExportDriver driver(Export, text, listing);
  const bool written = driver.Run(static_cast<int16_t>(handle));
  _lclose(handle);
  // A stopped export is released like a finished one.
  DocumentExportBlock block{};
  block.selector = DOC_EXPORT_FREE;
  Export(&block);
  if (!written) {
    if (driver.error() != DOC_ERR_NO_MEMORY && driver.error() != DOC_ERR_BAD_FILE) abort();
    return 0;
  }

  std::string file;
  FILE* in = fopen(output.path.c_str(), "rb");
  if (in == nullptr) abort();
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, in)) > 0) file.append(chunk, got);
  fclose(in);
  if (file.size() < 1024 || GetLE32(&file[0x20]) != file.size()) abort();
  const uint32_t firstPage = GetLE16(&file[0x18A]), pages = GetLE16(&file[0x18E]) + GetLE16(&file[0x190]);
  if ((firstPage + pages) * 512 > file.size() || GetLE16(&file[0x18C]) != firstPage + GetLE16(&file[0x18E])) abort();
  return 0;
}
