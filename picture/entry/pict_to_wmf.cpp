// The PICT-to-metafile conversion behind Export and ZRNImportFilter: the
// PICT reader builds the symbol list from the source, the metafile writer
// writes it to the destination, and the list is freed whatever happened.
//
// ConvertPictToWmf is the only name this file gives the linker, so a test
// program that brings its own ConvertPictToWmf links without this one.
#include "picture/entry/pict_to_wmf.h"

#include <stdint.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "common/byteorder.h"
#include "picture/entry/conversion_driver.h"
#include "picture/entry/conversion_forms.h"
#include "picture/model/openers.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/curves/transform.h"
#include "picture/wmf_writer/wmf_writer.h"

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

int16_t ReadThenWrite(const void* source, SpecForm sourceForm, const void* destination,
                      SpecForm destinationForm, FilterOptions* options, Symbol** root) {
  if (int16_t result = OpenSourceOfForm(source, sourceForm)) return result;

  ProgressHalves progress(options);
  // ReadPict looks for the picture from the source's start (ERR_BAD_FORMAT
  // when there is none) and reads it from where it stands.
  if (int16_t result = ReadPict(gSourceStream, root)) return result;
  CloseConversionStream(&gSourceStream);  // the source is read; how it closes does not matter

  // A path is opened for update, as OpenOutputStream opens it.
  if (int16_t result = OpenDestinationOfForm(destination, destinationForm, "wb+")) return result;
  gMirrorMode = 0;
  gOrientation = 0;
  progress.SecondHalf();
  return WriteWmf(gDestStream, *root);
}

}  // namespace

int16_t ConvertPictToWmf(const void* source, const void* destination, FilterOptions* options) {
  SpecForm sourceForm, destinationForm;
  if (int16_t result = StartConversion(source, destination, &sourceForm, &destinationForm)) return result;

  const ProgressRangeKeeper range(options);
  gOptions = options;
  ParseWmfOptions(options);
  gHostBigEndian = 0;  // PICT numbers are big-endian: every value is swapped

  Symbol* root = nullptr;
  const int16_t result = ReadThenWrite(source, sourceForm, destination, destinationForm, options, &root);

  // The list owns the bitmaps the writer did not reach, spool files included.
  FreeSymbolList(root);
  return FinishConversion(result, options);
}
