// The Word 6 file header (FIB): the fields the reader uses, read field by
// field from its 674 bytes.
#pragma once

#include <stdint.h>

constexpr int32_t kFibSize = 674;
constexpr uint16_t kWordIdent = 0xA5DC;
constexpr uint16_t kFarEastWordIdent = 0xA699;  // Word 95 for Far-East scripts
constexpr uint16_t kCompoundIdent = 0xCFD0;  // first word of a compound file
constexpr uint16_t kFibEncrypted = 0x0100;
constexpr uint16_t kFibComplex = 0x0004;  // fast-saved: the text has a piece table

struct FcLcb {
  int32_t fc;
  int32_t lcb;
};

struct Fib {
  uint16_t ident;
  uint16_t flags;
  int32_t fcMin;
  int32_t ccpText, ccpFtn, ccpHdd, ccpMcr, ccpAtn;
  FcLcb stshf, plcffndRef, plcffndTxt, plcfsed, plcfpad, plcfhdd, sttbfffn, dop, clx;
  uint16_t pnChpFirst, pnPapFirst, cpnBteChp, cpnBtePap;
  FcLcb plcfendRef, plcfendTxt;
};

void ParseFib(const uint8_t* bytes, Fib& fib);

// The FIB's ranges checked against the file's size: the text and every
// table lie inside the file, no count is negative. False: not a file this
// reader can take.
bool FibFitsFile(const Fib& fib, int32_t fileSize);

// For a fast-saved file: true when its pieces, in order, are one contiguous
// run of text from fcMin, so the text can be read as a plain file's is.
bool PiecesAreContiguous(uint32_t file, const Fib& fib, int32_t fileSize);
