// What the host can tell about a text file before texttrans reads it: the
// translator takes bytes as they are, so a UTF-16 file, a NUL byte inside
// the text or Unix line ends give a table other than the one the file
// shows, and filterhost says so.
#pragma once

#include <stdint.h>

struct TableTextScan {
  bool readable = false;
  bool utf16 = false;         // starts with a UTF-16 byte-order mark
  long long size = 0;
  long long firstNul = -1;    // offset of the first NUL byte; -1: none
  bool carriageReturns = false;
  bool lineFeeds = false;
};

// Reads the file through once, a piece at a time.
TableTextScan ScanTableText(const char* path);
