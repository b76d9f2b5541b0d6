/*
 * Builds the 22-byte header that goes before a placeable metafile, and names raster import result
 * codes for messages. The header is put together as 16-bit little-endian words, ending with a
 * checksum over the words before it.
 */
#include "host/raster_metafile_file.h"

namespace {

// Writes the low byte first and drops bits above 16: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>* bytes, uint32_t value) {
  bytes->push_back(static_cast<uint8_t>(value));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::vector<uint8_t> PlaceableHeader(const PlaceableFrame& frame) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kPlaceableHeaderSize);
  Put16(&bytes, kPlaceableKey & 0xFFFF);
  Put16(&bytes, kPlaceableKey >> 16);
  Put16(&bytes, 0);  // no handle
  // The cast keeps the bit pattern of a negative coordinate, so -1 goes out as FF FF.
  Put16(&bytes, static_cast<uint16_t>(frame.left));
  Put16(&bytes, static_cast<uint16_t>(frame.top));
  Put16(&bytes, static_cast<uint16_t>(frame.right));
  Put16(&bytes, static_cast<uint16_t>(frame.bottom));
  Put16(&bytes, frame.unitsPerInch);
  Put16(&bytes, 0);  // reserved, 32 bits
  Put16(&bytes, 0);
  // The checksum: the first ten 16-bit words XORed together.
  uint16_t checksum = 0;
  // Exactly 20 bytes are in place here, so a field added or moved above would change what the sum
  // covers.
  for (size_t i = 0; i < 20; i += 2) checksum ^= static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
  Put16(&bytes, checksum);
  return bytes;
}

const char* RasterResultName(int code) {
  switch (code) {
    case 0: return "0 OK";
    case 2: return "2 GFX_ERR_INIT (the filter could not start)";
    case 38: return "38 GFX_ERR_FILE (not a readable image of the format)";
    case 64: return "64 GFX_ERR_MEMORY (out of memory, or the picture could not be drawn)";
    case 32767: return "32767 GFX_ERR_CANCELLED";
    default: return "(not a raster import code)";
  }
}
