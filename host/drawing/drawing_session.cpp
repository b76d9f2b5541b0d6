// One drawing export run as the host runs it.
#include <string.h>

#include <memory>

#include "host/drawing/drawing_records.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"

namespace drawhost {
namespace {

// A moveable global block holding a copy of some bytes, freed when it goes.
class GlobalCopy {
 public:
  GlobalCopy() = default;
  ~GlobalCopy() {
    if (handle_ != nullptr) GlobalFree(handle_);
  }
  GlobalCopy(const GlobalCopy&) = delete;
  GlobalCopy& operator=(const GlobalCopy&) = delete;

  bool Make(const Bytes& bytes) {
    handle_ = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (handle_ == nullptr) return false;
    void* data = GlobalLock(handle_);
    if (data == nullptr) return false;
    if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(handle_);
    return true;
  }
  uint32_t handle() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)); }

 private:
  HGLOBAL handle_ = nullptr;
};

}  // namespace

bool DrawingRun::Succeeded() const {
  if (beginStatus != 0 || beginReply != 0 || beginSelector != 0 || endStatus != 0) return false;
  for (int16_t status : objectStatuses) {
    if (status != 0 && status != 2) return false;
  }
  return true;
}

std::string DrawingStatusName(int32_t status) {
  switch (static_cast<int16_t>(status)) {
    case 0: return "success";
    case 2: return "not converted";
    case 3: return "out of memory";
    case 4: return "element not written";
    case 8: return "out of memory at begin";
    case -20: return "short write (disk full?)";
    default: return "status " + std::to_string(static_cast<int16_t>(status));
  }
}

bool RunDrawingExport(DrawingExportProc exportEntry, const Drawing& drawing, const std::string& destPath,
                      int32_t openFileHandle, DrawingRun* run, std::string* why, ObjectProgress progress,
                      void* user) {
  *run = DrawingRun();
  DrawingExportBlock block;
  memset(&block, 0, sizeof block);
  if (destPath.size() >= sizeof block.destPath) {
    *why = "the output path is longer than the block holds (255 characters)";
    return false;
  }
  block.selector = DRAW_SEL_VERSION;
  exportEntry(&block);
  run->version = block.reply;

  block.selector = DRAW_SEL_BEGIN;
  block.reply = 0;
  block.openFileHandle = openFileHandle;
  memcpy(block.destPath, destPath.c_str(), destPath.size() + 1);
  block.boundsTop = drawing.top;
  block.boundsLeft = drawing.left;
  block.boundsBottom = drawing.bottom;
  block.boundsRight = drawing.right;
  run->beginStatus = static_cast<int16_t>(exportEntry(&block));
  run->beginReply = block.reply;
  run->beginSelector = block.selector;

  if (run->beginStatus == 0 && run->beginReply == 0 && run->beginSelector == 0) {
    for (size_t i = 0; i < drawing.objects.size(); ++i) {
      const DrawingObject& object = drawing.objects[i];
      Bytes directory(8 * object.attributes.size());
      Bytes attributes;
      for (size_t a = 0; a < object.attributes.size(); ++a) {
        PutLE32(&directory[8 * a], static_cast<uint32_t>(object.attributes[a].type));
        PutLE32(&directory[8 * a + 4], static_cast<uint32_t>(attributes.size()));
        attributes.insert(attributes.end(), object.attributes[a].record.begin(), object.attributes[a].record.end());
      }
      GlobalCopy data, directoryBlock, attributeBlock;
      if ((object.hasData && !data.Make(object.data)) || !directoryBlock.Make(directory) ||
          !attributeBlock.Make(attributes)) {
        *why = "the host's memory ran out";
        break;
      }
      block.selector = DRAW_SEL_OBJECT;
      block.objectClass = object.objectClass;
      block.objectVariant = object.variant;
      block.boundsTop = object.top;
      block.boundsLeft = object.left;
      block.boundsBottom = object.bottom;
      block.boundsRight = object.right;
      block.objectData = object.hasData ? data.handle() : 0;
      block.attributeCount = static_cast<int32_t>(object.attributes.size());
      block.attributeDirectory = directoryBlock.handle();
      block.attributeData = attributeBlock.handle();
      const int16_t status = static_cast<int16_t>(exportEntry(&block));
      run->objectStatuses.push_back(status);
      if (progress != nullptr) progress(user, i, drawing.objects.size(), object, status);
    }
  }
  block.selector = DRAW_SEL_END;
  run->endStatus = static_cast<int16_t>(exportEntry(&block));
  return why->empty();
}

}  // namespace drawhost
