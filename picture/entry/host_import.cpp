// Import: the host's one-call import of a metafile named by path. The
// picture goes through a temporary PICT file and comes back in moveable
// global memory without its 512-byte preamble.
#include <string>

#include "hostif/converter_codes.h"
#include "hostif/graphics_blocks.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/entry_points.h"
#include "picture/model/file_handle.h"
#include "picture/entry/host_call.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/wmf_reader/wmf_reader.h"

namespace {

// The frame and resolution of the source's placeable header, or zeros when
// it has none. ERR_READ when the source cannot be read again.
int16_t ReadPlaceableFrame(const std::string& sourcePath, GraphicsImportBlock* block) {
  OwnedFile source;
  source.handle = _lopen(sourcePath.c_str(), OF_READ);
  if (source.handle == HFILE_ERROR) return ERR_READ;
  uint8_t header[WMF_PLACEABLE_SIZE];
  const UINT got = _lread(source.handle, header, sizeof header);
  if (got == static_cast<UINT>(-1)) return ERR_READ;
  int32_t frame[5] = {0, 0, 0, 0, 0};
  if (got >= 4 && GetLE32(header) == WMF_PLACEABLE_KEY) {
    // The conversion has just read this header whole: less now means the
    // file changed under us.
    if (got < sizeof header) return ERR_READ;
    frame[0] = static_cast<int16_t>(GetLE16(header + 6));
    frame[1] = static_cast<int16_t>(GetLE16(header + 8));
    frame[2] = static_cast<int16_t>(GetLE16(header + 10));
    frame[3] = static_cast<int16_t>(GetLE16(header + 12));
    frame[4] = GetLE16(header + 14);
  }
  block->frameLeft = frame[0];
  block->frameTop = frame[1];
  block->frameRight = frame[2];
  block->frameBottom = frame[3];
  block->unitsPerInch = frame[4];
  return 0;
}

// Loads the temporary PICT file, less its preamble, into moveable global
// memory and hands the handle to the block.
int16_t LoadPicture(const char* tempPath, GraphicsImportBlock* block) {
  OwnedFile picture;
  picture.handle = _lopen(tempPath, OF_READ);
  if (picture.handle == HFILE_ERROR) return ERR_READ;
  const LONG fileLength = _llseek(picture.handle, 0, 2);
  if (fileLength < PICT_PREAMBLE_SIZE || _llseek(picture.handle, PICT_PREAMBLE_SIZE, 0) != PICT_PREAMBLE_SIZE)
    return ERR_READ;
  const DWORD length = static_cast<DWORD>(fileLength - PICT_PREAMBLE_SIZE);

  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, length);
  if (memory == nullptr) return ERR_BAD_FORMAT;
  void* bytes = GlobalLock(memory);
  if (bytes == nullptr) {
    // The host's protocol: the unlocked block is its to free.
    block->resultHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory));
    return ERR_BAD_FORMAT;
  }
  if (_lread(picture.handle, bytes, length) != length) {
    // Never hand over a picture with bytes that were not read.
    GlobalUnlock(memory);
    GlobalFree(memory);
    return ERR_READ;
  }
  GlobalUnlock(memory);
  block->resultHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory));
  return 0;
}

int16_t RunImport(GraphicsImportBlock* block) {
  HostCall call;
  if (int16_t result =
          StartHostCall(block->hostFileHandle, block->sourcePath, sizeof block->sourcePath, ERR_OPEN_INPUT, &call))
    return result;

  if (int16_t result = ZRNSavePICT(call.path.c_str(), call.picture.path(), &call.options)) return result;
  if (int16_t result = ReadPlaceableFrame(call.path, block)) return result;
  return LoadPicture(call.picture.path(), block);
}

}  // namespace

WMFFILTER_EXPORT int32_t Import(GraphicsImportBlock* block) {
  block->resultCode = 0;
  if (block->selector != 1) return 0;
  block->resultHandle = 0;
  const int16_t result = RunImport(block);
  block->resultCode = result;
  return result;
}
