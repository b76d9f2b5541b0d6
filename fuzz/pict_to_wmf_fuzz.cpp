// The whole PICT-to-metafile conversion over arbitrary bytes, memory block
// to memory block: no crash, no leak, no read past the data, the caller's
// blocks and progress range handed back, and no temporary file left behind
// after any input.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/conversion_fuzz.h"
#include "fuzz/fuzz_support.h"
#include "user/user.h"
#include "hostif/filter_options.h"
#include "picture/entry/pict_to_wmf.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Spooled bitmaps go to a directory of our own, checked after each input;
  // the TrueType switch is read from a WIN.INI that is not there.
  const std::string& dir = fuzzsupport::MakePrivateTmpdir("pict-to-wmf-fuzz");
  setenv("WINDIR", dir.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The converter's boxes (why a picture failed) are recorded, not printed for each input.
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  // With options: comments kept, progress over the option text's range,
  // no placeable header.
  FilterOptions options;
  memset(&options, 0, sizeof options);
  options.flags = OPT_KEEP_COMMENTS;
  strcpy(options.optionText, "-v -w");
  fuzzsupport::RunConversion(data, size, ConvertPictToWmf, &options, [](int16_t, const uint8_t*, int32_t) {});
  // The caller's progress range is handed back as it was.
  if (options.progressStart != 0 || options.progressEnd != 0) abort();
  return 0;
}
