// The document listing: printer and parser. The parser reads text a person
// may have written by hand, so every token is checked and every failure
// names its line.
#include "host/document_listing.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// ---- names ---------------------------------------------------------------

struct Named {
  int32_t value;
  const char* name;
};

// Flags prints names in the order of this table, and ParseFlags looks the same words up here, so a
// renamed entry changes both the output and what can be read back.
constexpr Named kFlagNames[] = {
    {DOC_CHAR_BOLD, "bold"},
    {DOC_CHAR_ITALIC, "italic"},
    {DOC_CHAR_UNDERLINE, "underline"},
    {DOC_CHAR_OUTLINE, "outline"},
    {DOC_CHAR_SHADOW, "shadow"},
    {DOC_CHAR_SUPERSCRIPT, "superscript"},
    {DOC_CHAR_SUBSCRIPT, "subscript"},
    {DOC_CHAR_NONBREAKING, "nonbreaking"},
    {DOC_CHAR_STRIKEOUT, "strikeout"},
    {DOC_CHAR_ALL_CAPS, "all-caps"},
    {DOC_CHAR_SMALL_CAPS, "small-caps"},
    {DOC_CHAR_WORD_UNDERLINE, "word-underline"},
    {DOC_CHAR_DOUBLE_UNDERLINE, "double-underline"},
};
constexpr Named kColorNames[] = {
    {DOC_COLOR_WHITE, "white"}, {DOC_COLOR_BLACK, "black"},     {DOC_COLOR_RED, "red"},
    {DOC_COLOR_GREEN, "green"}, {DOC_COLOR_BLUE, "blue"},       {DOC_COLOR_CYAN, "cyan"},
    {DOC_COLOR_MAGENTA, "magenta"}, {DOC_COLOR_YELLOW, "yellow"},
};
constexpr Named kAlignNames[] = {
    {DOC_ALIGN_LEFT, "left"}, {DOC_ALIGN_CENTER, "center"}, {DOC_ALIGN_RIGHT, "right"}, {DOC_ALIGN_JUSTIFY, "justify"}};
constexpr Named kTabNames[] = {
    {DOC_TAB_LEFT, "left"}, {DOC_TAB_CENTER, "center"}, {DOC_TAB_RIGHT, "right"}, {DOC_TAB_DECIMAL, "decimal"}};
// The value of a leader is the character itself, so "dots" and the number 46 mean the same leader
// to the parser.
constexpr Named kLeaderNames[] = {{' ', "none"}, {'.', "dots"}, {'-', "hyphens"}, {'_', "line"}};
constexpr Named kUnitNames[] = {{DOC_UNIT_POINTS, "points"}, {DOC_UNIT_LINES, "lines"}};

// Takes the table by reference so that N is deduced and the loop covers the whole array. A value
// without a name comes out as a decimal number, which ParseNamed accepts in place of a name when
// it lies in the caller's range.
template <size_t N>
std::string NameOf(const Named (&names)[N], int32_t value) {
  for (const Named& n : names) {
    if (n.value == value) return n.name;
  }
  return std::to_string(value);
}

// ---- printing --------------------------------------------------------------

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // The loop variable is unsigned so that bytes from 128 up compare as greater than 126 and print
  // as exactly two hex digits. With a signed char they would be negative.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // Only the quote and the backslash get the short escape, because those two would otherwise
      // end the text or start an escape in Tokenize.
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      // Holds the backslash, the x, two digits and the terminator. Escaping control bytes keeps a
      // line feed inside a run from splitting its listing line: it is written as \x0A.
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
  // Five decimals are enough because they are off by at most 0.000005, less than half of one
  // 1/65536 step (about 0.0000076). The value 1 prints as 0.00002, which ParseFixed scales to 1.31
  // and rounds back to 1.
  snprintf(text, sizeof text, "%.5f", value / 65536.0);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  // The zero stripping stops at the decimal point, so 100.00000 becomes "100." and then "100",
  // keeping the zeros of the whole part.
  if (out.back() == '.') out.pop_back();
  if (out == "-0") out = "0";
  return out;
}

std::string Flags(int32_t flags) {
  // No flags needs a word of its own, since an empty value would reach ParseFlags as one empty
  // part and be refused.
  if (flags == 0) return "none";
  std::string out;
  // Starts with every bit set in the flags and loses each one that gets a name. What is left has
  // no name and is added as a single hex number, so unknown bits still show in the listing.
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

// Turns quarter points into a 16.16 value and lets Fixed print it: 50 becomes 819200, printed as
// 12.5. The product is taken in 64 bits because multiplying by 65536 can overflow 32.
std::string Quarters(int32_t quarterPoints) {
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
  // The paragraph goes on a line after the run's own, because the parser applies a paragraph line
  // to the run most recently added.
  const ParagraphRecord& p = run.paragraph;
  *out += "  paragraph indents=" + Fixed(p.leftIndent) + "," + Fixed(p.firstLineIndent) + "," + Fixed(p.rightIndent) +
          " line=" + Fixed(p.lineSpacing) + " " + NameOf(kUnitNames, p.lineSpacingUnit) + " before=" +
          Fixed(p.spaceBefore) + " " + NameOf(kUnitNames, p.spaceBeforeUnit) + " after=" + Fixed(p.spaceAfter) + " " +
          NameOf(kUnitNames, p.spaceAfterUnit) + "\n";
  // Leaving the line out tells the parser to inherit, which is right here only because the
  // inherited list is empty too.
  if (run.tabs.empty() && !previousHadTabs) return;
  *out += "  tabs";
  for (const TabEntry& tab : run.tabs) {
    *out += " " + Fixed(tab.tabPosition) + "," + NameOf(kTabNames, tab.tabType);
    // The fields of a tab are told apart by position, so a leader must be written whenever a
    // decimal character follows, even a blank one. A decimal tab at 72 with a comma (44) as its
    // decimal character prints as 72,decimal,none,44.
    if (tab.tabLeader != ' ' || tab.decimalChar != '.') *out += "," + NameOf(kLeaderNames, tab.tabLeader);
    if (tab.decimalChar != '.') *out += "," + std::to_string(tab.decimalChar);
  }
  *out += "\n";
}

// ---- parsing ---------------------------------------------------------------

struct Token {
  std::string key;    // before '=', or empty
  std::string value;  // the rest (unquoted, unescaped)
  // Tells a quoted text from a bare word with the same characters. Line refuses a quoted keyword,
  // while Run, a note mark and a face name require the quotes.
  bool quoted = false;
};

// Returns -1 for anything that is not a hex digit, which Tokenize tests before it combines two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into tokens; a quoted value may hold blanks.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* why) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Token token;
    // The word ends at the first blank, quote or equals sign. What stopped it decides whether it
    // was a key, a bare value or a mistake.
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != '=') ++i;
    std::string word = line.substr(start, i - start);
    // Only the first equals sign separates key and value: size=12.5 gives the key "size" and the
    // value "12.5". Later ones stay in an unquoted value, because the loop that reads it stops at
    // blanks alone.
    if (i < line.size() && line[i] == '=') {
      token.key = word;
      word.clear();
      ++i;
    }
    if (i < line.size() && line[i] == '"') {
      // A quote may open a token or directly follow the equals sign. After a key the word has been
      // cleared, so a word still present here means something like ab"c".
      if (!word.empty()) {
        *why = "a quote inside \"" + word + "\"";
        return false;
      }
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          token.value += c;
          continue;
        }
        // A backslash as the last character of the line has nothing to escape. Leaving the loop
        // with closed still false reports it as a text that does not end.
        if (i >= line.size()) break;
        const char e = line[i++];
        if (e == '"' || e == '\\') {
          token.value += e;
        } else if (e == 'x' && i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
          token.value += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
          i += 2;
        } else {
          *why = std::string("unknown escape \\") + e;
          return false;
        }
      }
      if (!closed) {
        *why = "a quoted text does not end";
        return false;
      }
      // Without this check "a"b would quietly become two tokens, and a forgotten backslash before
      // an inner quote would go unnoticed.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        *why = "text right after a closing quote";
        return false;
      }
    } else {
      // After a key the word is empty and the whole value is read here. For a bare word the first
      // loop already took it all, and nothing is added.
      start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      token.value = word + line.substr(start, i - start);
      // Catches a quote further inside an unquoted value, as in size=1"2, which the test on the
      // word cannot see.
      if (token.value.find('"') != std::string::npos) {
        *why = "a stray quote";
        return false;
      }
    }
    tokens->push_back(token);
  }
  return true;
}

bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t* value) {
  // An empty text must be refused here: strtoll would return 0 and leave end on the terminator,
  // which looks like success.
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would make a good number fail.
  errno = 0;
  // Base 0 accepts decimal, hex with 0x, and octal with a leading zero, so 010 reads as 8. Hex is
  // needed for the family and for the unnamed flag bits that the printer writes.
  const long long parsed = strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// A decimal as a 16.16 value.
bool ParseFixed(const std::string& text, int32_t* value) {
  if (text.empty() || text.size() > 24) return false;
  // strtod would also take exponents, hex floats, "inf" and "nan". Limiting the characters first
  // keeps the listing to plain decimals.
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return false;
  }
  char* end = nullptr;
  const double parsed = strtod(text.c_str(), &end);
  // A lone sign or point passes the character test, but strtod then consumes nothing and end still
  // points at it, so it fails here.
  if (*end != '\0' || !isfinite(parsed)) return false;
  // Rounds to the nearest step of 1/65536, so 12.5 becomes 819200. The range is checked while the
  // number is still a double, because casting one that does not fit is undefined: 32768 scales to
  // 2147483648, one above the largest int32_t.
  const double scaled = nearbyint(parsed * 65536.0);
  if (scaled < INT32_MIN || scaled > INT32_MAX) return false;
  *value = static_cast<int32_t>(scaled);
  return true;
}

// The counterpart of NameOf: tries the names first, then a number between low and high inclusive.
// Callers that store the result in a byte pass 0 to 255, so their casts lose nothing. On failure
// the value is not written.
template <size_t N>
bool ParseNamed(const Named (&names)[N], const std::string& text, int64_t low, int64_t high, int32_t* value) {
  for (const Named& n : names) {
    if (text == n.name) {
      *value = n.value;
      return true;
    }
  }
  int64_t number;
  if (!ParseInteger(text, low, high, &number)) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

// Gives at least one part, and keeps empty ones: "a,,b" has three parts and an empty text has one.
// The number parsers refuse empty parts, so a doubled or trailing comma is reported instead of
// skipped.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool ParseFlags(const std::string& text, int32_t* flags) {
  *flags = 0;
  // "none" must stand alone. In a list such as bold,none it is neither a flag name nor a number,
  // and the whole value fails.
  if (text == "none") return true;
  // The flags were set to zero first, so a flags setting replaces what the run inherited instead
  // of adding to it. Naming a flag twice does no harm, since the bits are combined with OR.
  for (const std::string& part : Split(text, ',')) {
    int32_t bit;
    if (!ParseNamed(kFlagNames, part, 0, INT32_MAX, &bit)) return false;
    *flags |= bit;
  }
  return true;
}

// Demands exactly count numbers and writes them as it goes, so the ones before a bad number are
// already stored when it returns false. The array must have room for count values.
bool ParseNumbers(const std::string& text, int count, int64_t low, int64_t high, int32_t* values) {
  const std::vector<std::string> parts = Split(text, ',');
  if (static_cast<int>(parts.size()) != count) return false;
  for (int i = 0; i < count; ++i) {
    int64_t value;
    if (!ParseInteger(parts[static_cast<size_t>(i)], low, high, &value)) return false;
    values[i] = static_cast<int32_t>(value);
  }
  return true;
}

// Applies one tokenized line at a time to the listing. Order matters: a run joins the last story,
// and paragraph and tabs lines alter the last run. Settings go straight into the listing, so after
// a failure the earlier lines remain in it.
class Parser {
 public:
  explicit Parser(DocumentListing* listing) : listing_(listing) {}

  // Needs at least one token, because the first is read before anything is checked.
  // ParseDocumentListing tests for that before calling.
  bool Line(const std::vector<Token>& tokens, std::string* why) {
    const std::string& keyword = tokens[0].value;
    if (!tokens[0].key.empty() || tokens[0].quoted) return Fail(why, "a line starts with its keyword");
    if (keyword == "page") return Page(tokens, why);
    if (keyword == "settings") return Settings(tokens, why);
    if (keyword == "geometry") return Geometry(tokens, why);
    if (keyword == "story") return Story(tokens, why);
    if (keyword == "run") return Run(tokens, why);
    if (keyword == "paragraph") return Paragraph(tokens, why);
    if (keyword == "tabs") return Tabs(tokens, why);
    return Fail(why, "unknown keyword \"" + keyword + "\"");
  }

 private:
  // Returns false so that a caller can store the reason and leave in one statement.
  static bool Fail(std::string* why, const std::string& text) {
    *why = text;
    return false;
  }

  bool Page(const std::vector<Token>& tokens, std::string* why) {
    for (size_t i = 1; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      int64_t number;
      if (t.key == "margins") {
        const std::vector<std::string> parts = Split(t.value, ',');
        // The order is top, bottom, left, right, the same in which FormatListingPage prints them.
        int32_t* fields[] = {&listing_->marginTop, &listing_->marginBottom, &listing_->marginLeft,
                             &listing_->marginRight};
        if (parts.size() != 4) return Fail(why, "margins take four measures");
        for (size_t k = 0; k < 4; ++k) {
          if (!ParseFixed(parts[k], fields[k])) return Fail(why, "bad margin \"" + parts[k] + "\"");
        }
      } else if (t.key == "gap") {
        if (!ParseFixed(t.value, &listing_->columnGap)) return Fail(why, "bad column gap");
      } else if (t.key == "columns") {
        if (!ParseInteger(t.value, 0, 32767, &number)) return Fail(why, "bad column count");
        listing_->columnCount = static_cast<int32_t>(number);
      } else if (t.key == "first-page") {
        // The range is that of int16_t, so the cast below keeps the value. The same holds for the
        // first note number.
        if (!ParseInteger(t.value, -32768, 32767, &number)) return Fail(why, "bad first page number");
        listing_->firstPageNumber = static_cast<int16_t>(number);
      } else if (t.key == "first-note") {
        if (!ParseInteger(t.value, -32768, 32767, &number)) return Fail(why, "bad first note number");
        listing_->firstNoteNumber = static_cast<int16_t>(number);
      } else {
        return Fail(why, "unknown page setting \"" + t.key + t.value + "\"");
      }
    }
    return true;
  }

  bool Settings(const std::vector<Token>& tokens, std::string* why) {
    // The eight numbers form one token joined by commas. A blank between them would make more
    // tokens and fail the size test.
    if (tokens.size() != 2 || !ParseNumbers(tokens[1].value, 8, INT32_MIN, INT32_MAX, listing_->docSettings)) {
      return Fail(why, "settings take eight numbers");
    }
    return true;
  }

  bool Geometry(const std::vector<Token>& tokens, std::string* why) {
    // "none" counts only as the sole word on the line. It clears the flag and leaves the other
    // geometry fields as they are.
    if (tokens.size() == 2 && tokens[1].key.empty() && tokens[1].value == "none") {
      listing_->geometryValid = false;
      return true;
    }
    listing_->geometryValid = true;
    for (size_t i = 1; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.key == "resolution") {
        int32_t values[2];
        if (!ParseNumbers(t.value, 2, -32768, 32767, values)) return Fail(why, "bad resolution");
        // Vertical comes first, then horizontal, as FormatListingPage writes them.
        listing_->resolutionV = static_cast<int16_t>(values[0]);
        listing_->resolutionH = static_cast<int16_t>(values[1]);
      } else if (t.key == "page") {
        if (!ParseNumbers(t.value, 4, INT32_MIN, INT32_MAX, listing_->pageRect)) return Fail(why, "bad page");
      } else if (t.key == "paper") {
        if (!ParseNumbers(t.value, 4, INT32_MIN, INT32_MAX, listing_->paperRect)) return Fail(why, "bad paper");
      } else {
        return Fail(why, "unknown geometry \"" + t.key + t.value + "\"");
      }
    }
    return true;
  }

  bool Story(const std::vector<Token>& tokens, std::string* why) {
    if (tokens.size() < 2) return Fail(why, "a story names its kind");
    ListingStory story;
    const std::string& kind = tokens[1].value;
    int64_t number = 0;
    if (kind == "main" && tokens.size() == 2) {
      story.storyKind = DOC_STORY_MAIN;
    } else if ((kind == "header" || kind == "footer") && tokens.size() == 3) {
      const bool header = kind == "header";
      // The number is the story kind itself, not a count within headers or footers, so the two
      // ranges must not overlap: KindOf has only this number to tell them apart after parsing.
      if (!ParseInteger(tokens[2].value, header ? 1 : 4, header ? 3 : 6, &number)) {
        return Fail(why, header ? "a header's kind is 1 to 3" : "a footer's kind is 4 to 6");
      }
      story.storyKind = static_cast<int16_t>(number);
    } else if (kind == "note" && tokens.size() <= 3) {
      story.storyKind = DOC_STORY_NOTE;
      if (tokens.size() == 3) {
        if (tokens[2].key != "mark" || !tokens[2].quoted) return Fail(why, "a note takes mark=\"...\"");
        // RecordRun reads a mark from behind a single length byte, and 255 is the most such a byte
        // can state.
        if (tokens[2].value.size() > 255) return Fail(why, "a note mark holds at most 255 characters");
        story.noteMark = tokens[2].value;
      }
    } else {
      return Fail(why, "a story is main, header <1-3>, footer <4-6> or note [mark=\"...\"]");
    }
    // The story starts without runs. Following run lines find it as the last element until another
    // story line arrives.
    listing_->stories.push_back(story);
    return true;
  }

  // Looks only in the current story, so a paragraph or tabs line directly after a story line fails
  // even if earlier stories have runs. The pointer reaches into the vector and holds until the
  // next run or story is added.
  ListingRun* LastRun(std::string* why) {
    if (listing_->stories.empty() || listing_->stories.back().runs.empty()) {
      Fail(why, "no run before this line");
      return nullptr;
    }
    return &listing_->stories.back().runs.back();
  }

  bool Run(const std::vector<Token>& tokens, std::string* why) {
    if (listing_->stories.empty()) return Fail(why, "a run before any story");
    if (tokens.size() < 2 || !tokens[1].quoted || !tokens[1].key.empty()) return Fail(why, "a run starts with its quoted text");
    ListingStory& story = listing_->stories.back();
    // A run keeps the formats of the one before it unless it says otherwise.
    ListingRun run = story.runs.empty() ? previous_ : story.runs.back();
    // The text is the one thing a run does not inherit. Paragraph and tabs came along with the
    // copy and stay unless lines of their own follow.
    run.text = tokens[1].value;
    for (size_t i = 2; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      int32_t value;
      if (t.key == "size") {
        int32_t fixed;
        // The limit keeps the quarter points within int16_t: 8191 * 4 is 32764.
        if (!ParseFixed(t.value, &fixed) || fixed < 0 || fixed > (8191 << 16)) return Fail(why, "bad size");
        // Adding 32768, half of 65536, before the shift rounds to the nearest quarter point. 12.2
        // is 799539 in 16.16; times 4 plus 32768 gives 3230924, and the shift leaves 49, which is
        // 12.25 points.
        run.quarterPoints = static_cast<int16_t>((static_cast<int64_t>(fixed) * 4 + 32768) >> 16);
      } else if (t.key == "face") {
        // A \x00 escape can put a zero byte into the text, and RecordRun treats a zero byte as the
        // end of a face name, so one inside a name is refused.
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
        return Fail(why, "unknown run setting \"" + t.key + t.value + "\"");
      }
    }
    story.runs.push_back(run);
    // Remembered apart from the story, so that the first run of the next story can inherit from
    // it.
    previous_ = run;
    return true;
  }

  // <key>=<value> <unit>: a measure and the unit that follows it.
  static bool Measure(const std::vector<Token>& tokens, size_t* i, int32_t* value, int32_t* unit) {
    // The unit is a token of its own without a key. In before=6 points, the value 6 is read from
    // this token and "points" from the next, whose existence is checked first.
    if (!ParseFixed(tokens[*i].value, value) || *i + 1 >= tokens.size() || !tokens[*i + 1].key.empty()) return false;
    // Moves the caller's index onto the unit, so its loop goes on behind it. Otherwise "points"
    // would be taken for an unknown setting.
    ++*i;
    return ParseNamed(kUnitNames, tokens[*i].value, INT32_MIN, INT32_MAX, unit);
  }

  bool Paragraph(const std::vector<Token>& tokens, std::string* why) {
    ListingRun* run = LastRun(why);
    if (run == nullptr) return false;
    // The record is packed: its fields are filled through aligned copies.
    int32_t v[9];
    // Starting from the run's present record keeps every setting the line leaves out. Indexes 0 to
    // 2 are the indents, 3 to 5 the line spacing and the space before and after, and 6 to 8 the
    // units of those three.
    memcpy(v, &run->paragraph, sizeof v);
    for (size_t i = 1; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.key == "indents") {
        const std::vector<std::string> parts = Split(t.value, ',');
        if (parts.size() != 3 || !ParseFixed(parts[0], &v[0]) || !ParseFixed(parts[1], &v[1]) ||
            !ParseFixed(parts[2], &v[2])) {
          return Fail(why, "indents take three measures");
        }
      } else if (t.key == "line") {
        if (!Measure(tokens, &i, &v[3], &v[6])) return Fail(why, "bad line spacing");
      } else if (t.key == "before") {
        if (!Measure(tokens, &i, &v[4], &v[7])) return Fail(why, "bad space before");
      } else if (t.key == "after") {
        if (!Measure(tokens, &i, &v[5], &v[8])) return Fail(why, "bad space after");
      } else {
        return Fail(why, "unknown paragraph setting \"" + t.key + t.value + "\"");
      }
    }
    // The copy back relies on the record being exactly nine 32-bit values. A field added to it
    // stops the build here until the array is adapted.
    static_assert(sizeof v == sizeof(ParagraphRecord));
    memcpy(&run->paragraph, v, sizeof v);
    // The copy Run stored dates from before this line. Without the refresh, the first run of the
    // next story would inherit the old paragraph.
    previous_ = *run;
    return true;
  }

  bool Tabs(const std::vector<Token>& tokens, std::string* why) {
    ListingRun* run = LastRun(why);
    if (run == nullptr) return false;
    // The line replaces the inherited list instead of adding to it, so a bare "tabs" leaves the
    // run without any.
    run->tabs.clear();
    if (tokens.size() - 1 > static_cast<size_t>(kDocTabCount)) return Fail(why, "at most 20 tabs");
    for (size_t i = 1; i < tokens.size(); ++i) {
      const std::vector<std::string> parts = Split(tokens[i].value, ',');
      // These defaults match what FormatRun leaves out: a blank leader and a point as the decimal
      // character.
      TabEntry tab{DOC_TAB_LEFT, ' ', 0, '.', 0};
      int32_t value, position;
      // The raw position -1 marks the end of a tab array, as RecordRun reads it, so no tab may
      // have it. That is -1/65536, written as -0.00002; a position of "-1" becomes -65536 and is
      // accepted.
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
    previous_ = *run;
    return true;
  }

  DocumentListing* listing_;
  // The latest run including its paragraph and tabs lines. It outlives story lines, which is how
  // formats pass from one story to the next.
  ListingRun previous_;
};

}  // namespace

std::string FormatListingPage(const DocumentListing& listing) {
  std::string out = "page margins=" + Fixed(listing.marginTop) + "," + Fixed(listing.marginBottom) + "," +
                    Fixed(listing.marginLeft) + "," + Fixed(listing.marginRight) + " gap=" + Fixed(listing.columnGap) +
                    " columns=" + std::to_string(listing.columnCount) +
                    " first-page=" + std::to_string(listing.firstPageNumber) +
                    " first-note=" + std::to_string(listing.firstNoteNumber) + "\n";
  out += "settings";
  // A blank before the first number and commas between the rest make the list a single token, as
  // Settings expects.
  for (int i = 0; i < 8; ++i) out += (i == 0 ? " " : ",") + std::to_string(listing.docSettings[i]);
  out += "\n";
  if (listing.geometryValid) {
    out += "geometry resolution=" + std::to_string(listing.resolutionV) + "," + std::to_string(listing.resolutionH) +
           " page=" + FourNumbers(listing.pageRect) + " paper=" + FourNumbers(listing.paperRect) + "\n";
  } else {
    out += "geometry none\n";
  }
  return out;
}

void FormatListingStoryLine(const ListingStory& story, std::string* out) {
  switch (KindOf(story)) {
    case LISTING_MAIN: *out += "story main\n"; break;
    case LISTING_HEADER: *out += "story header " + std::to_string(story.storyKind) + "\n"; break;
    case LISTING_FOOTER: *out += "story footer " + std::to_string(story.storyKind) + "\n"; break;
    // The mark is quoted because it can hold blanks or control bytes, and an empty one still
    // prints as mark="", which Story accepts.
    case LISTING_NOTE: *out += "story note mark=" + Quoted(story.noteMark) + "\n"; break;
  }
}

// Lets a caller print run by run. The caller must then track whether the run printed before had
// tabs, as FormatDocumentListing does below.
void FormatListingRun(const ListingRun& run, bool previousHadTabs, std::string* out) {
  FormatRun(run, previousHadTabs, out);
}

std::string FormatDocumentListing(const DocumentListing& listing) {
  std::string out = FormatListingPage(listing);
  // Set once and not reset for each story, because the parser carries tabs across stories as well.
  // A reset would drop the empty tabs line where a story's first run has none but the last run
  // before it did.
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

// Resets the listing and then feeds it line by line, stopping at the first bad one. On failure the
// listing holds what was read so far; on success the error text is not touched.
bool ParseDocumentListing(const std::string& text, DocumentListing* listing, std::string* error) {
  *listing = DocumentListing();
  Parser parser(listing);
  size_t start = 0;
  int lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // For a last line without a line feed this lands one past the end of the text, which ends the
    // loop.
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the person's text.
    ++lineNumber;
    const size_t first = line.find_first_not_of(" \t\r");
    // A # starts a comment only as the first character after blanks. Further along a line it is
    // ordinary text.
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<Token> tokens;
    std::string why;
    if (!Tokenize(line, &tokens, &why) || (!tokens.empty() && !parser.Line(tokens, &why))) {
      *error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    }
  }
  return true;
}
