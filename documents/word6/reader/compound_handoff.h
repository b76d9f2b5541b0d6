// The file the compound-document helper leaves in the current directory.
#pragma once

inline constexpr char kExtractedFileName[] = "__xls.$$$";

// True when `path` is a regular file itself, not a link to one.
bool IsRegularFileNoFollow(const char* path);
