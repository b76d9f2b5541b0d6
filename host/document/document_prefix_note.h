// Why a file that a document translator refused may not be what its name
// says: a file that starts as the WordPerfect family's files do (FF "WPC")
// names its product, type, version and password in the bytes after that.
#pragma once

#include <stdint.h>

#include <string>

// " (it ...)" naming what a WordPerfect prefix at the file's start says (a
// password, a WordPerfect 6 document, another WordPerfect file type, a
// version nothing names); for a translator that reads WordPerfect files
// (`readsWordPerfect`), a file without the prefix is said to have none. ""
// for any other file.
std::string WordPerfectPrefixNote(const char* path, bool readsWordPerfect);

// The same for the file's first 16 bytes.
std::string WordPerfectPrefixNote(const uint8_t* prefix, size_t length, bool readsWordPerfect);
