// A document read by this reader and by libwpd's wpd2text, story by story:
// wpd2text prints the headers and footers where their pages begin and each
// note after the paragraph that references it ("[n] text"); this reader
// gives each as a story of its own. Both sides are reduced to their words,
// boundaries kept.
#pragma once

#include <string>
#include <vector>

namespace wp51test {

struct LibwpdStories {
  bool read = false;              // both readers read the file
  std::string ours;               // main text words
  std::string libwpd;             // wpd2text's, its headers, footers and notes taken out
  std::vector<std::string> ourNotes, libwpdNotes;
  std::vector<std::string> missingStories;  // our header and footer texts wpd2text does not show
  int libwpdOnlyCharacters = 0;   // characters wpd2text shows that Windows-1252 lacks
  int leftOutCounted = 0;         // what the translator's closing message counted (0: no message)
};

// A text's lines, as wpd2text prints each paragraph on its own line.
std::vector<std::string> Lines(const std::string& text);

// wpd2text's text with the characters Windows-1252 lacks taken out (and
// counted in `dropped`). Two characters are read as this reader reads them
// by design: the hard space as a blank, and the soft hyphen, shown only
// where a line breaks, as nothing.
std::string Windows1252Part(const std::string& utf8, int* dropped);

// `boxTexts`: text-box contents, which wpd2text does not show; they are
// taken out of our main text.
LibwpdStories ReadStoriesBothWays(const std::string& path, const std::vector<std::string>& boxTexts = {});

}  // namespace wp51test
