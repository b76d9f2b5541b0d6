// filterhost's document listing parser over arbitrary text: it must refuse
// or accept without a fault, and what it accepts must print back to a
// listing that reads to the same print. The export's way of reading it (an
// index, then each story's runs read again) must accept and refuse the
// same texts and find the same runs.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "host/document/document_listing.h"

namespace {

bool AddRun(void* story, const ListingRun& run) {
  static_cast<ListingStory*>(story)->runs.push_back(run);
  return true;
}

// The listing as the export reads it.
std::string PrintedFromIndex(const std::string& text, std::string* why) {
  ListingIndex index;
  if (!IndexDocumentListing(text, &index, why)) return "";
  DocumentListing listing = index.setup;
  for (const ListedStory& listed : index.stories) {
    ListingStory story;
    story.storyKind = listed.storyKind;
    story.noteMark = listed.noteMark;
    if (!ReadListedRuns(text, index, listed, AddRun, &story)) abort();
    listing.stories.push_back(story);
  }
  return FormatDocumentListing(listing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  DocumentListing listing;
  std::string why;
  std::string indexWhy;
  const std::string fromIndex = PrintedFromIndex(text, &indexWhy);
  if (!ParseDocumentListing(text, &listing, &why)) {
    if (why.empty() || indexWhy != why) abort();
    return 0;
  }
  const std::string printed = FormatDocumentListing(listing);
  if (fromIndex != printed) abort();
  DocumentListing again;
  if (!ParseDocumentListing(printed, &again, &why)) abort();
  if (FormatDocumentListing(again) != printed) abort();
  return 0;
}
