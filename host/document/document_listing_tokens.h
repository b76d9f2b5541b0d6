// The document listing's lines in pieces: a line split into its tokens, and
// the values a token holds (integers, 16.16 measures, names, lists). Each
// reader checks the whole text and its range, so a hand-written listing
// fails on the token that is wrong.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/document/document_listing_names.h"

namespace doclisting {

struct Token {
  std::string key;    // before '=', or empty
  std::string value;  // the rest (unquoted, unescaped)
  bool quoted = false;
};

// Splits a line into `tokens` (in place of what they held); a quoted value
// may hold blanks. false with the reason in `why` when the line does not
// split.
bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* why);

bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t* value);

// A decimal as a 16.16 value.
bool ParseFixed(const std::string& text, int32_t* value);

// One of `names`, or a number in low..high.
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

std::vector<std::string> Split(const std::string& text, char separator);

// "none" or flag names and numbers separated by commas.
bool ParseFlags(const std::string& text, int32_t* flags);

// Exactly `count` integers in low..high separated by commas.
bool ParseNumbers(const std::string& text, int count, int64_t low, int64_t high, int32_t* values);

}  // namespace doclisting
