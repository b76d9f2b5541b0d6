/*
 * Cuts one line of a listing into key and value tokens, and turns the text of a value into
 * integers, 16.16 measures, flags or lists. Tokenize comes first and removes quotes and escapes,
 * so the value readers see plain text. The list readers cut their text with Split and hand each
 * part to a single-value reader, so one bad part fails the whole list. A value out of range is
 * refused, not clamped.
 */
#include "host/document/document_listing_tokens.h"

#include <errno.h>
#include <math.h>
#include <stdlib.h>

namespace doclisting {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decimal of at most 12 whole and 6 decimal digits, the form every
// printed listing has, as the nearest 16.16 value, in integers: the same
// value the general reading gives, as no such decimal lies within its
// rounding of a tie. false for any other form, the general reading's.
bool ShortDecimalToFixed(const std::string& text, int32_t* value) {
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') ++i;
  int64_t whole = 0, fraction = 0, scale = 1;
  int wholeDigits = 0, fractionDigits = 0;
  // Longer runs of digits are left to the general reading before they can
  // overflow the sums.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++wholeDigits) {
    // With at most 12 digits `whole` stays below 10^12, and times 65536 that is about 6.6 * 10^16,
    // well inside 64 bits.
    if (wholeDigits == 12) return false;
    whole = whole * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fractionDigits) {
      if (fractionDigits == 6) return false;
      fraction = fraction * 10 + (text[i] - '0');
      scale *= 10;
    }
  }
  // The whole text must be used up and hold at least one digit: ".5" and "5." pass, "." and "-" do
  // not.
  if (i != text.size() || wholeDigits + fractionDigits == 0) return false;
  // Adding half the divisor rounds the fraction to the nearest step. For "12.5", fraction is 5 and
  // scale 10: (655360 + 10) / 20 is 32768, and with 12 * 65536 the result is 819200. The sign is
  // put on afterwards, so negative values round as their positive twins do.
  const int64_t magnitude = whole * 65536 + (fraction * 65536 * 2 + scale) / (2 * scale);
  const int64_t fixed = negative ? -magnitude : magnitude;
  if (fixed < INT32_MIN || fixed > INT32_MAX) return false;
  *value = static_cast<int32_t>(fixed);
  return true;
}

}  // namespace

// Use `tokens` only after true. On false it is not cut to size and may still hold tokens of an
// earlier line behind the new ones.
bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* why) {
  // The tokens of earlier lines are filled again: their strings keep their
  // room, as a listing's lines are many and alike.
  size_t count = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    if (count == tokens->size()) tokens->emplace_back();
    Token& token = (*tokens)[count++];
    // A reused token still holds an earlier line's content, so all three fields are reset before
    // any is filled.
    token.key.clear();
    token.value.clear();
    token.quoted = false;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != '=') ++i;
    std::string_view word = line.substr(start, i - start);
    // Only the first '=' splits: a=b=c has the key "a" and the value "b=c". The word is emptied so
    // that a quote right after '=' opens a quoted value.
    if (i < line.size() && line[i] == '=') {
      token.key = word;
      word = {};
      ++i;
    }
    if (i < line.size() && line[i] == '"') {
      if (!word.empty()) {
        *why = "a quote inside \"" + std::string(word) + "\"";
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
        // A backslash as the last character leaves `closed` false, so it is reported as a text
        // that does not end.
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
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        *why = "text right after a closing quote";
        return false;
      }
    } else {
      // After '=' this reads the value. After a bare word the scan above has already stopped at a
      // blank or the end, and nothing is added.
      start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      token.value = word;
      token.value.append(line.substr(start, i - start));
      if (token.value.find('"') != std::string::npos) {
        *why = "a stray quote";
        return false;
      }
    }
  }
  // Drops what a longer earlier line left behind. A blank line gives no tokens and true.
  tokens->resize(count);
  return true;
}

bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 takes the 0x form the printer uses for families and spare flags, but also reads a
  // leading 0 as octal: "010" is 8. Overflow shows only in errno, hence the reset before the call.
  const long long parsed = strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

bool ParseFixed(const std::string& text, int32_t* value) {
  if (text.empty() || text.size() > 24) return false;
  for (char c : text) {
    // Keeps out forms strtod would accept, such as "1e5", "inf" and "nan".
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return false;
  }
  if (ShortDecimalToFixed(text, value)) return true;
  char* end = nullptr;
  const double parsed = strtod(text.c_str(), &end);
  if (*end != '\0' || !isfinite(parsed)) return false;
  const double scaled = nearbyint(parsed * 65536.0);
  // Compared while still a double, as converting a value outside the 32-bit range is undefined.
  if (scaled < INT32_MIN || scaled > INT32_MAX) return false;
  *value = static_cast<int32_t>(scaled);
  return true;
}

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one. A doubled or
// trailing comma therefore fails in the number readers.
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

// "none" counts only as the whole text. On false `flags` may already hold the bits of the parts
// before the bad one.
bool ParseFlags(const std::string& text, int32_t* flags) {
  *flags = 0;
  if (text == "none") return true;
  for (const std::string& part : Split(text, ',')) {
    int32_t bit;
    if (!ParseNamed(kFlagNames, part, 0, INT32_MAX, &bit)) return false;
    *flags |= bit;
  }
  return true;
}

bool ParseNumbers(const std::string& text, int count, int64_t low, int64_t high, int32_t* values) {
  const std::vector<std::string> parts = Split(text, ',');
  if (static_cast<int>(parts.size()) != count) return false;
  for (int i = 0; i < count; ++i) {
    int64_t value;
    if (!ParseInteger(parts[static_cast<size_t>(i)], low, high, &value)) return false;
    // The cast does not check, so `low` and `high` must themselves lie within 32 bits. On false
    // the earlier entries of `values` may already be written.
    values[i] = static_cast<int32_t>(value);
  }
  return true;
}

}  // namespace doclisting
