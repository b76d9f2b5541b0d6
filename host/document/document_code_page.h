// The text of an import printed in UTF-8. The host receives a document's
// characters as bytes in the document's own code page (Windows-1252 for
// Western documents, Windows-1251 for Cyrillic ones, ...); the person
// running filterhost names that code page, by its iconv name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The code page taken when none is named.
inline constexpr char kDefaultCodePage[] = "WINDOWS-1252";

// Converts `bytes` from `codePage` to UTF-8 into `utf8`. A byte the code
// page leaves undefined keeps its own code point, so that no byte is lost.
// False, with the reason in `error`, when iconv does not know the code page.
bool CodePageToUtf8(std::string_view bytes, const char* codePage, std::string* utf8, std::string* error);

// Takes "--code-page=<name>" or "--code-page <name>" out of the command
// line: the other arguments go to `rest` in order, the name to `codePage`
// (left as it was when the option is not given). False, with `error` set,
// when the option is given twice or without a name.
bool TakeCodePageOption(int argc, char** argv, std::vector<char*>* rest, const char** codePage, std::string* error);
