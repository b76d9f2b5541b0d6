// The PATH line of a batch file such as AUTOEXEC.BAT.
#pragma once

#include <string>

namespace setupkit {

// The text with `directory` first on its PATH line ("PATH=...", "PATH ..."
// or "SET PATH=..."): an entry naming the same directory (any case, with
// or without a trailing backslash) moves to the front; a text without a
// PATH line gets "PATH=<directory>" at its end.
std::string PrependToPathLine(const std::string& text, const std::string& directory);

}  // namespace setupkit
