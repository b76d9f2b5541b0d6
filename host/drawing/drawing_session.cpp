// One drawing export run as the host runs it.
#include <string.h>


#include "host/drawing/drawing_records.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"

namespace drawhost {
DrawingExportSteps::ReusedBlock::~ReusedBlock() {
  if (handle_ != nullptr) GlobalFree(handle_);
}

// An empty input still gets a one-byte block, so a successful Hold leaves a real handle. If
// resizing fails, the old block and size_ stay as they were, and the destructor still frees the
// block.
bool DrawingExportSteps::ReusedBlock::Hold(const uint8_t* bytes, size_t count) {
  const size_t size = count == 0 ? 1 : count;
  if (size > 0xFFFFFFFFu) return false;
  if (handle_ == nullptr) {
    handle_ = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
  } else if (size != size_ && GlobalReAlloc(handle_, static_cast<DWORD>(size), GMEM_MOVEABLE) == nullptr) {
    return false;
  }
  if (handle_ == nullptr) return false;
  size_ = size;
  void* data = GlobalLock(handle_);
  if (data == nullptr) return false;
  if (count != 0) memcpy(data, bytes, count);
  // Left unlocked so that a later resize may move the block.
  GlobalUnlock(handle_);
  return true;
}

// Gives 0 until a Hold has allocated the block, so it has to be read after Hold.
uint32_t DrawingExportSteps::ReusedBlock::handle() const {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_));
}

// A freshly reset run is all zeros and passes too, so the result of Begin or RunDrawingExport has
// to be looked at first.
bool DrawingRun::Succeeded() const {
  if (beginStatus != 0 || beginReply != 0 || beginSelector != 0 || endStatus != 0) return false;
  for (int16_t status : objectStatuses) {
    if (status != 0 && status != 2) return false;
  }
  return true;
}

std::string DrawingStatusName(int32_t status) {
  // Narrowed to 16 bits first, so 65516 and -20 give the same name.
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

// Clears *run at once and keeps the pointer; the caller's DrawingRun must outlive this object, as
// each step writes its results there.
DrawingExportSteps::DrawingExportSteps(DrawingExportProc exportEntry, DrawingRun* run)
    : entry_(exportEntry), run_(run) {
  *run_ = DrawingRun();
  memset(&block_, 0, sizeof block_);
}

bool DrawingExportSteps::Begin(const Drawing& picture, const std::string& destPath, int32_t openFileHandle,
                               std::string* why) {
  // Equal size is refused as well, because the terminating zero needs a byte of its own.
  if (destPath.size() >= sizeof block_.destPath) {
    *why = "the output path is longer than the block holds (255 characters)";
    return false;
  }
  block_.selector = DRAW_SEL_VERSION;
  entry_(&block_);
  run_->version = block_.reply;

  block_.selector = DRAW_SEL_BEGIN;
  // The version step left its answer in this field; if it stayed, Accepted could take it for a
  // refusal.
  block_.reply = 0;
  block_.openFileHandle = openFileHandle;
  memcpy(block_.destPath, destPath.c_str(), destPath.size() + 1);
  block_.boundsTop = picture.top;
  block_.boundsLeft = picture.left;
  block_.boundsBottom = picture.bottom;
  block_.boundsRight = picture.right;
  run_->beginStatus = static_cast<int16_t>(entry_(&block_));
  run_->beginReply = block_.reply;
  // Read back after the call, since the translator can answer through this field too. Each step
  // sets the selector anew for the same reason.
  run_->beginSelector = block_.selector;
  // Set even when the translator refused; Accepted looks at the replies as well.
  began_ = true;
  return true;
}

bool DrawingExportSteps::Accepted() const {
  return began_ && run_->beginStatus == 0 && run_->beginReply == 0 && run_->beginSelector == 0;
}

bool DrawingExportSteps::Object(const DrawingObject& object, int16_t* status, std::string* why) {
  directory_.assign(8 * object.attributes.size(), 0);
  attributes_.clear();
  for (size_t a = 0; a < object.attributes.size(); ++a) {
    PutLE32(&directory_[8 * a], static_cast<uint32_t>(object.attributes[a].type));
    // The offset is the size before this record is added, so it must be taken ahead of the insert.
    // Records of 8 and 18 bytes get offsets 0 and 8.
    PutLE32(&directory_[8 * a + 4], static_cast<uint32_t>(attributes_.size()));
    attributes_.insert(attributes_.end(), object.attributes[a].record.begin(), object.attributes[a].record.end());
  }
  ObjectRecords records;
  records.objectClass = object.objectClass;
  records.variant = object.variant;
  records.top = object.top;
  records.left = object.left;
  records.bottom = object.bottom;
  records.right = object.right;
  records.hasData = object.hasData;
  records.data = object.data.data();
  records.dataSize = object.data.size();
  records.attributeCount = static_cast<int32_t>(object.attributes.size());
  records.directory = directory_.data();
  records.attributes = attributes_.data();
  records.attributesSize = attributes_.size();
  return Object(records, status, why);
}

// All blocks are filled before the step is set up, so running out of memory records no status. A
// true result means only that the translator was called; its verdict is in *status.
bool DrawingExportSteps::Object(const ObjectRecords& object, int16_t* status, std::string* why) {
  if ((object.hasData && !data_.Hold(object.data, object.dataSize)) ||
      !directoryBlock_.Hold(object.directory, 8 * static_cast<size_t>(object.attributeCount)) ||
      !attributeBlock_.Hold(object.attributes, object.attributesSize)) {
    *why = "the host's memory ran out";
    return false;
  }
  block_.selector = DRAW_SEL_OBJECT;
  block_.objectClass = object.objectClass;
  block_.objectVariant = object.variant;
  block_.boundsTop = object.top;
  block_.boundsLeft = object.left;
  block_.boundsBottom = object.bottom;
  block_.boundsRight = object.right;
  // Handles are taken after the Hold calls, which may have just allocated them. An object without
  // data passes 0, although data_ may still hold an earlier object's bytes.
  block_.objectData = object.hasData ? data_.handle() : 0;
  block_.attributeCount = object.attributeCount;
  block_.attributeDirectory = directoryBlock_.handle();
  block_.attributeData = attributeBlock_.handle();
  *status = static_cast<int16_t>(entry_(&block_));
  run_->objectStatuses.push_back(*status);
  return true;
}

void DrawingExportSteps::End() {
  block_.selector = DRAW_SEL_END;
  run_->endStatus = static_cast<int16_t>(entry_(&block_));
}

// The result covers only the path and the host's memory. A refused begin or a failed object still
// returns true, so the caller must also ask run->Succeeded().
bool RunDrawingExport(DrawingExportProc exportEntry, const Drawing& drawing, const std::string& destPath,
                      int32_t openFileHandle, DrawingRun* run, std::string* why, ObjectProgress progress,
                      void* user) {
  DrawingExportSteps steps(exportEntry, run);
  if (!steps.Begin(drawing, destPath, openFileHandle, why)) return false;
  if (steps.Accepted()) {
    for (size_t i = 0; i < drawing.objects.size(); ++i) {
      int16_t status = 0;
      // Memory running out stops the loop, but a bad status from the translator does not: later
      // objects are still handed over.
      if (!steps.Object(drawing.objects[i], &status, why)) break;
      if (progress != nullptr) progress(user, i, drawing.objects.size(), drawing.objects[i], status);
    }
  }
  // Taken after a refused begin or a broken loop too, so a run that got past Begin is closed.
  steps.End();
  // An unfinished loop shows only through the message, so *why must be empty when this function is
  // called.
  return why->empty();
}

}  // namespace drawhost
