// The fields the writer writes for the host's date and time codes, and the
// reader takes back as those codes: Word 6 stores a date or time as a
// field (begin 19, instruction, separator 20, result, end 21), which every
// reader shows. Each picture is the one Word shows for the special
// character the host's code stood for (short date, abbreviated month,
// long date, day of the week, hours and minutes).
#pragma once

#include <stdint.h>

struct DatePicture {
  uint8_t hostCode;
  uint8_t fieldType;  // Word's field type: 31 DATE, 32 TIME
  const char* instruction;  // without the blanks around it
};

inline constexpr DatePicture kDatePictures[] = {
    {21, 31, "DATE \\@ \"M/d/yy\""},
    {22, 31, "DATE \\@ \"MMM\""},  // and 24, which shows the same
    {23, 31, "DATE \\@ \"dddd, MMMM d, yyyy\""},
    {25, 31, "DATE \\@ \"dddd\""},
    {26, 32, "TIME \\@ \"h:mm\""},
};
