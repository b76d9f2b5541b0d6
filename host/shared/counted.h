// A count with its noun in the number it takes: "1 story", "2 stories".
#pragma once

#include <string>

inline std::string Counted(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
