// The host's date and time codes (21 to 26) written as Word fields: the
// field's instruction with its picture, and its result at export time.
#pragma once

#include <stdint.h>
#include <time.h>

#include "documents/word6/properties/date_pictures.h"

// The field for a host code; null when the code is no date or time.
const DatePicture* DatePictureOf(uint8_t hostCode);

// Room for any of the fields' characters.
inline constexpr int kFieldTextRoom = 160;

// The field's characters: 19, the instruction between blanks, 20, the
// result for `when` as the picture shows it (English names), 21. Returns
// their number; *separator receives the offset of 20 (21 is the last).
int FieldText(const DatePicture& picture, const struct tm& when, uint8_t (&out)[kFieldTextRoom], int* separator);
