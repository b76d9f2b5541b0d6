/*
 * Loads and stores 16- and 32-bit numbers at any address in a chosen byte order. The LE functions
 * assemble values byte by byte and ignore gHostBigEndian; the BE functions copy raw bytes and pass
 * them through HostOrder16/32, so the flag must be set before they are used.
 */
#include "common/byteorder.h"

#include <string.h>

// 1 at load; see byteorder.h for who sets it to 0 and when.
int32_t gHostBigEndian = 1;

uint16_t GetLE16(const void* address) {
  const uint8_t* p = static_cast<const uint8_t*>(address);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetLE32(const void* address) {
  const uint8_t* p = static_cast<const uint8_t*>(address);
  // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by 24
  // would not fit a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t PutLE16(void* address, uint32_t value) {
  uint8_t* p = static_cast<uint8_t*>(address);
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  return static_cast<uint16_t>(value);
}

uint32_t PutLE32(void* address, uint32_t value) {
  uint8_t* p = static_cast<uint8_t*>(address);
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
  return value;
}

uint16_t HostOrder16(uint32_t value) {
  uint16_t low = static_cast<uint16_t>(value);
  if (gHostBigEndian != 0) return low;
  // The shifted value is wider than 16 bits until the cast trims it: 0x02FF gives 0x02 | 0x2FF00,
  // which is cut to 0xFF02.
  return static_cast<uint16_t>((low >> 8) | (low << 8));
}

uint32_t HostOrder32(uint32_t value) {
  if (gHostBigEndian != 0) return value;
  // The masks keep the two middle bytes from bringing their neighbours along: 0x9AC6CDD7 becomes
  // 0xD7CDC69A.
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

// The PICT forms are a native load or store of the HostOrder value; memcpy
// because PICT opcodes put their words at odd offsets.
uint16_t GetBE16(const void* address) {
  uint16_t raw;
  memcpy(&raw, address, sizeof raw);
  return HostOrder16(raw);
}

uint32_t GetBE32(const void* address) {
  uint32_t raw;
  memcpy(&raw, address, sizeof raw);
  return HostOrder32(raw);
}

uint16_t PutBE16(void* address, uint32_t value) {
  uint16_t raw = HostOrder16(value);
  memcpy(address, &raw, sizeof raw);
  // Returns the caller's value cut to 16 bits, not the swapped form that was stored.
  return static_cast<uint16_t>(value);
}

uint32_t PutBE32(void* address, uint32_t value) {
  uint32_t raw = HostOrder32(value);
  memcpy(address, &raw, sizeof raw);
  return value;
}

void DebugTrace(const char* /*format*/, ...) {}

int16_t ReportError(int16_t code) { return code; }
