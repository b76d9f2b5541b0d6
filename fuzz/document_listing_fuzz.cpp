// filterhost's document listing parser over arbitrary text: it must refuse
// or accept without a fault, and what it accepts must print back to a
// listing that reads to the same print.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "host/document/document_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  DocumentListing listing;
  std::string why;
  if (!ParseDocumentListing(text, &listing, &why)) {
    if (why.empty()) abort();
    return 0;
  }
  const std::string printed = FormatDocumentListing(listing);
  DocumentListing again;
  if (!ParseDocumentListing(printed, &again, &why)) abort();
  if (FormatDocumentListing(again) != printed) abort();
  return 0;
}
