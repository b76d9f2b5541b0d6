/*
 * Builds the characters of a Word date field from a host code and a time. DatePictureOf finds the
 * picture for the code, and FieldText joins its instruction with the text that Result formats.
 */
#include "documents/word6/writer/date_fields.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The double remainder keeps the index within the table even for a negative month: -1 gives (-1 +
// 12) % 12 = 11, December.
const char* MonthOf(const struct tm& when) { return kMonths[(when.tm_mon % 12 + 12) % 12]; }
const char* DayOf(const struct tm& when) { return kDays[(when.tm_wday % 7 + 7) % 7]; }

// The result as the picture shows it.
void Result(uint8_t hostCode, const struct tm& when, char* out, size_t room) {
  const int year = when.tm_year + 1900;
  switch (hostCode) {
    case 21: snprintf(out, room, "%d/%d/%02d", when.tm_mon + 1, when.tm_mday, year % 100); break;
    case 22: snprintf(out, room, "%.3s", MonthOf(when)); break;
    case 23: snprintf(out, room, "%s, %s %d, %d", DayOf(when), MonthOf(when), when.tm_mday, year); break;
    case 25: snprintf(out, room, "%s", DayOf(when)); break;
    // Hours 0 and 12 both show as 12, so 0:05 gives "12:05" and 13:05 gives "1:05".
    default: snprintf(out, room, "%d:%02d", when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12, when.tm_min); break;
  }
}

}  // namespace

const DatePicture* DatePictureOf(uint8_t hostCode) {
  // Code 24 shares the entry of 22, so Result gets 22 for both.
  if (hostCode == 24) hostCode = 22;
  for (const DatePicture& picture : kDatePictures) {
    if (picture.hostCode == hostCode) return &picture;
  }
  return nullptr;
}

int FieldText(const DatePicture& picture, const struct tm& when, uint8_t (&out)[kFieldTextRoom], int* separator) {
  char result[64];
  Result(picture.hostCode, when, result, sizeof result);
  char text[kFieldTextRoom];
  const int length = snprintf(text, sizeof text, "\x13 %s \x14%s\x15", picture.instruction, result);
  // The terminating NUL is left behind; only the returned length tells where the field ends.
  memcpy(out, text, static_cast<size_t>(length));
  *separator = static_cast<int>(strchr(text, 0x14) - text);
  return length;
}
