// The names the document listing gives to flags, colours, alignments, tab
// types, leaders and units; the printer writes them and the parser reads
// them back, so both take them from here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "hostif/document_blocks.h"

namespace doclisting {

struct Named {
  int32_t value;
  const char* name;
};

inline constexpr Named kFlagNames[] = {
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
inline constexpr Named kColorNames[] = {
    {DOC_COLOR_WHITE, "white"}, {DOC_COLOR_BLACK, "black"},     {DOC_COLOR_RED, "red"},
    {DOC_COLOR_GREEN, "green"}, {DOC_COLOR_BLUE, "blue"},       {DOC_COLOR_CYAN, "cyan"},
    {DOC_COLOR_MAGENTA, "magenta"}, {DOC_COLOR_YELLOW, "yellow"},
};
inline constexpr Named kAlignNames[] = {
    {DOC_ALIGN_LEFT, "left"}, {DOC_ALIGN_CENTER, "center"}, {DOC_ALIGN_RIGHT, "right"}, {DOC_ALIGN_JUSTIFY, "justify"}};
inline constexpr Named kTabNames[] = {
    {DOC_TAB_LEFT, "left"}, {DOC_TAB_CENTER, "center"}, {DOC_TAB_RIGHT, "right"}, {DOC_TAB_DECIMAL, "decimal"}};
inline constexpr Named kLeaderNames[] = {{' ', "none"}, {'.', "dots"}, {'-', "hyphens"}, {'_', "line"}};
inline constexpr Named kUnitNames[] = {{DOC_UNIT_POINTS, "points"}, {DOC_UNIT_LINES, "lines"}};

// A value's name, or the number where the value has none.
template <size_t N>
std::string NameOf(const Named (&names)[N], int32_t value) {
  for (const Named& n : names) {
    if (n.value == value) return n.name;
  }
  return std::to_string(value);
}

}  // namespace doclisting
