// Export: the host's PICT picture, handed over in memory, becomes a
// metafile at the path in the block. The picture is written behind a
// 512-byte preamble to a temporary file, which the PICT-to-metafile
// conversion reads.
#include <string.h>

#include "hostif/converter_codes.h"
#include "hostif/graphics_blocks.h"
#include "kernel/kernel.h"
#include "picture/entry/entry_points.h"
#include "picture/model/file_handle.h"
#include "picture/entry/host_call.h"
#include "picture/entry/pict_to_wmf.h"
#include "picture/pict_writer/pict_writer.h"

namespace {

constexpr uint32_t kChunkSize = 32768;

// The 512 zero bytes in front of the picture, "PICT" at their start, in
// zero-filled moveable global memory; false when none can be had.
bool WritePreamble(HFILE file) {
  HGLOBAL memory = GlobalAlloc(GHND, PICT_PREAMBLE_SIZE);
  if (memory == nullptr) return false;
  char* preamble = static_cast<char*>(GlobalLock(memory));
  bool written = false;
  if (preamble != nullptr) {
    memcpy(preamble, "PICT", 5);
    written = _lwrite(file, preamble, PICT_PREAMBLE_SIZE) == static_cast<UINT>(PICT_PREAMBLE_SIZE);
    GlobalUnlock(memory);
  }
  GlobalFree(memory);
  return written;
}

// The picture in chunks of at most 32768 bytes; false at the first chunk
// that is not written whole.
bool WritePicture(HFILE file, const char* data, int32_t length) {
  if (length <= 0) return true;
  if (data == nullptr) return false;
  uint32_t left = static_cast<uint32_t>(length);
  while (left > 0) {
    const uint32_t chunk = left < kChunkSize ? left : kChunkSize;
    if (_lwrite(file, data, chunk) != chunk) return false;
    data += chunk;
    left -= chunk;
  }
  return true;
}

int16_t RunExport(GraphicsExportBlock* block) {
  HostCall call;
  if (int16_t result =
          StartHostCall(block->hostFileHandle, block->destPath, sizeof block->destPath, ERR_OPEN_OUTPUT, &call))
    return result;

  {
    OwnedFile file;
    file.handle = _lcreat(call.picture.path(), 0);
    if (file.handle == HFILE_ERROR || !WritePreamble(file.handle)) return ERR_TEMP_FILE;
    // A picture that is not written whole is not converted at all.
    const char* data = reinterpret_cast<const char*>(static_cast<uintptr_t>(block->pictData));
    if (!WritePicture(file.handle, data, block->pictLength)) return ERR_TEMP_FILE;
    if (!file.Close()) return ERR_TEMP_FILE;
  }
  return ConvertPictToWmf(call.picture.path(), call.path.c_str(), &call.options);
}

}  // namespace

WMFFILTER_EXPORT int32_t Export(GraphicsExportBlock* block) {
  if (block->selector != 1) return 0;
  block->resultCode = 0;
  const int16_t result = RunExport(block);
  block->resultCode = result;
  return result;
}
