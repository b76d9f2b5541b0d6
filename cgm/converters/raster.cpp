// Pixel maps and bitmaps as CELL ARRAYs. The picture selects direct
// colour, so every cell is written as its red, green and blue (8 bits
// each): indexed pixels go through their colour table, and each row is
// packed to the even byte count CGM rows take.
#include <stdlib.h>
#include <string.h>

#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"
#include "kernel/kernel.h"

using namespace drawrec;

namespace {

constexpr int32_t kCellPrecision = 8;

int32_t PixelSizeToColourCount(int32_t pixelSize) {
  switch (pixelSize) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// The source of one image: its rows in the host's record, bounded by it.
struct RasterSource {
  RecordView rows;  // from the first row on
  int32_t hostRowBytes;
  int32_t nx;
  int32_t pixelSize;
  int32_t pixelType;
  const HostColour* table;  // indexed pixels; null: none
  int32_t tableCount;
  uint8_t* cells;  // one output row
  int32_t cellRowBytes;
};

// Bits [bit, bit + size) of a row, most significant first; 0 past the data.
uint32_t PixelBits(const RecordView& row, int64_t bit, int32_t size) {
  uint32_t value = 0;
  for (int32_t k = 0; k < size; ++k, ++bit) {
    const uint8_t byte = row.U8(static_cast<size_t>(bit >> 3));
    value = value << 1 | ((byte >> (7 - (bit & 7))) & 1);
  }
  return value;
}

void PixelColour(const RasterSource& s, uint32_t value, uint8_t rgb[3]) {
  if (s.pixelType == 0 && s.pixelSize >= 1 && s.pixelSize <= 8) {
    if (s.table != nullptr) {
      const HostColour c = value < static_cast<uint32_t>(s.tableCount) ? s.table[value] : HostColour{0, 0, 0};
      rgb[0] = static_cast<uint8_t>(DirectComponent(c.red));
      rgb[1] = static_cast<uint8_t>(DirectComponent(c.green));
      rgb[2] = static_cast<uint8_t>(DirectComponent(c.blue));
    } else {
      // Without a table, index 0 is white and the highest index black.
      const uint32_t top = (1u << s.pixelSize) - 1;
      rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(255 - value * 255 / top);
    }
    return;
  }
  switch (s.pixelSize) {
    case 16:  // x RRRRR GGGGG BBBBB
      rgb[0] = static_cast<uint8_t>(((value >> 10) & 31) * 255 / 31);
      rgb[1] = static_cast<uint8_t>(((value >> 5) & 31) * 255 / 31);
      rgb[2] = static_cast<uint8_t>((value & 31) * 255 / 31);
      break;
    case 24:
    case 32:  // (x) R G B
      rgb[0] = static_cast<uint8_t>(value >> 16);
      rgb[1] = static_cast<uint8_t>(value >> 8);
      rgb[2] = static_cast<uint8_t>(value);
      break;
    default:
      rgb[0] = rgb[1] = rgb[2] = 0;
      break;
  }
}

const uint8_t* CellRow(void* source, int32_t index) {
  RasterSource& s = *static_cast<RasterSource*>(source);
  const RecordView row = s.rows.From(static_cast<size_t>(index) * s.hostRowBytes);
  memset(s.cells, 0, s.cellRowBytes);
  for (int32_t x = 0; x < s.nx; ++x) {
    PixelColour(s, PixelBits(row, static_cast<int64_t>(x) * s.pixelSize, s.pixelSize), s.cells + 3 * x);
  }
  return s.cells;
}

// The CELL ARRAY over the object's bounds.
int16_t WriteCells(const HostObject& object, ExportContext& c, int32_t ny, RasterSource* source) {
  const IntBounds b = ObjectBounds(object.block);
  int32_t top = b.top, bottom = b.bottom;
  FlipY(c, &top);
  FlipY(c, &bottom);
  const int32_t corners[4] = {b.left, top, b.right, bottom};
  source->cellRowBytes = (3 * source->nx + 1) / 2 * 2;
  source->cells = static_cast<uint8_t*>(RtMalloc(source->cellRowBytes > 0 ? source->cellRowBytes : 2));
  if (source->cells == nullptr) return CGM_NO_MEMORY;
  const int16_t status = source->nx > 0 ? WriteCellArrayRows(c, corners, source->nx, ny, kCellPrecision, CellRow,
                                                             source, source->cellRowBytes)
                                        : CGM_OK;
  RtFree(source->cells);
  source->cells = nullptr;
  return status == CGM_OK ? CGM_OK : status == CGM_NO_MEMORY ? CGM_NO_MEMORY : CGM_WRITE_FAILED;
}

}  // namespace

int16_t ConvertPixmap(const HostObject& object, ExportContext& c) {
  const RecordView data = object.data();
  if (!data.Has(0, kPixRecordSize)) return CGM_OK;
  const int32_t ny = abs(data.I16(kPixBottom) - data.I16(kPixTop));
  const int32_t nx = abs(data.I16(kPixRight) - data.I16(kPixLeft));
  // An image without rows has no row width and nothing to draw.
  if (ny == 0) return CGM_OK;
  RasterSource source = {};
  source.pixelType = data.I16(kPixType);
  source.pixelSize = data.I16(kPixSize);
  source.nx = nx;
  // Without a pixel size there is no telling how many pixels a row of the
  // data holds, so none is drawn.
  if (source.pixelSize <= 0 || source.pixelSize > 32) return CGM_OK;

  const int32_t tableOffset = data.I32(kPixTableOffset), tableLength = data.I32(kPixTableLength);
  HostColour* table = nullptr;
  int32_t count = 0;
  if (tableOffset != 0 && tableLength != 0 && source.pixelType == 0 && source.pixelSize >= 1 &&
      source.pixelSize <= 8) {
    count = PixelSizeToColourCount(source.pixelSize);
    if (count > 0) {
      table = static_cast<HostColour*>(RtCalloc(count, sizeof(HostColour)));
      if (table == nullptr) return CGM_NO_MEMORY;
      const RecordView entries = data.FromSigned(static_cast<int64_t>(tableOffset) + kColourTableHeader);
      const int32_t given = tableLength > 0 ? tableLength / static_cast<int32_t>(kColourEntrySize) : 0;
      for (int32_t k = 0; k < count && k < given; ++k) {
        const size_t at = static_cast<size_t>(k) * kColourEntrySize;
        if (!entries.Has(at, kColourEntrySize)) break;
        table[k] = {entries.U16(at + 2), entries.U16(at + 4), entries.U16(at + 6)};
      }
    }
  }
  source.table = table;
  source.tableCount = count;
  // The rows are what the record holds of them; an image whose rows are
  // not there has nothing to draw.
  source.rows = data.FromSigned(data.I32(kPixDataOffset));
  int64_t dataLength = data.I32(kPixDataLength);
  if (dataLength > static_cast<int64_t>(source.rows.size)) dataLength = static_cast<int64_t>(source.rows.size);
  source.hostRowBytes = dataLength > 0 ? static_cast<int32_t>(dataLength / ny) : 0;
  if (static_cast<int64_t>(source.nx) * source.pixelSize > 8ll * source.hostRowBytes)
    source.nx = 8 * source.hostRowBytes / source.pixelSize;
  if (source.hostRowBytes == 0 || source.nx == 0) {
    RtFree(table);
    return CGM_OK;
  }

  int16_t status = WriteColourTable(c, table, count) == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
  if (status == CGM_OK) status = WriteCells(object, c, ny, &source);
  RtFree(table);
  return status;
}

int16_t ConvertBitmap(const HostObject& object, ExportContext& c) {
  HostColour table[2] = {{0xFFFF, 0xFFFF, 0xFFFF}, GetPenColour(object)};
  const RecordView fill = object.FindAttribute(ATTR_FILL_PATTERN);
  if (fill.Has(0, kFillSize) && fill.I16(kFillKind) == 1)
    table[0] = {fill.U16(kFillRed), fill.U16(kFillGreen), fill.U16(kFillBlue)};
  const RecordView data = object.data();
  if (!data.Has(0, kBitRows)) return CGM_OK;
  int32_t ny = abs(data.I16(kBitBottom) - data.I16(kBitTop));
  RasterSource source = {};
  source.rows = data.From(kBitRows);
  source.hostRowBytes = data.I16(kBitRowBytes) > 0 ? data.I16(kBitRowBytes) : 0;
  source.nx = abs(data.I16(kBitRight) - data.I16(kBitLeft));
  // Only the rows and pixels the record holds are drawn.
  if (source.nx > 8 * source.hostRowBytes) source.nx = 8 * source.hostRowBytes;
  if (source.hostRowBytes > 0 && static_cast<int64_t>(ny) * source.hostRowBytes > static_cast<int64_t>(source.rows.size))
    ny = static_cast<int32_t>(source.rows.size / source.hostRowBytes);
  if (ny == 0 || source.nx == 0) return CGM_OK;
  source.pixelSize = 1;
  source.table = table;
  source.tableCount = 2;
  if (WriteColourTable(c, table, 2) != CGM_OK) return CGM_WRITE_FAILED;
  const int16_t status = WriteCells(object, c, ny, &source);
  return status == CGM_NO_MEMORY ? CGM_WRITE_FAILED : status;
}
