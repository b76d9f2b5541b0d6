// Names as the distribution stores them, and quotes taken out of fields.
#include <string>

#include "filelist/file_list.h"

namespace setup {

std::string MakeCompressedName(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos) return name + "._";
  size_t extension = name.size() - dot - 1;
  if (extension < 3) return name + "_";  // also a name ending in the dot
  std::string compressed = name;
  compressed.back() = '_';
  return compressed;
}

void StripQuotes(char* field) {
  char* out = field;
  for (const char* in = field; *in != '\0'; ++in)
    if (*in != '"') *out++ = *in;
  *out = '\0';
}

}  // namespace setup
