// The library conversions: ZRNSavePICT (metafile to PICT) with its twin
// ZRNExportFilter, and ZRNImportFilter (PICT to metafile).
#include <stdint.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/entry_points.h"
#include "picture/openers.h"
#include "picture/options.h"
#include "picture/pict_to_wmf.h"
#include "picture/pict_writer.h"
#include "picture/stream.h"
#include "picture/symbol.h"
#include "picture/transform.h"
#include "picture/wmf_reader.h"

namespace {

enum SpecForm { SPEC_PATH, SPEC_MEMORY, SPEC_HANDLE, SPEC_NONE };

SpecForm FormOf(const void* spec) {
  if (spec == nullptr) return SPEC_NONE;
  const uint8_t* tag = static_cast<const uint8_t*>(spec);
  if (tag[0] != 0) return SPEC_PATH;
  if (tag[1] == MEMORY_SPEC_TAG) return SPEC_MEMORY;
  if (tag[1] == HANDLE_SPEC_TAG) return SPEC_HANDLE;
  return SPEC_NONE;
}

// A handle stream is opened on the bytes after the two tag bytes.
const void* HandleFields(const void* spec) { return static_cast<const uint8_t*>(spec) + 2; }

int16_t OpenSource(const void* spec, SpecForm form) {
  switch (form) {
    case SPEC_PATH:
      return OpenInputStream(spec);
    case SPEC_MEMORY:
      gSourceStream = StreamOpen(spec, "rbm");
      break;
    case SPEC_HANDLE:
      gSourceStream = StreamOpen(HandleFields(spec), nullptr);
      break;
    case SPEC_NONE:
      gSourceStream = nullptr;
      break;
  }
  return gSourceStream != nullptr ? 0 : ERR_OPEN_INPUT;
}

// The destination is opened, never created: a path must name an existing
// file. The stream keeps its own copy of the path, whatever its length.
int16_t OpenDestination(const void* spec, SpecForm form) {
  switch (form) {
    case SPEC_PATH:
      gDestStream = StreamOpen(spec, "wb");
      break;
    case SPEC_MEMORY:
      gDestStream = StreamOpen(spec, "wbm");
      break;
    case SPEC_HANDLE:
      gDestStream = StreamOpen(HandleFields(spec), nullptr);
      break;
    case SPEC_NONE:
      gDestStream = nullptr;
      break;
  }
  return gDestStream != nullptr ? 0 : ERR_OPEN_OUTPUT;
}

// Closes a stream still open; true when it closed cleanly or was not open.
bool CloseStream(Stream** stream) {
  if (*stream == nullptr) return true;
  const int closed = StreamClose(*stream);
  *stream = nullptr;
  return closed == 0;
}

// The reader reports over the first half of the caller's range and the
// writer over the second; the caller's record keeps the halves afterwards.
uint16_t Midpoint(const FilterOptions* options) {
  const int32_t span = static_cast<int32_t>(options->progressEnd) - static_cast<int32_t>(options->progressStart);
  return static_cast<uint16_t>(options->progressStart + span / 2);
}

int16_t ReadThenWrite(const void* source, SpecForm sourceForm, const void* destination,
                      SpecForm destinationForm, FilterOptions* options, Symbol** root) {
  if (int16_t result = OpenSource(source, sourceForm)) return result;

  gMirrorMode = 0;
  const bool reporting = ProgressHookOf(options) != nullptr;
  const uint16_t end = reporting ? options->progressEnd : 0;
  if (reporting) options->progressEnd = Midpoint(options);

  if (int16_t result = ReadWmf(gSourceStream, root)) return result;
  CloseStream(&gSourceStream);  // the source is read; how it closes does not matter

  if (int16_t result = OpenDestination(destination, destinationForm)) return result;
  if (reporting) {
    options->progressStart = options->progressEnd;
    options->progressEnd = end;
  }
  return WritePict(gDestStream, *root);
}

}  // namespace

WMFFILTER_EXPORT int16_t ZRNSavePICT(const void* source, const void* destination, FilterOptions* options) {
  ResetPictWriter();  // also empties ExtraFontList
  gSourceStream = nullptr;
  gDestStream = nullptr;

  const SpecForm sourceForm = FormOf(source);
  if (sourceForm == SPEC_NONE) return ERR_OPEN_INPUT;
  const SpecForm destinationForm = FormOf(destination);
  if (destinationForm == SPEC_NONE) return ERR_OPEN_OUTPUT;

  gOptions = options;
  ParsePictOptions(options);

  Symbol* root = nullptr;
  int16_t result = ReadThenWrite(source, sourceForm, destination, destinationForm, options, &root);

  FreeExtraFontList();
  FreeSymbolList(root);
  const bool sourceClosed = CloseStream(&gSourceStream);
  const bool destinationClosed = CloseStream(&gDestStream);
  if (result == 0 && !(sourceClosed && destinationClosed)) result = ERR_CLOSE;

  if (result == 0) {
    if (ProgressHookFn hook = ProgressHookOf(options)) hook(options->progressEnd);
  }
  // The record may live on the caller's stack: forget it with the conversion.
  gOptions = nullptr;
  return result;
}

WMFFILTER_EXPORT int16_t ZRNExportFilter(const void* source, const void* destination, FilterOptions* options) {
  return ZRNSavePICT(source, destination, options);
}

WMFFILTER_EXPORT int16_t ZRNImportFilter(const void* source, const void* destination, FilterOptions* options) {
  return ConvertPictToWmf(source, destination, options);
}
