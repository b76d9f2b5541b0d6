// The library conversions: ZRNSavePICT (metafile to PICT) with its twin
// ZRNExportFilter, and ZRNImportFilter (PICT to metafile).
#include <stdint.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "picture/entry/conversion_driver.h"
#include "picture/entry/conversion_forms.h"
#include "picture/entry/entry_points.h"
#include "picture/model/openers.h"
#include "picture/entry/options.h"
#include "picture/entry/pict_to_wmf.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/curves/transform.h"
#include "picture/wmf_reader/wmf_reader.h"

namespace {

// Stops at the first nonzero code; whatever list stands in *root is then the caller's to free.
int16_t ReadThenWrite(const void* source, SpecForm sourceForm, const void* destination,
                      SpecForm destinationForm, FilterOptions* options, Symbol** root) {
  if (int16_t result = OpenSourceOfForm(source, sourceForm)) return result;

  // A global, cleared so that no earlier conversion's value reaches this one.
  gMirrorMode = 0;
  // The caller's record keeps the halves of its range afterwards.
  ProgressHalves progress(options);
  // A range of 0 to 100 is already split here, so reading reports within 0 to 50.
  if (int16_t result = ReadWmf(gSourceStream, root)) return result;
  CloseConversionStream(&gSourceStream);  // the source is read; how it closes does not matter

  // Opened only once reading has succeeded: "wb" empties a file, and an unreadable source must not
  // cost the old contents.
  if (int16_t result = OpenDestinationOfForm(destination, destinationForm, "wb")) return result;
  progress.SecondHalf();
  return WritePict(gDestStream, *root);
}

}  // namespace

WMFFILTER_EXPORT int16_t ZRNSavePICT(const void* source, const void* destination, FilterOptions* options) {
  ResetPictWriter();  // also empties ExtraFontList
  SpecForm sourceForm, destinationForm;
  if (int16_t result = StartConversion(source, destination, &sourceForm, &destinationForm)) return result;

  gOptions = options;
  // Must precede the split in ReadThenWrite, since "-v" may set the range's end to 100.
  ParsePictOptions(options);

  Symbol* root = nullptr;
  const int16_t result = ReadThenWrite(source, sourceForm, destination, destinationForm, options, &root);

  // Reached after failures too, so both lists are freed whatever the result.
  FreeExtraFontList();
  FreeSymbolList(root);
  return FinishConversion(result, options);
}

WMFFILTER_EXPORT int16_t ZRNExportFilter(const void* source, const void* destination, FilterOptions* options) {
  return ZRNSavePICT(source, destination, options);
}

// Unlike ZRNSavePICT, this direction puts the caller's progress words back, and "-w" sets
// OPT_NO_PLACEABLE.
WMFFILTER_EXPORT int16_t ZRNImportFilter(const void* source, const void* destination, FilterOptions* options) {
  return ConvertPictToWmf(source, destination, options);
}
