// The caption of every message the Word 6 translator shows, reading or
// writing.
#pragma once

inline constexpr char kWord6Caption[] = "Word for Windows Translator";
