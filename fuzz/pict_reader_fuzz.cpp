// ReadPict over arbitrary bytes from memory: no crash, no leak, no read past
// the data, and no temporary file left behind after any input.
#include <stdint.h>
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "user/user.h"
#include "hostif/filter_options.h"
#include "picture/entry/options.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Spooled bitmaps go to a directory of our own, checked after each input.
  fuzzsupport::MakePrivateTmpdir("pict-reader-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The converter's boxes (why a picture failed) are recorded, not printed for each input.
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  if (size > (1u << 20)) return 0;
  fuzzsupport::InputBlock input(data, size);
  if (!input.ok()) return 0;
  Stream* stream = StreamOpen(&input.spec, "rbm");
  if (stream == nullptr) return 0;

  // Every other input is read with options that keep comments, the others
  // with none, so both paths of the header and the comments are taken.
  FilterOptions options;
  memset(&options, 0, sizeof options);
  options.flags = OPT_KEEP_COMMENTS;
  gOptions = (size & 1) != 0 ? &options : nullptr;

  Symbol* head = nullptr;
  ReadPict(stream, &head);
  FreeSymbolList(head);
  gOptions = nullptr;
  StreamClose(stream);

  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
