// The engine's view of SETUP.INF: the lines of a section and the fields of
// a line.
#pragma once

#include <string>
#include <vector>

namespace nx {

// The lines of `section` (named without regard to case), trimmed, without
// blank and comment (';') lines; none when there is no such section.
std::vector<std::string> SectionLines(const std::string& text, const std::string& section);

// Field `number` (from 1) of a comma-separated line: a comma inside double
// quotes does not end a field; the quotes stay. "" when there is none.
std::string LineField(const std::string& line, int number);

// Names into a NUL-separated list ending in an empty name, cut to `size`
// bytes (still ending in two NULs); returns the bytes before the last NUL.
int CopyNameList(const std::vector<std::string>& names, char* buffer, int size);

}  // namespace nx
