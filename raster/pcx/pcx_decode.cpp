// Run-length scan lines through the 16 KB read buffer, and 1-bit planes
// packed into 4-bit DIB lines.
#include <string.h>

#include <algorithm>

#include "raster/pcx/pcx_reader.h"

namespace {

// Refills the read buffer. Whatever the file no longer holds reads as 0xFF,
// so a short file decodes to the end without ever reusing an earlier fill.
void RefillBuffer(PcxContext* context) {
  const UINT got = _lread(context->file, context->readBuffer, kPcxReadBufferSize);
  const UINT kept = got == static_cast<UINT>(-1) || got > kPcxReadBufferSize ? 0 : got;
  memset(context->readBuffer + kept, 0xFF, kPcxReadBufferSize - kept);
  context->readPos = 0;
  context->bytesLeft = static_cast<uint16_t>(kPcxReadBufferSize);
}

inline uint8_t NextByte(PcxContext* context) {
  if (context->bytesLeft == 0) RefillBuffer(context);
  --context->bytesLeft;
  return context->readBuffer[context->readPos++];
}

// One code (a byte, or a run and its value) through NextByte, which
// refills the buffer as it runs out; the count of bytes written.
uint32_t DecodeOneCode(PcxContext* context, uint8_t* destination, uint32_t room) {
  const uint8_t code = NextByte(context);
  if (code < 0xC0) {
    *destination = code;
    return 1;
  }
  const uint8_t value = NextByte(context);
  const uint32_t count = std::min<uint32_t>(code & 0x3F, room);
  memset(destination, value, count);
  return count;
}

}  // namespace

void DecodePcxLine(PcxContext* context, uint8_t* destination) {
  const uint32_t lineBytes = static_cast<uint32_t>(context->planes) * static_cast<uint32_t>(context->bytesPerLine);
  uint32_t done = 0;
  while (done < lineBytes) {
    // Near the end of the buffer a code may straddle a refill.
    if (context->bytesLeft < 2) {
      done += DecodeOneCode(context, destination + done, lineBytes - done);
      continue;
    }
    // Elsewhere every code and its value are in the buffer already.
    const uint8_t* in = context->readBuffer + context->readPos;
    const uint8_t* last = in + context->bytesLeft - 1;  // a run's value may need one more byte
    while (done < lineBytes && in < last) {
      const uint8_t code = *in++;
      if (code < 0xC0) {
        destination[done++] = code;
        continue;
      }
      // A run ends with its line; the rest of it is dropped.
      const uint8_t value = *in++;
      const uint32_t count = std::min<uint32_t>(code & 0x3F, lineBytes - done);
      memset(destination + done, value, count);
      done += count;
    }
    const uint32_t used = static_cast<uint32_t>(in - (context->readBuffer + context->readPos));
    context->readPos = static_cast<uint16_t>(context->readPos + used);
    context->bytesLeft = static_cast<uint16_t>(context->bytesLeft - used);
  }
}

bool RewindPcxData(PcxContext* context) {
  if (_llseek(context->file, kPcxHeaderSize, 0) != static_cast<LONG>(kPcxHeaderSize)) return false;
  context->bytesLeft = 0;
  return true;
}

void InterleavePlaneBytes(const uint8_t planeBytes[4], uint8_t* destination) {
  for (int pair = 0; pair < 4; ++pair) {
    const int high = 7 - 2 * pair;  // bit of the pair's first pixel
    uint8_t first = 0, second = 0;
    for (int plane = 3; plane >= 0; --plane) {
      first = static_cast<uint8_t>(first << 1 | ((planeBytes[plane] >> high) & 1));
      second = static_cast<uint8_t>(second << 1 | ((planeBytes[plane] >> (high - 1)) & 1));
    }
    destination[pair] = static_cast<uint8_t>(first << 4 | second);
  }
}

int16_t PackPlanesToNibbles(const PcxContext* context, const uint8_t* planar, uint8_t* destination,
                            uint32_t byteCount) {
  if (context->info->bmiHeader.biBitCount != 4 || (context->planes != 3 && context->planes != 4))
    return RASTER_ERR_FORMAT;
  const uint32_t stride = static_cast<uint32_t>(context->bytesPerLine);
  for (uint32_t i = 0; i < byteCount; ++i) {
    const uint8_t planeBytes[4] = {planar[i], planar[stride + i], planar[2 * stride + i],
                                   context->planes == 4 ? planar[3 * stride + i] : uint8_t{0}};
    InterleavePlaneBytes(planeBytes, destination + 4 * i);
  }
  return RASTER_OK;
}
