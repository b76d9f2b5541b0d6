// Reads each input as a Windows metafile from memory and frees what it
// made. Spooled bitmaps go to a private temporary directory, which must be
// empty again after every input: a file left behind aborts the run.
#include <stdint.h>

#include "fuzz/fuzz_support.h"
#include "user/user.h"
#include "picture/entry/options.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/wmf_reader/wmf_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::MakePrivateTmpdir("wmf-fuzz");
  gOptions = nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The converter's boxes (why a picture failed) are recorded, not printed for each input.
  StandInEchoMessageBoxes(FALSE);
  StandInClearMessageBoxes();
  fuzzsupport::InputBlock input(data, size);
  if (!input.ok()) return 0;
  Stream* stream = StreamOpen(&input.spec, "rbm");
  if (stream == nullptr) return 0;
  Symbol* head = nullptr;
  ReadWmf(stream, &head);
  FreeSymbolList(head);
  StreamClose(stream);
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
