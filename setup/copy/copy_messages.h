// The copy's message boxes: a text of installres with its "%s" filled in
// (bounded, however long the paths), the caption as title, the focus
// window as owner.
#pragma once

#include <string>

#include "kernel/kernel.h"

namespace setup {

// The box's second button is its default (Retry, No).
constexpr UINT MB_DEFBUTTON2 = 0x00000100u;

// installres strings of the copy.
constexpr unsigned IDS_INSERT_DISK = 1053;
constexpr unsigned IDS_SOURCE_MISSING = 1054;
constexpr unsigned IDS_CANNOT_APPEND = 1055;
constexpr unsigned IDS_REQUIRED_MISSING = 1056;
constexpr unsigned IDS_APPEND_MISSING = 1057;
constexpr unsigned IDS_CANNOT_OPEN_SOURCE = 1058;
constexpr unsigned IDS_CANNOT_OPEN_DEST = 1059;
constexpr unsigned IDS_CANNOT_EXPAND = 1060;
constexpr unsigned IDS_CONFIRM_EXIT = 1062;

// The text with each "%s" replaced by the next argument ("%%" gives "%").
std::string FormatText(const char* format, const char* first, const char* second);
// Shows the box; its answer.
int CopyMessage(unsigned stringId, UINT type, const char* first = nullptr, const char* second = nullptr);

// Why a copy failed, for the summary: damaged compressed data (an LZ read
// error) or the destination's write (`writeError`, an errno) on the drive
// of `dest`.
std::string CopyFailureReason(int lzError, int writeError, const std::string& dest);

// What the user chose at a failure: Abort, Retry or Ignore. A vital file's
// failure shows its text with OK only and always aborts.
enum class FailureChoice { Abort, Retry, Ignore };
FailureChoice AskAboutFailure(unsigned stringId, bool vital, const char* first, const char* second = nullptr);

}  // namespace setup
