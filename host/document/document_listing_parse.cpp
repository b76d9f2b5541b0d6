// The document listing's parser. It reads text a person may have written
// by hand, so every token is checked and every failure names its line.
// Each item of the listing (page, settings, geometry, story, run,
// paragraph, tabs) has a reader of its own, found by the line's first word.
#include "host/document/document_listing.h"

#include <string.h>

#include "host/document/document_listing_names.h"
#include "host/document/document_listing_tokens.h"

namespace {

using doclisting::kAlignNames;
using doclisting::kColorNames;
using doclisting::kLeaderNames;
using doclisting::kTabNames;
using doclisting::kUnitNames;
using doclisting::ParseFixed;
using doclisting::ParseFlags;
using doclisting::ParseInteger;
using doclisting::ParseNamed;
using doclisting::ParseNumbers;
using doclisting::Split;
using doclisting::Token;
using Tokens = std::vector<Token>;

// What the readers share while a listing is read: the page setup so far,
// the run being read (or the last one read, whose formats the next run
// starts from, in whatever story) and where each finished story and run
// goes.
struct ListingReader {
  DocumentListing* listing;
  const ListingEvents* events;
  void* context;
  ListingRun run;
  bool runOpen = false;   // `run` may still take paragraph and tabs lines
  bool anyStory = false;
  size_t nextLine = 0;    // where the line after the current one starts
  // A printed listing repeats the paragraph and tabs lines after every
  // run: the last of each is kept with what it made, and the same line is
  // not read again. Only paragraph lines change a paragraph, and one read
  // again sets the same fields to the same values, so the repeat of the
  // last one makes what it made.
  std::string tabsLine{}, paragraphLine{};
  std::vector<TabEntry> tabs{};
  ParagraphRecord paragraph{};
};

// What the last paragraph or tabs line made, when this line is that line
// again and would make the same; false when it must be read.
bool TakeRepeatedLine(std::string_view line, ListingReader* reader) {
  if (!reader->runOpen) return false;
  ListingRun& run = reader->run;
  if (line == reader->tabsLine) {
    run.tabs = reader->tabs;
    return true;
  }
  if (line == reader->paragraphLine) {
    run.paragraph = reader->paragraph;
    return true;
  }
  return false;
}

// Keeps a paragraph or tabs line just read, with what it made.
void KeepReadLine(std::string_view line, const std::string& keyword, ListingReader* reader) {
  if (keyword == "tabs") {
    reader->tabsLine = line;
    reader->tabs = reader->run.tabs;
  } else if (keyword == "paragraph") {
    reader->paragraphLine = line;
    reader->paragraph = reader->run.paragraph;
  }
}

// Hands the run read so far on: a story line, a run line or the end of the
// text finishes it.
bool FinishRun(ListingReader* reader) {
  if (!reader->runOpen) return true;
  reader->runOpen = false;
  return reader->events->run(reader->context, reader->run);
}

bool Fail(std::string* why, const std::string& text) {
  *why = text;
  return false;
}

// A setting quoted as it was read, "key=value"; a key the listing spells
// otherwise (the British "colour") is followed by its spelling.
std::string AsRead(const Token& t) {
  static constexpr struct {
    const char* read;
    const char* spelled;
  } kSpellings[] = {{"colour", "color"}};
  std::string text = "\"" + t.key + (t.key.empty() ? "" : "=") + (t.quoted ? "\"" + t.value + "\"" : t.value) + "\"";
  for (const auto& spelling : kSpellings)
    if (t.key == spelling.read) text += std::string(" (the listing spells it ") + spelling.spelled + "=)";
  return text;
}

bool ReadPage(const Tokens& tokens, ListingReader* reader, std::string* why) {
  DocumentListing* listing = reader->listing;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    int64_t number;
    if (t.key == "margins") {
      const std::vector<std::string> parts = Split(t.value, ',');
      int32_t* fields[] = {&listing->marginTop, &listing->marginBottom, &listing->marginLeft, &listing->marginRight};
      if (parts.size() != 4) return Fail(why, "margins take four measures");
      for (size_t k = 0; k < 4; ++k) {
        if (!ParseFixed(parts[k], fields[k])) return Fail(why, "bad margin \"" + parts[k] + "\"");
      }
    } else if (t.key == "gap") {
      if (!ParseFixed(t.value, &listing->columnGap)) return Fail(why, "bad column gap");
    } else if (t.key == "columns") {
      if (!ParseInteger(t.value, 0, 32767, &number)) return Fail(why, "bad column count");
      listing->columnCount = static_cast<int32_t>(number);
    } else if (t.key == "first-page") {
      if (!ParseInteger(t.value, -32768, 32767, &number)) return Fail(why, "bad first page number");
      listing->firstPageNumber = static_cast<int16_t>(number);
    } else if (t.key == "first-note") {
      if (!ParseInteger(t.value, -32768, 32767, &number)) return Fail(why, "bad first note number");
      listing->firstNoteNumber = static_cast<int16_t>(number);
    } else {
      return Fail(why, "unknown page setting " + AsRead(t));
    }
  }
  return true;
}

bool ReadSettings(const Tokens& tokens, ListingReader* reader, std::string* why) {
  if (tokens.size() != 2 || !ParseNumbers(tokens[1].value, 8, INT32_MIN, INT32_MAX, reader->listing->docSettings)) {
    return Fail(why, "settings take eight numbers");
  }
  return true;
}

bool ReadGeometry(const Tokens& tokens, ListingReader* reader, std::string* why) {
  DocumentListing* listing = reader->listing;
  if (tokens.size() == 2 && tokens[1].key.empty() && tokens[1].value == "none") {
    listing->geometryValid = false;
    return true;
  }
  listing->geometryValid = true;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.key == "resolution") {
      int32_t values[2];
      if (!ParseNumbers(t.value, 2, -32768, 32767, values)) return Fail(why, "bad resolution");
      listing->resolutionV = static_cast<int16_t>(values[0]);
      listing->resolutionH = static_cast<int16_t>(values[1]);
    } else if (t.key == "page") {
      if (!ParseNumbers(t.value, 4, INT32_MIN, INT32_MAX, listing->pageRect)) return Fail(why, "bad page");
    } else if (t.key == "paper") {
      if (!ParseNumbers(t.value, 4, INT32_MIN, INT32_MAX, listing->paperRect)) return Fail(why, "bad paper");
    } else {
      return Fail(why, "unknown geometry " + AsRead(t));
    }
  }
  return true;
}

bool ReadStory(const Tokens& tokens, ListingReader* reader, std::string* why) {
  if (tokens.size() < 2) return Fail(why, "a story names its kind");
  ListingStory story;
  const std::string& kind = tokens[1].value;
  int64_t number = 0;
  if (kind == "main" && tokens.size() == 2) {
    story.storyKind = DOC_STORY_MAIN;
  } else if ((kind == "header" || kind == "footer") && tokens.size() == 3) {
    const bool header = kind == "header";
    if (!ParseInteger(tokens[2].value, header ? 1 : 4, header ? 3 : 6, &number)) {
      return Fail(why, header ? "a header's kind is 1 to 3" : "a footer's kind is 4 to 6");
    }
    story.storyKind = static_cast<int16_t>(number);
  } else if (kind == "note" && tokens.size() <= 3) {
    story.storyKind = DOC_STORY_NOTE;
    if (tokens.size() == 3) {
      if (tokens[2].key != "mark" || !tokens[2].quoted) return Fail(why, "a note takes mark=\"...\"");
      if (tokens[2].value.size() > 255) return Fail(why, "a note mark holds at most 255 characters");
      story.noteMark = tokens[2].value;
    }
  } else {
    return Fail(why, "a story is main, header <1-3>, footer <4-6> or note [mark=\"...\"]");
  }
  if (!FinishRun(reader)) return false;
  reader->anyStory = true;
  return reader->events->story(reader->context, story, reader->nextLine, reader->run);
}

bool ReadRun(const Tokens& tokens, ListingReader* reader, std::string* why) {
  if (!reader->anyStory) return Fail(why, "a run before any story");
  if (tokens.size() < 2 || !tokens[1].quoted || !tokens[1].key.empty()) return Fail(why, "a run starts with its quoted text");
  if (!FinishRun(reader)) return false;
  // A run keeps the formats of the one before it unless it says otherwise.
  ListingRun& run = reader->run;
  run.text = tokens[1].value;
  for (size_t i = 2; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    int32_t value;
    if (t.key == "size") {
      int32_t fixed;
      if (!ParseFixed(t.value, &fixed) || fixed < 0 || fixed > (8191 << 16)) return Fail(why, "bad size");
      run.quarterPoints = static_cast<int16_t>((static_cast<int64_t>(fixed) * 4 + 32768) >> 16);
    } else if (t.key == "face") {
      if (!t.quoted || t.value.size() > 255 || t.value.find('\0') != std::string::npos) return Fail(why, "bad face");
      run.faceName = t.value;
    } else if (t.key == "family") {
      int64_t number;
      if (!ParseInteger(t.value, 0, 255, &number)) return Fail(why, "bad family");
      run.fontFamily = static_cast<uint8_t>(number);
    } else if (t.key == "color") {
      if (!ParseNamed(kColorNames, t.value, 0, 255, &value)) return Fail(why, "bad color \"" + t.value + "\"");
      run.colorIndex = static_cast<uint8_t>(value);
    } else if (t.key == "flags") {
      if (!ParseFlags(t.value, &run.charFlags)) return Fail(why, "bad flags \"" + t.value + "\"");
    } else if (t.key == "align") {
      if (!ParseNamed(kAlignNames, t.value, INT32_MIN, INT32_MAX, &run.alignment)) return Fail(why, "bad align");
    } else {
      return Fail(why, "unknown run setting " + AsRead(t));
    }
  }
  reader->runOpen = true;
  return true;
}

// The run a paragraph or tabs line belongs to: the last one read, in the
// story being read.
ListingRun* LastRun(ListingReader* reader, std::string* why) {
  if (!reader->runOpen) {
    Fail(why, "no run before this line");
    return nullptr;
  }
  return &reader->run;
}

// <key>=<value> <unit>: a measure and the unit that follows it.
bool ReadMeasure(const Tokens& tokens, size_t* i, int32_t* value, int32_t* unit) {
  if (!ParseFixed(tokens[*i].value, value) || *i + 1 >= tokens.size() || !tokens[*i + 1].key.empty()) return false;
  ++*i;
  return ParseNamed(kUnitNames, tokens[*i].value, INT32_MIN, INT32_MAX, unit);
}

bool ReadParagraph(const Tokens& tokens, ListingReader* reader, std::string* why) {
  ListingRun* run = LastRun(reader, why);
  if (run == nullptr) return false;
  // The record is packed: its fields are filled through aligned copies.
  int32_t v[9];
  memcpy(v, &run->paragraph, sizeof v);
  for (size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.key == "indents") {
      const std::vector<std::string> parts = Split(t.value, ',');
      if (parts.size() != 3) return Fail(why, "indents take three measures (left, first line, right)");
      static const char* const kIndentNames[3] = {"left", "first-line", "right"};
      for (size_t k = 0; k < 3; ++k) {
        if (!ParseFixed(parts[k], &v[k])) {
          return Fail(why, std::string(kIndentNames[k]) + " indent \"" + parts[k] +
                               "\" is not a measure from -32768 to 32767 points");
        }
      }
    } else if (t.key == "line") {
      if (!ReadMeasure(tokens, &i, &v[3], &v[6])) return Fail(why, "bad line spacing");
    } else if (t.key == "before") {
      if (!ReadMeasure(tokens, &i, &v[4], &v[7])) return Fail(why, "bad space before");
    } else if (t.key == "after") {
      if (!ReadMeasure(tokens, &i, &v[5], &v[8])) return Fail(why, "bad space after");
    } else {
      return Fail(why, "unknown paragraph setting " + AsRead(t));
    }
  }
  static_assert(sizeof v == sizeof(ParagraphRecord));
  memcpy(&run->paragraph, v, sizeof v);
  return true;
}

bool ReadTabs(const Tokens& tokens, ListingReader* reader, std::string* why) {
  ListingRun* run = LastRun(reader, why);
  if (run == nullptr) return false;
  run->tabs.clear();
  if (tokens.size() - 1 > static_cast<size_t>(kDocTabCount)) return Fail(why, "at most 20 tabs");
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::vector<std::string> parts = Split(tokens[i].value, ',');
    TabEntry tab{DOC_TAB_LEFT, ' ', 0, '.', 0};
    int32_t value, position;
    if (!tokens[i].key.empty() || parts.size() < 2 || parts.size() > 4 || !ParseFixed(parts[0], &position) ||
        position == -1) {
      return Fail(why, "a tab is <position>,<type>[,<leader>[,<decimal character>]]");
    }
    tab.tabPosition = position;
    if (!ParseNamed(kTabNames, parts[1], 0, 255, &value)) return Fail(why, "bad tab type");
    tab.tabType = static_cast<uint8_t>(value);
    if (parts.size() > 2) {
      if (!ParseNamed(kLeaderNames, parts[2], 0, 255, &value)) return Fail(why, "bad tab leader");
      tab.tabLeader = static_cast<uint8_t>(value);
    }
    if (parts.size() > 3) {
      int64_t number;
      if (!ParseInteger(parts[3], 0, 255, &number)) return Fail(why, "bad decimal character");
      tab.decimalChar = static_cast<uint8_t>(number);
    }
    run->tabs.push_back(tab);
  }
  return true;
}

struct Item {
  const char* word;
  bool (*read)(const Tokens& tokens, ListingReader* reader, std::string* why);
};

constexpr Item kItems[] = {
    {"page", ReadPage},   {"settings", ReadSettings},   {"geometry", ReadGeometry}, {"story", ReadStory},
    {"run", ReadRun},     {"paragraph", ReadParagraph}, {"tabs", ReadTabs},
};

bool ReadLine(const Tokens& tokens, ListingReader* reader, std::string* why) {
  const std::string& keyword = tokens[0].value;
  if (!tokens[0].key.empty() || tokens[0].quoted) return Fail(why, "a line starts with its keyword");
  for (const Item& item : kItems) {
    if (keyword == item.word) return item.read(tokens, reader, why);
  }
  return Fail(why, "unknown keyword \"" + keyword + "\"");
}

// Reads the lines of `text` from `from` on, the first numbered
// `lineNumber`; with `oneStory`, stops before the next story line. false
// with the line's number and the reason in `error` when a line does not
// read, or when an event stopped the reading (`error` then empty).
bool ReadLines(const std::string& text, size_t from, int lineNumber, bool oneStory, ListingReader* reader,
               std::string* error) {
  size_t start = from;
  std::vector<Token> tokens;
  std::string why;
  for (; start < text.size(); ++lineNumber) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    reader->nextLine = start;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (TakeRepeatedLine(line, reader)) continue;
    why.clear();
    if (doclisting::Tokenize(line, &tokens, &why)) {
      if (tokens.empty()) continue;
      if (oneStory && tokens[0].key.empty() && !tokens[0].quoted && tokens[0].value == "story") break;
      if (ReadLine(tokens, reader, &why)) {
        KeepReadLine(line, tokens[0].value, reader);
        continue;
      }
    }
    // An event that stops the reading gives no reason.
    *error = why.empty() ? why : "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  }
  if (FinishRun(reader)) return true;
  error->clear();
  return false;
}

// A whole parse: every story with its runs.
bool AddStory(void* context, const ListingStory& story, size_t, const ListingRun&) {
  static_cast<DocumentListing*>(context)->stories.push_back(story);
  return true;
}
bool AddRun(void* context, const ListingRun& run) {
  static_cast<DocumentListing*>(context)->stories.back().runs.push_back(run);
  return true;
}
constexpr ListingEvents kWholeListing = {AddStory, AddRun};

// An index: each story's place and starting formats, and the note
// references of the main text.
struct Indexing {
  ListingIndex* index;
  bool inMain = false;
};

bool SameFormats(const ListingRun& a, const ListingRun& b) {
  return a.charFlags == b.charFlags && a.quarterPoints == b.quarterPoints && a.faceName == b.faceName &&
         a.fontFamily == b.fontFamily && a.colorIndex == b.colorIndex && a.alignment == b.alignment &&
         memcmp(&a.paragraph, &b.paragraph, sizeof a.paragraph) == 0 && a.tabs.size() == b.tabs.size() &&
         (a.tabs.empty() || memcmp(a.tabs.data(), b.tabs.data(), a.tabs.size() * sizeof(TabEntry)) == 0);
}

bool IndexStory(void* context, const ListingStory& story, size_t runsAt, const ListingRun& formats) {
  Indexing* indexing = static_cast<Indexing*>(context);
  ListingIndex* index = indexing->index;
  // Stories in a row mostly start alike (notes above all): they share one
  // copy of their formats.
  if (index->formats.empty() || !SameFormats(index->formats.back(), formats)) {
    index->formats.push_back(formats);
    index->formats.back().text.clear();
  }
  index->stories.push_back({story.storyKind, story.noteMark, runsAt, static_cast<uint32_t>(index->formats.size() - 1)});
  indexing->inMain = KindOf(story.storyKind) == LISTING_MAIN;
  return true;
}

bool IndexRun(void* context, const ListingRun& run) {
  Indexing* indexing = static_cast<Indexing*>(context);
  if (!indexing->inMain) return true;
  ListingIndex* index = indexing->index;
  for (unsigned char c : run.text) {
    if (c == DOC_TXT_NOTE_REF) index->noteReferences.push_back(index->mainLength);
    ++index->mainLength;
  }
  return true;
}
constexpr ListingEvents kIndex = {IndexStory, IndexRun};

}  // namespace

bool ParseDocumentListing(const std::string& text, DocumentListing* listing, std::string* error) {
  *listing = DocumentListing();
  ListingReader reader{listing, &kWholeListing, listing, ListingRun()};
  return ReadLines(text, 0, 1, false, &reader, error);
}

bool IndexDocumentListing(const std::string& text, ListingIndex* index, std::string* error) {
  *index = ListingIndex();
  Indexing indexing{index};
  ListingReader reader{&index->setup, &kIndex, &indexing, ListingRun()};
  return ReadLines(text, 0, 1, false, &reader, error);
}

bool ReadListedRuns(const std::string& text, const ListingIndex& index, const ListedStory& story,
                    bool (*each)(void* context, const ListingRun& run), void* context) {
  // The reading stops before the next story's line.
  const ListingEvents events = {nullptr, each};
  // The page setup lines among the story's are read again into a copy,
  // which nobody looks at: the index has them.
  DocumentListing setup;
  ListingReader reader{&setup, &events, context, index.formats[story.formats]};
  reader.anyStory = true;
  std::string error;
  return ReadLines(text, story.runsAt, 1, true, &reader, &error);
}
