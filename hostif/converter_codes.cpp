/*
 * Turns a picture converter result code into its printable name by scanning a constant table held
 * in static storage.
 */
#include "hostif/converter_codes.h"

namespace {
struct CodeName {
  int code;
  const char* name;
};

// The codes run from 0 to 850 with gaps, so rows are matched by code, not indexed; a new code
// stays nameless until it gets a row.
constexpr CodeName kCodeNames[] = {
    {ERR_OK, "OK"},
    {ERR_TEMP_FILE, "ERR_TEMP_FILE"},
    {ERR_NO_INPUT, "ERR_NO_INPUT"},
    {ERR_NO_OUTPUT, "ERR_NO_OUTPUT"},
    {WMF_END_OF_RECORDS, "WMF_END_OF_RECORDS"},
    {ERR_READ, "ERR_READ"},
    {ERR_SPOOL_WRITE, "ERR_SPOOL_WRITE"},
    {ERR_OPEN_INPUT, "ERR_OPEN_INPUT"},
    {ERR_NOT_METAFILE, "ERR_NOT_METAFILE"},
    {ERR_WRITE, "ERR_WRITE"},
    {ERR_OPEN_OUTPUT, "ERR_OPEN_OUTPUT"},
    {ERR_SEEK, "ERR_SEEK"},
    {ERR_TEXT_ATTR, "ERR_TEXT_ATTR"},
    {ERR_SPOOL_FILE, "ERR_SPOOL_FILE"},
    {ERR_TEMP_BITMAP, "ERR_TEMP_BITMAP"},
    {ERR_CLOSE, "ERR_CLOSE"},
    {ERR_NO_MEMORY, "ERR_NO_MEMORY"},
    {ERR_BMP_LAYOUT, "ERR_BMP_LAYOUT"},
    {ERR_BAD_FORMAT, "ERR_BAD_FORMAT"},
    {ERR_ARC_POINTS, "ERR_ARC_POINTS"},
};
}  // namespace

extern "C" const char* ConverterCodeName(int code) {
  for (const CodeName& row : kCodeNames)
    if (row.code == code) return row.name;
  // A progress hook's own answer can end up here, so callers must handle null.
  return nullptr;
}
