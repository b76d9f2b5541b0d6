// The PICT reader's module state and its reset for each picture.
#include "kernel/kernel.h"
#include "picture/pict_reader/pict_reader.h"

PictReaderState gPictReader = {};
SymbolRect pictureBounds = {};

void FreePictReaderState() {
  RtFree(gPictReader.currentFaceName);
  gPictReader.currentFaceName = nullptr;
  gPictReader.currentFontNumber = -1;
  RtFree(gPictReader.FontNameList);
  gPictReader.FontNameList = nullptr;
  gPictReader.fontNameCount = 0;
}

void InitPictReader() {
  // The face name and font list of an earlier picture are released; the
  // symbol list has been handed over and is not touched.
  FreePictReaderState();
  gPictReader = PictReaderState{};
  PictReaderState& r = gPictReader;
  r.pictVersion = 1;
  r.penSize = {1, 1};
  r.currentRop2 = PICT_R2_COPYPEN;
  r.penPatternKind = FILL_SOLID;
  r.fillPatternKind = FILL_SOLID;
  r.fgColor = 0x000000;
  r.bgColor = 0xFFFFFF;
  r.currentFontNumber = -1;
}
