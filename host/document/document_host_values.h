// The host's side of a word-processing export: the current values that the
// export block's pointers name, so that one block serves every call. The
// host (filterhost), the writer's tests and its benchmark all set up the
// block this way.
#pragma once

#include <stdint.h>
#include <string.h>

#include "hostif/document_blocks.h"

struct DocumentHostValues {
  int16_t error = 0;
  int16_t outputHandle = 0;
  int32_t textLength = 0;
  char text[300] = {};
  int32_t charFlags = 0;
  int16_t fontSize = 40;  // quarter points
  char faceName[300] = "Times New Roman";
  uint8_t fontFamily = 0x10;
  uint8_t colorIndex = DOC_COLOR_BLACK;
  int32_t alignment = DOC_ALIGN_LEFT;
  ParagraphRecord paragraph{};
  TabEntry tabs[kDocTabCount] = {};
  uint8_t noteMark[256] = {};

  DocumentHostValues() { ClearTabs(); }
  DocumentHostValues(const DocumentHostValues&) = delete;
  DocumentHostValues& operator=(const DocumentHostValues&) = delete;

  // An empty tab list: every position -1.
  void ClearTabs() {
    for (TabEntry& tab : tabs) tab = TabEntry{DOC_TAB_LEFT, ' ', -1, '.', 0};
  }

  // Points the block's pointers at these values.
  void Wire(DocumentExportBlock* block) {
    block->errorRef = &error;
    block->outputFileRef = &outputHandle;
    block->textLengthRef = &textLength;
    block->textRef = text;
    block->charFlagsRef = &charFlags;
    block->fontSizeRef = &fontSize;
    block->faceNameRef = faceName;
    block->fontFamilyRef = &fontFamily;
    block->colorIndexRef = &colorIndex;
    block->alignmentRef = &alignment;
    block->paragraphRef = &paragraph;
    block->tabsRef = tabs;
    block->noteMark = noteMark;
  }

  // The run's characters (at most 256 reach the block's count).
  void SetText(const char* characters, size_t length) {
    if (length > sizeof text) length = sizeof text;
    memset(text, 0, sizeof text);
    memcpy(text, characters, length);
    textLength = static_cast<int32_t>(length);
  }

  // A length-prefixed note mark (length 0: numbered automatically).
  void SetNoteMark(const char* mark, size_t length) {
    if (length > 255) length = 255;
    memset(noteMark, 0, sizeof noteMark);
    noteMark[0] = static_cast<uint8_t>(length);
    memcpy(noteMark + 1, mark, length);
  }
};
