// The translator's packed view of the host's blocks: the import block
// without its two pad bytes (+59 and +85), and tab arrays of 7-byte entries
// (the entries' pad bytes removed). The translator works on the packed
// copy; the host only ever sees its own layout, with the pads zeroed.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "hostif/document_blocks.h"

#pragma pack(push, 1)
struct WpImportView {
  char* textBuffer;
  int16_t selector;
  int16_t errorCode;
  int32_t charCount;
  uint8_t reserved12[2];
  int16_t fileHandle;
  int32_t charFlags;
  int16_t fontSize;
  char faceName[32];
  int32_t fontFamily;
  uint8_t colorIndex;
  int32_t alignment;  // host +60
  uint8_t reserved63[2];
  ParagraphRecord* paragraph;
  uint8_t* tabs;  // host TabEntry[20], packed to 7-byte entries
  uint8_t reserved73;
  uint8_t columnCount;
  int16_t storyKind;
  uint32_t picture;
  uint8_t reserved81[3];
  int32_t openSettingA;  // host +86
  int32_t marginTop;
  int32_t marginBottom;
  int32_t marginLeft;
  int32_t marginRight;
  int32_t columnGap;
  int16_t firstPageNumber;
  int16_t firstNoteNumber;
  uint8_t* noteMark;
  int32_t docSettings[8];
  uint8_t reserved148[28];
  int32_t openSettingB;
  uint8_t rest[770];  // host +182 to +949, then the two freed bytes
};
#pragma pack(pop)

static_assert(offsetof(WpImportView, colorIndex) == 58);
static_assert(offsetof(WpImportView, alignment) == 59);
static_assert(offsetof(WpImportView, paragraph) == 65);
static_assert(offsetof(WpImportView, tabs) == 69);
static_assert(offsetof(WpImportView, columnCount) == 74);
static_assert(offsetof(WpImportView, storyKind) == 75);
static_assert(offsetof(WpImportView, openSettingA) == 84);
static_assert(offsetof(WpImportView, marginTop) == 88);
static_assert(offsetof(WpImportView, columnGap) == 104);
static_assert(offsetof(WpImportView, firstPageNumber) == 108);
static_assert(offsetof(WpImportView, noteMark) == 112);
static_assert(offsetof(WpImportView, docSettings) == 116);
static_assert(offsetof(WpImportView, openSettingB) == 176);
static_assert(sizeof(WpImportView) == sizeof(DocumentImportBlock));

inline constexpr int kWpTabArrayBytes = 160;  // 20 host entries of 8 bytes
inline constexpr int kWpPackedTabBytes = 7;

// The host's block into the packed copy, and the host's tab array packed in
// place (the bytes past the 20 packed entries are cleared).
void UnpackImportBlock(const DocumentImportBlock* host, WpImportView* view);
// The reverse: the tab array back to 8-byte entries with zero pads, and the
// packed copy back into the host's block with zero pads.
void PackImportBlock(const WpImportView* view, DocumentImportBlock* host);

// A tab array packed in place, and back (8-byte entries, zero pads).
void PackTabArray(uint8_t* tabs);
void UnpackTabArray(uint8_t* tabs);

// One packed tab entry.
struct WpTab {
  uint8_t type;
  uint8_t leader;
  int32_t position;
  uint8_t decimal;
};
WpTab GetPackedTab(const uint8_t* tabs, int index);
void SetPackedTab(uint8_t* tabs, int index, const WpTab& tab);
