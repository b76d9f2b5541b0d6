// The records of the setup's file and media lists.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace setup {

// Overwrite modes of a file line (field 9).
constexpr int32_t OVERWRITE_ALWAYS = 0;
constexpr int32_t OVERWRITE_NEVER = 1;
constexpr int32_t OVERWRITE_OLDER = 2;
constexpr int32_t OVERWRITE_UNPROTECTED = 3;

// One file to install; text fields end in NUL and are cut to their width.
struct FileRecord {
  int32_t diskNumber;  // its low 16 bits, unsigned, are the sort key
  char diskText[10];   // field 1; matched to the media records case-blind
  char section[50];    // the component
  char fileName[20];   // the key in the section, upper-cased
  char sourceDir[128];
  char destDir[128];
  char sourceName[20];  // field 2: the name before compression
  char appendTo[20];    // field 3
  char fileDate[20];    // field 6: "YYYY-MM-DD" or empty
  int32_t overwriteMode;
  int32_t readOnly;
  char renameTo[20];  // field 12
  int32_t shared;
  int32_t size;  // field 16: installed bytes
  int32_t vital;
  // What the disk-space check charges a file with renameTo: its own size and
  // that of every file appended to it.
  int32_t chargedBytes;
};

struct MediaRecord {
  int32_t diskNumber;
  char diskText[10];
  char label[30];    // shown in the disk prompt and as the status title
  char tagFile[20];  // present when the disk is in the drive
  char subDir[32];   // the disk's folder when the source is not A: or B:
};

// The sort reads the disk number's low 16 bits at offset 0; the records are
// the 32-bit program's own.
static_assert(offsetof(FileRecord, diskNumber) == 0);
static_assert(offsetof(FileRecord, diskText) == 4);
static_assert(offsetof(FileRecord, section) == 14);
static_assert(offsetof(FileRecord, fileName) == 64);
static_assert(offsetof(FileRecord, sourceDir) == 84);
static_assert(offsetof(FileRecord, destDir) == 212);
static_assert(offsetof(FileRecord, sourceName) == 340);
static_assert(offsetof(FileRecord, appendTo) == 360);
static_assert(offsetof(FileRecord, fileDate) == 380);
static_assert(offsetof(FileRecord, overwriteMode) == 400);
static_assert(offsetof(FileRecord, readOnly) == 404);
static_assert(offsetof(FileRecord, renameTo) == 408);
static_assert(offsetof(FileRecord, shared) == 428);
static_assert(offsetof(FileRecord, size) == 432);
static_assert(offsetof(FileRecord, vital) == 436);
static_assert(offsetof(FileRecord, chargedBytes) == 440);
static_assert(sizeof(FileRecord) == 444);
static_assert(offsetof(MediaRecord, diskText) == 4);
static_assert(offsetof(MediaRecord, label) == 14);
static_assert(offsetof(MediaRecord, tagFile) == 44);
static_assert(offsetof(MediaRecord, subDir) == 64);
static_assert(sizeof(MediaRecord) == 96);

}  // namespace setup
