// The file header's fields, its checks against the file, and the one use of
// the piece table: telling a fast-saved file whose text is still in order.
#include "documents/word6/reader/fib.h"

#include "common/byteorder.h"
#include "documents/word6/properties/record_io.h"
#include "documents/support/fixed_block.h"

namespace {

FcLcb PairAt(const uint8_t* bytes, int offset) {
  return {static_cast<int32_t>(GetLE32(bytes + offset)), static_cast<int32_t>(GetLE32(bytes + offset + 4))};
}

int32_t I32At(const uint8_t* bytes, int offset) { return static_cast<int32_t>(GetLE32(bytes + offset)); }

// An empty table passes whatever its fc holds, since nothing will be read from it. The sum is
// taken in 64 bits because fc and lcb near the 32-bit limit would otherwise wrap and seem to fit.
bool InFile(const FcLcb& table, int32_t fileSize) {
  if (table.lcb == 0) return true;
  return table.fc >= 0 && table.lcb > 0 && int64_t{table.fc} + table.lcb <= fileSize;
}

constexpr uint8_t kClxProperties = 1;
constexpr uint8_t kClxPieces = 2;
constexpr int32_t kPieceDescriptorSize = 8;

}  // namespace

// Reads at fixed offsets without any check, the last pair ending at 0x1E2, so the buffer must hold
// at least 482 bytes. The values are raw until FibFitsFile has accepted them.
void ParseFib(const uint8_t* b, Fib& fib) {
  fib.ident = GetLE16(b + 0x00);
  fib.flags = GetLE16(b + 0x0A);
  fib.fcMin = I32At(b, 0x18);
  fib.ccpText = I32At(b, 0x34);
  fib.ccpFtn = I32At(b, 0x38);
  fib.ccpHdd = I32At(b, 0x3C);
  fib.ccpMcr = I32At(b, 0x40);
  fib.ccpAtn = I32At(b, 0x44);
  fib.stshf = PairAt(b, 0x60);
  fib.plcffndRef = PairAt(b, 0x68);
  fib.plcffndTxt = PairAt(b, 0x70);
  fib.plcfsed = PairAt(b, 0x88);
  fib.plcfpad = PairAt(b, 0x90);
  fib.plcfhdd = PairAt(b, 0xB0);
  fib.sttbfffn = PairAt(b, 0xD0);
  fib.dop = PairAt(b, 0x150);
  fib.clx = PairAt(b, 0x160);
  fib.pnChpFirst = GetLE16(b + 0x18A);
  fib.pnPapFirst = GetLE16(b + 0x18C);
  fib.cpnBteChp = GetLE16(b + 0x18E);
  fib.cpnBtePap = GetLE16(b + 0x190);
  fib.plcfendRef = PairAt(b, 0x1D2);
  fib.plcfendTxt = PairAt(b, 0x1DA);
}

// The clx pair is not among the tables tested here; PiecesAreContiguous tests it before reading
// it.
bool FibFitsFile(const Fib& fib, int32_t fileSize) {
  if (fib.fcMin < 0 || fib.fcMin > fileSize) return false;
  const int32_t counts[] = {fib.ccpText, fib.ccpFtn, fib.ccpHdd, fib.ccpMcr, fib.ccpAtn};
  int64_t end = fib.fcMin;
  for (int32_t count : counts) {
    if (count < 0) return false;
    end += count;
  }
  if (end > fileSize) return false;
  const FcLcb tables[] = {fib.stshf,   fib.plcffndRef, fib.plcffndTxt, fib.plcfsed,    fib.plcfpad,
                          fib.plcfhdd, fib.sttbfffn,   fib.dop,        fib.plcfendRef, fib.plcfendTxt};
  for (const FcLcb& table : tables) {
    if (!InFile(table, fileSize)) return false;
  }
  return true;
}

bool PiecesAreContiguous(uint32_t file, const Fib& fib, int32_t fileSize) {
  // InFile accepts an empty table, so a zero length has to be refused separately.
  if (fib.clx.lcb <= 0 || !InFile(fib.clx, fileSize)) return false;
  FixedBlock<uint8_t> clx;
  if (!clx.Allocate(static_cast<uint32_t>(fib.clx.lcb))) return false;
  if (!ReadWhole(file, fib.clx.fc, clx.get(), fib.clx.lcb)) return false;
  const uint8_t* bytes = clx.get();
  int32_t size = fib.clx.lcb;
  int32_t at = 0;
  // Property blocks of the pieces come first, then the piece table.
  while (at < size && bytes[at] == kClxProperties) {
    if (at + 3 > size) return false;
    // A block is a type byte, a 16-bit length and that many bytes: length 10 moves on by 13. A
    // length running past the end stops the loop, and the next check refuses the table.
    at += 3 + GetLE16(bytes + at + 1);
  }
  if (at + 5 > size || bytes[at] != kClxPieces) return false;
  int32_t length = static_cast<int32_t>(GetLE32(bytes + at + 1));
  at += 5;
  if (length < 4 || length > size - at) return false;
  // n pieces take n + 1 positions of 4 bytes and n descriptors of 8, so a length of 28 gives 2
  // pieces, with the descriptors starting at byte 12.
  int32_t count = (length - 4) / (4 + kPieceDescriptorSize);
  if (count < 1) return false;
  const uint8_t* positions = bytes + at;
  const uint8_t* descriptors = positions + 4 * (count + 1);
  int32_t expectedCp = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t cp = static_cast<int32_t>(GetLE32(positions + 4 * i));
    int32_t fc = static_cast<int32_t>(GetLE32(descriptors + kPieceDescriptorSize * i + 2));
    // Each piece must start where the one before ended, and lie in the file at one byte per
    // character from fcMin: with fcMin 768, the piece at cp 100 must have fc 868.
    if (cp != expectedCp || int64_t{fc} != int64_t{fib.fcMin} + cp) return false;
    expectedCp = static_cast<int32_t>(GetLE32(positions + 4 * (i + 1)));
    // An empty piece is allowed, but positions may not run backwards.
    if (expectedCp < cp) return false;
  }
  return true;
}
