// The media list: one record per line of [Source Media Descriptions].
#include <stdlib.h>
#include <string.h>

#include "filelist/file_list.h"
#include "flow/setup_state.h"
#include "nx/nx.h"
#include "records/record_array.h"

namespace setup {
namespace {

// Each source media line becomes one MediaRecord in the shared state's media list, its fields read
// one by one with quotes stripped, and the finished list is sorted by disk number.
constexpr int kSectionBufferSize = 5099;

void Field(const char* line, int number, char* out, size_t width) {
  char field[255];
  NXGetField(line, number, field, sizeof field);
  StripQuotes(field);
  lstrcpynA(out, field, static_cast<int>(width));
}

}  // namespace

void ReadSourceMedia() {
  SetupState& state = State();
  char lines[kSectionBufferSize];
  NXGetSectionLines("Source Media Descriptions", "", "", lines, sizeof lines, state.infPath);
  // The buffer holds NUL-terminated lines back to back, and an empty string ends them; strlen + 1
  // steps over a line and its NUL.
  for (const char* line = lines; *line != '\0'; line += strlen(line) + 1) {
    MediaRecord media{};
    Field(line, 1, media.diskText, sizeof media.diskText);
    Field(line, 2, media.label, sizeof media.label);
    Field(line, 3, media.tagFile, sizeof media.tagFile);
    Field(line, 4, media.subDir, sizeof media.subDir);
    // The text "2" also gives the number 2, which the sort below can compare.
    media.diskNumber = atoi(media.diskText);
    AppendRecord(state.mediaList, &media);
  }
  ClearRecordSortKey(state.mediaList);
  SetRecordSortKey(state.mediaList, 0, 2, 0, KEY_TYPE_U16, 50);
  SortRecordsByU16(state.mediaList);
}

}  // namespace setup
