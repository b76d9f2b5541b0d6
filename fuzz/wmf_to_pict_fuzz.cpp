// The whole metafile-to-PICT conversion over arbitrary bytes, memory block
// to memory block, as the host's import runs it (the metafile reader and
// the PICT writer together): no crash, no leak, no read past the data, the
// caller's blocks handed back, a picture written whole ending with the end
// opcode, and no spooled bitmap left behind after any input.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz/conversion_fuzz.h"
#include "fuzz/fuzz_support.h"
#include "user/user.h"
#include "hostif/filter_options.h"
#include "picture/entry/entry_points.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::MakePrivateTmpdir("wmf-to-pict-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The converter's boxes (why a picture failed) are recorded, not printed for each input.
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  // With options: progress over the option text's range, no preamble.
  FilterOptions options;
  memset(&options, 0, sizeof options);
  options.flags = OPT_NO_PICT_PREAMBLE;
  strcpy(options.optionText, "-v -p");
  fuzzsupport::RunConversion(data, size, ZRNSavePICT, &options, [](int16_t result, const uint8_t* pict, int32_t length) {
    if (result == 0 && (pict == nullptr || length < 2 || pict[length - 1] != 0xFF)) abort();
  });
  return 0;
}
