// Texts compared word by word: independent readers break lines, paragraphs
// and tabs their own ways, so a text is reduced to its words.
#pragma once

#include <string>

namespace testsupport {

// The words of a text (runs of anything but blanks, tabs, carriage returns
// and newlines), separated by single blanks.
std::string Words(const std::string& text);

}  // namespace testsupport
