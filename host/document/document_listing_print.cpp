// The document listing's printer: every value written so that the parser
// reads it back to the same value.
#include "host/document/document_listing.h"

#include <stdio.h>

#include "host/document/document_listing_names.h"

namespace {

using doclisting::kAlignNames;
using doclisting::kColorNames;
using doclisting::kFlagNames;
using doclisting::kLeaderNames;
using doclisting::kTabNames;
using doclisting::kUnitNames;
using doclisting::Named;
using doclisting::NameOf;

// Bytes go through as unsigned char, so one of 128 or more prints as two hex digits and not as a
// negative number. Everything outside 32..126 is escaped, which keeps a run with breaks or tabs in
// its text on one line of the listing. A tab, byte 9, becomes \x09, and Tokenize turns it back.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char hex[5];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A 16.16 value as a decimal that reads back to the same value.
std::string Fixed(int32_t value) {
  char text[32];
  // Five decimals are enough: rounding is off by at most 0.000005, about a third of the 1/65536
  // step, so the nearest step is still the one printed. The value 1 prints as 0.00002, which is
  // 1.31 steps and reads back as 1.
  snprintf(text, sizeof text, "%.5f", value / 65536.0);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  // The zeros taken off stop at the point, so 655360 goes from "10.00000" to "10." and then "10",
  // keeping the zero of the ten.
  if (out.back() == '.') out.pop_back();
  if (out == "-0") out = "0";
  return out;
}

std::string Flags(int32_t flags) {
  if (flags == 0) return "none";
  std::string out;
  // Bits leave `rest` as a name covers them. What is left is added as one hex number, so a bit
  // without a name still shows in the listing.
  int32_t rest = flags;
  for (const Named& n : kFlagNames) {
    if ((flags & n.value) == 0) continue;
    if (!out.empty()) out += ',';
    out += n.name;
    rest &= ~n.value;
  }
  if (rest != 0) {
    char hex[16];
    snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(rest));
    if (!out.empty()) out += ',';
    out += hex;
  }
  return out;
}

std::string Quarters(int32_t quarterPoints) {
  // Widened to 64 bits before the multiplication, which could overflow 32 bits for a large size. A
  // size of 50 quarter points gives 819200 and prints as 12.5.
  return Fixed(static_cast<int32_t>(static_cast<int64_t>(quarterPoints) * 65536 / 4));
}

std::string FourNumbers(const int32_t (&values)[4]) {
  return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]) + "," +
         std::to_string(values[3]);
}

// A run without a tabs line keeps the previous run's tabs, so a run whose
// tab list is empty after one that had tabs says so with an empty line.
void FormatRun(const ListingRun& run, bool previousHadTabs, std::string* out) {
  char family[8];
  snprintf(family, sizeof family, "0x%02X", run.fontFamily);
  *out += "run " + Quoted(run.text) + " size=" + Quarters(run.quarterPoints) + " face=" + Quoted(run.faceName) +
          " family=" + family + " color=" + NameOf(kColorNames, run.colorIndex) + " flags=" + Flags(run.charFlags) +
          " align=" + NameOf(kAlignNames, run.alignment) + "\n";
  const ParagraphRecord& p = run.paragraph;
  *out += "  paragraph indents=" + Fixed(p.leftIndent) + "," + Fixed(p.firstLineIndent) + "," + Fixed(p.rightIndent) +
          " line=" + Fixed(p.lineSpacing) + " " + NameOf(kUnitNames, p.lineSpacingUnit) + " before=" +
          Fixed(p.spaceBefore) + " " + NameOf(kUnitNames, p.spaceBeforeUnit) + " after=" + Fixed(p.spaceAfter) + " " +
          NameOf(kUnitNames, p.spaceAfterUnit) + "\n";
  // The line is left out only when neither this run nor the one before has tabs. A run with tabs
  // prints its whole list, even when it equals the previous one.
  if (run.tabs.empty() && !previousHadTabs) return;
  *out += "  tabs";
  for (const TabEntry& tab : run.tabs) {
    *out += " " + Fixed(tab.tabPosition) + "," + NameOf(kTabNames, tab.tabType);
    // The fields after the type are told apart by position, so a decimal character other than '.'
    // forces the leader out too, even a blank one. With a blank leader and ',' as decimal
    // character, the entry ends in the leader's name and then 44.
    if (tab.tabLeader != ' ' || tab.decimalChar != '.') *out += "," + NameOf(kLeaderNames, tab.tabLeader);
    if (tab.decimalChar != '.') *out += "," + std::to_string(tab.decimalChar);
  }
  *out += "\n";
}

}  // namespace

std::string FormatListingPage(const DocumentListing& listing) {
  std::string out = "page margins=" + Fixed(listing.marginTop) + "," + Fixed(listing.marginBottom) + "," +
                    Fixed(listing.marginLeft) + "," + Fixed(listing.marginRight) + " gap=" + Fixed(listing.columnGap) +
                    " columns=" + std::to_string(listing.columnCount) +
                    " first-page=" + std::to_string(listing.firstPageNumber) +
                    " first-note=" + std::to_string(listing.firstNoteNumber) + "\n";
  out += "settings";
  for (int i = 0; i < 8; ++i) out += (i == 0 ? " " : ",") + std::to_string(listing.docSettings[i]);
  out += "\n";
  // Without valid geometry the resolution and both rectangles are left out, so whatever they hold
  // does not reach the listing.
  if (listing.geometryValid) {
    out += "geometry resolution=" + std::to_string(listing.resolutionV) + "," + std::to_string(listing.resolutionH) +
           " page=" + FourNumbers(listing.pageRect) + " paper=" + FourNumbers(listing.paperRect) + "\n";
  } else {
    out += "geometry none\n";
  }
  return out;
}

// Header and footer lines carry the story kind as a number, since the word alone would not tell
// two kinds of header apart. A note without a mark prints mark="".
void FormatListingStoryLine(const ListingStory& story, std::string* out) {
  switch (KindOf(story)) {
    case LISTING_MAIN: *out += "story main\n"; break;
    case LISTING_HEADER: *out += "story header " + std::to_string(story.storyKind) + "\n"; break;
    case LISTING_FOOTER: *out += "story footer " + std::to_string(story.storyKind) + "\n"; break;
    case LISTING_NOTE: *out += "story note mark=" + Quoted(story.noteMark) + "\n"; break;
  }
}

// For a caller that prints runs one at a time. It must carry `previousHadTabs` from run to run
// itself, as FormatDocumentListing does below.
void FormatListingRun(const ListingRun& run, bool previousHadTabs, std::string* out) {
  FormatRun(run, previousHadTabs, out);
}

std::string FormatDocumentListing(const DocumentListing& listing) {
  std::string out = FormatListingPage(listing);
  // Declared outside the story loop on purpose: tabs carry over from the last run of one story to
  // the first run of the next, so that run may need the empty tabs line.
  bool previousHadTabs = false;
  for (const ListingStory& story : listing.stories) {
    FormatListingStoryLine(story, &out);
    for (const ListingRun& run : story.runs) {
      FormatRun(run, previousHadTabs, &out);
      previousHadTabs = !run.tabs.empty();
    }
  }
  return out;
}
