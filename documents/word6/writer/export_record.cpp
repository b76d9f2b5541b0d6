/*
 * Turns a host call, whose block points at current values, into a record that holds the values
 * themselves. Run values are taken for run calls only, while the selector, story, note fields and
 * margins are overwritten by every call. Since a null format pointer leaves the earlier value
 * standing, the result is complete only when the same copy is passed from call to call.
 */
#include "documents/word6/writer/export_record.h"

#include <string.h>

namespace {

void CopyRunValues(const DocumentExportBlock& block, ExportRecordCopy* copy) {
  int32_t length = block.textLengthRef != nullptr ? *block.textLengthRef : 0;
  // Text does not carry over as formats do: a null length or text pointer makes an empty run.
  if (length < 0 || block.textRef == nullptr) length = 0;
  if (length > kMaxRunText) length = kMaxRunText;
  memset(copy->text, 0, sizeof copy->text);
  if (length > 0) memcpy(copy->text, block.textRef, static_cast<size_t>(length));
  copy->textLength = length;

  if (block.charFlagsRef != nullptr) copy->charFlags = static_cast<uint32_t>(*block.charFlagsRef) & kCarriedCharFlags;
  if (block.fontSizeRef != nullptr) copy->fontSize = *block.fontSizeRef;
  if (block.faceNameRef != nullptr) {
    // Stopping at 259 characters leaves the slot's last byte for the NUL.
    const size_t length = strnlen(block.faceNameRef, kFaceNameSlot - 1);
    memcpy(copy->faceName, block.faceNameRef, length);
    copy->faceName[length] = '\0';
  }
  if (block.colorIndexRef != nullptr) {
    copy->colorIndex = *block.colorIndexRef <= DOC_COLOR_YELLOW ? *block.colorIndexRef : static_cast<uint8_t>(DOC_COLOR_BLACK);
  }
  if (block.alignmentRef != nullptr) copy->alignment = *block.alignmentRef;
  if (block.paragraphRef != nullptr) copy->paragraph = *block.paragraphRef;
  if (block.tabsRef != nullptr) memcpy(copy->tabs, block.tabsRef, sizeof copy->tabs);
}

}  // namespace

void ResetExportRecordCopy(ExportRecordCopy* copy) {
  memset(copy, 0, sizeof *copy);
  copy->colorIndex = DOC_COLOR_BLACK;
  for (TabEntry& tab : copy->tabs) {
    tab.tabLeader = ' ';
    tab.tabPosition = -1;
    tab.decimalChar = '.';
  }
}

void CopyExportBlock(const DocumentExportBlock& block, ExportRecordCopy* copy) {
  copy->selector = block.selector;
  if (block.selector == DOC_EXPORT_RUN) CopyRunValues(block, copy);
  copy->storyKind = block.storyKind;
  copy->noteRefPosition = block.noteRefPosition;
  // Cleared before the null test, so a call without a mark gets length 0 and not the mark of the
  // call before.
  memset(copy->noteMark, 0, sizeof copy->noteMark);
  if (block.noteMark != nullptr) {
    // Lengths above 127 stand for no mark; a mark longer than the slot is cut.
    int length = block.noteMark[0] > 127 ? 0 : block.noteMark[0];
    if (length > kMaxNoteMark) length = kMaxNoteMark;
    // The stored length matches the characters kept: 40 has become 31, and 200 has become 0.
    copy->noteMark[0] = static_cast<uint8_t>(length);
    memcpy(copy->noteMark + 1, block.noteMark + 1, static_cast<size_t>(length));
  }
  copy->marginTop = block.marginTop;
  copy->marginBottom = block.marginBottom;
  copy->marginLeft = block.marginLeft;
  copy->marginRight = block.marginRight;
  copy->columnGap = block.columnGap;
}
