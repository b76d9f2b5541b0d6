// Text as the document readers (antiword, wvWare, LibreOffice) give it back,
// brought to a form two readers' outputs can be compared in.
#pragma once

#include <string>

namespace testsupport {

// The words of a text (testsupport::Words), markup (<...>) counting as a
// blank.
std::string WordsOf(const std::string& text);

// A whole file as text ("" when it cannot be read), and a file written
// from text (false when it cannot be).
std::string ReadTextFile(const std::string& path);
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace testsupport
