// The PICT-to-metafile conversion behind Export and ZRNImportFilter: the
// PICT reader builds the symbol list from the source, the metafile writer
// writes it to the destination, and the list is freed whatever happened.
//
// ConvertPictToWmf is the only name this file gives the linker, so a test
// program that brings its own ConvertPictToWmf links without this one.
#include "picture/pict_to_wmf.h"

#include <stdint.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/byteorder.h"
#include "picture/conversion_forms.h"
#include "picture/openers.h"
#include "picture/options.h"
#include "picture/pict_reader.h"
#include "picture/stream.h"
#include "picture/symbol.h"
#include "picture/transform.h"
#include "picture/wmf_writer.h"

namespace {

// The conversion splits the caller's progress range between the reader and
// the writer in the record itself, where both read it. The record may be
// reused for the next conversion, so the words it came with (before the
// option text was parsed) are put back when the conversion ends, however
// it ends.
class ProgressRangeKeeper {
 public:
  explicit ProgressRangeKeeper(FilterOptions* options) : options_(options) {
    if (options_ == nullptr) return;
    start_ = options_->progressStart;
    end_ = options_->progressEnd;
  }
  ~ProgressRangeKeeper() {
    if (options_ == nullptr) return;
    options_->progressStart = start_;
    options_->progressEnd = end_;
  }
  ProgressRangeKeeper(const ProgressRangeKeeper&) = delete;
  ProgressRangeKeeper& operator=(const ProgressRangeKeeper&) = delete;

 private:
  FilterOptions* options_;
  uint16_t start_ = 0;
  uint16_t end_ = 0;
};

int16_t OpenSource(const void* spec, SpecForm form) {
  switch (form) {
    case SPEC_PATH:
      return OpenInputStream(spec);
    case SPEC_MEMORY:
      gSourceStream = StreamOpen(spec, "rbm");
      break;
    case SPEC_HANDLE:
      gSourceStream = StreamOpen(HandleSpecFields(spec), nullptr);
      break;
    case SPEC_NONE:
      gSourceStream = nullptr;
      break;
  }
  return gSourceStream != nullptr ? 0 : ERR_OPEN_INPUT;
}

// A path is opened, never created: it must name an existing file.
int16_t OpenDestination(const void* spec, SpecForm form) {
  switch (form) {
    case SPEC_PATH:
      return OpenOutputStream(spec);
    case SPEC_MEMORY:
      gDestStream = StreamOpen(spec, "wbm");
      break;
    case SPEC_HANDLE:
      gDestStream = StreamOpen(HandleSpecFields(spec), nullptr);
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

// Halfway through the range: the 16-bit difference taken as signed and
// halved toward zero.
uint16_t Midpoint(const FilterOptions* options) {
  const int32_t span = static_cast<int32_t>(options->progressEnd) - static_cast<int32_t>(options->progressStart);
  return static_cast<uint16_t>(options->progressStart + span / 2);
}

int16_t ReadThenWrite(const void* source, SpecForm sourceForm, const void* destination,
                      SpecForm destinationForm, FilterOptions* options, Symbol** root) {
  if (int16_t result = OpenSource(source, sourceForm)) return result;

  // The reader reports over the first half of the range, the writer over
  // the second.
  const bool reporting = ProgressHookOf(options) != nullptr;
  const uint16_t end = reporting ? options->progressEnd : 0;
  if (reporting) options->progressEnd = Midpoint(options);

  // ReadPict looks for the picture from the source's start (ERR_BAD_FORMAT
  // when there is none) and reads it from where it stands.
  if (int16_t result = ReadPict(gSourceStream, root)) return result;
  CloseStream(&gSourceStream);  // the source is read; how it closes does not matter

  if (int16_t result = OpenDestination(destination, destinationForm)) return result;
  gMirrorMode = 0;
  gOrientation = 0;
  if (reporting) {
    options->progressStart = options->progressEnd;
    options->progressEnd = end;
  }
  return WriteWmf(gDestStream, *root);
}

}  // namespace

int16_t ConvertPictToWmf(const void* source, const void* destination, FilterOptions* options) {
  gSourceStream = nullptr;
  gDestStream = nullptr;

  // Both specs are looked at before anything is opened.
  const SpecForm sourceForm = SpecFormOf(source);
  if (sourceForm == SPEC_NONE) return ERR_OPEN_INPUT;
  const SpecForm destinationForm = SpecFormOf(destination);
  if (destinationForm == SPEC_NONE) return ERR_OPEN_OUTPUT;

  const ProgressRangeKeeper range(options);
  gOptions = options;
  ParseWmfOptions(options);
  gHostBigEndian = 0;  // PICT numbers are big-endian: every value is swapped

  Symbol* root = nullptr;
  int16_t result = ReadThenWrite(source, sourceForm, destination, destinationForm, options, &root);

  // The list owns the bitmaps the writer did not reach, spool files included.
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
