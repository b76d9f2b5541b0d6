// The host's parameter blocks of the word-processing translators (word6trans
// and wp51trans): the import block, the export block, the paragraph record,
// the tab list and the picture record handed over on import. The host owns
// them; they are little-endian, packed with 2-byte alignment, and every
// offset is part of the contract with the host. Pointers and handles are
// 32-bit.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "hostif/document_codes.h"

static_assert(sizeof(void*) == 4, "the host blocks carry 32-bit addresses");

#pragma pack(push, 1)

// A paragraph's format. Indents are points; the three spacings are in the
// unit their unit code names. All values are 16.16.
struct ParagraphRecord {
  int32_t leftIndent;
  int32_t firstLineIndent;  // relative to leftIndent
  int32_t rightIndent;
  int32_t lineSpacing;
  int32_t spaceBefore;
  int32_t spaceAfter;
  int32_t lineSpacingUnit;  // DOC_UNIT_*
  int32_t spaceBeforeUnit;
  int32_t spaceAfterUnit;
};

// One tab stop; the host passes 20. A position of -1 ends the list.
struct TabEntry {
  uint8_t tabType;      // DOC_TAB_*
  uint8_t tabLeader;    // ' ' none, '.', '-', '_'
  int32_t tabPosition;  // 16.16 points from the left indent's origin
  uint8_t decimalChar;  // '.'
  uint8_t pad7;
};

// word6trans only: an embedded picture, in fixed global memory handed to the
// host with the run that holds DOC_TXT_PICTURE.
struct PictureRecord {
  uint32_t bitsHandle;  // fixed global memory with the metafile bits
  int32_t bitsLength;
  int32_t zero8;
  int32_t zero12;
  int32_t headerValue36;  // the picture header's i16 at +36, sign-extended
  int32_t headerValue38;  // the picture header's i16 at +38
  int32_t zero24;
  int32_t zero28;
  int32_t headerValue36Again;
  int32_t headerValue38Again;
  uint8_t notWritten40[2];
};

struct DocumentImportBlock {
  char* textBuffer;             // in: one run goes here, without a NUL
  int16_t selector;             // in/out: DOC_IMPORT_*; -1 answers
  int16_t errorCode;            // out: DOC_ERR_*; the host zeroes it
  int32_t charCount;            // out: characters in textBuffer
  uint8_t reserved12[2];
  int16_t fileHandle;           // in: the document, opened by the host
  int32_t charFlags;            // out: DOC_CHAR_*
  int16_t fontSize;             // out: whole points
  char faceName[32];            // out: NUL-terminated
  int32_t fontFamily;           // out: 0x10 roman ... 0x50 decorative, 0 none
  uint8_t colorIndex;           // out: DOC_COLOR_*
  uint8_t pad59;
  int32_t alignment;            // out: DOC_ALIGN_*
  uint8_t reserved64[2];
  ParagraphRecord* paragraph;   // in: host memory the translator fills
  TabEntry* tabs;               // in: 20 host entries the translator fills
  uint8_t reserved74;
  uint8_t columnCount;          // out: 1 to 10
  int16_t storyKind;            // in: DOC_STORY_*
  uint32_t picture;             // out: PictureRecord handle (word6trans)
  uint8_t reserved82[3];
  uint8_t pad85;
  int32_t openSettingA;         // out at open: 0 word6trans, 1 wp51trans
  int32_t marginTop;            // out: 16.16 points
  int32_t marginBottom;
  int32_t marginLeft;
  int32_t marginRight;
  int32_t columnGap;
  int16_t firstPageNumber;      // out: at least 1
  int16_t firstNoteNumber;
  uint8_t* noteMark;            // in: buffer for a length-prefixed mark
  int32_t docSettings[8];       // out at open; see DOC_SETTING_*
  uint8_t reserved150[28];
  int32_t openSettingB;         // out at open by wp51trans only: 1
  uint8_t reserved182[4];
  int16_t docResolutionV;       // out at open by word6trans: 72
  int16_t docResolutionH;
  uint8_t reserved190[16];
  uint8_t documentPath[256];    // in: length-prefixed
  uint8_t reserved462[174];
  char translatorPath[260];     // in: NUL-terminated; a file beside the translators
  uint8_t reserved896[14];
  int32_t geometryValid;        // out: 1 when the geometry below is filled
  int16_t resolutionV;          // out: units per inch of the rectangles
  int16_t resolutionH;
  int32_t pageRect[4];          // out: left, top, right, bottom
  int32_t paperRect[4];
};

struct DocumentExportBlock {
  int32_t selector;             // in/out: DOC_EXPORT_*; some answered -1
  int16_t* errorRef;            // out: DOC_ERR_NO_MEMORY is stored there
  int16_t* outputFileRef;       // in: the output's handle, created by the host
  int32_t* textLengthRef;       // in: characters at textRef
  uint8_t reserved16[8];
  char* textRef;                // in: DOC_TXT_* codes and ANSI 32 to 255
  int32_t* charFlagsRef;        // in: DOC_CHAR_*
  int16_t* fontSizeRef;         // in: quarter points
  char* faceNameRef;            // in: NUL-terminated
  uint8_t* fontFamilyRef;       // in
  uint8_t* colorIndexRef;       // in: DOC_COLOR_*
  int32_t* alignmentRef;        // in: DOC_ALIGN_*
  ParagraphRecord* paragraphRef;  // in
  TabEntry* tabsRef;            // in: 20 entries
  int32_t hostValues60[5];      // in: copied by word6trans, never used
  uint8_t reserved80[2];
  int16_t hostValue82;          // in: copied by word6trans, never used
  int16_t storyKind;            // in: DOC_STORY_*
  int16_t columnCountOut;       // in
  int32_t marginTop;            // in: 16.16 points
  int32_t marginBottom;
  int32_t marginLeft;
  int32_t marginRight;
  int32_t columnGap;
  uint8_t reserved108[4];
  int32_t noteRefPosition;      // in at DOC_EXPORT_NOTE: main-text position
  uint8_t* noteMark;            // in: length-prefixed; length 0 = automatic
  int16_t firstPageNumber;      // in
  int16_t firstNoteNumber;      // in
  int32_t docSettings[8];       // in: as on import
  uint8_t reserved156[4];
  int32_t hostValues160[6];     // in: copied by word6trans, never used
  uint8_t reserved184[12];
  int32_t hostValues196[4];     // in: copied by word6trans, never used
  uint8_t reserved212[704];
  int32_t geometryValid;        // in
  int16_t resolutionV;          // in
  int16_t resolutionH;
  int32_t pageRect[4];          // in: left, top, right, bottom of the text area
  int32_t paperRect[4];         // in: the paper
};

#pragma pack(pop)

// docSettings elements with a meaning of their own.
enum {
  DOC_SETTING_FACING_PAGES = 1,  // odd and even pages differ
  DOC_SETTING_TITLE_PAGE = 2,    // the first page has its own header and footer
  DOC_SETTING_NOTES_AT_END = 3,  // footnotes at the section's end
};

// The exports. Match, Import and Export are stdcall; word6trans's LibMain is
// cdecl, wp51trans's DllMain stdcall.
typedef int32_t(__attribute__((stdcall)) * DocumentMatchProc)(uint32_t file, uint32_t a2, uint32_t a3);
typedef void(__attribute__((stdcall)) * DocumentImportProc)(DocumentImportBlock* block);
typedef int32_t(__attribute__((stdcall)) * DocumentExportProc)(DocumentExportBlock* block);

static_assert(sizeof(ParagraphRecord) == 36);
static_assert(offsetof(ParagraphRecord, lineSpacing) == 12);
static_assert(offsetof(ParagraphRecord, lineSpacingUnit) == 24);
static_assert(offsetof(ParagraphRecord, spaceAfterUnit) == 32);

static_assert(offsetof(TabEntry, tabType) == 0);
static_assert(offsetof(TabEntry, tabLeader) == 1);
static_assert(offsetof(TabEntry, tabPosition) == 2);
static_assert(offsetof(TabEntry, decimalChar) == 6);
static_assert(sizeof(TabEntry) == 8);

static_assert(offsetof(PictureRecord, bitsLength) == 4);
static_assert(offsetof(PictureRecord, headerValue36) == 16);
static_assert(offsetof(PictureRecord, headerValue38) == 20);
static_assert(offsetof(PictureRecord, headerValue36Again) == 32);
static_assert(offsetof(PictureRecord, headerValue38Again) == 36);
static_assert(sizeof(PictureRecord) == 42);

static_assert(offsetof(DocumentImportBlock, textBuffer) == 0);
static_assert(offsetof(DocumentImportBlock, selector) == 4);
static_assert(offsetof(DocumentImportBlock, errorCode) == 6);
static_assert(offsetof(DocumentImportBlock, charCount) == 8);
static_assert(offsetof(DocumentImportBlock, reserved12) == 12);
static_assert(offsetof(DocumentImportBlock, fileHandle) == 14);
static_assert(offsetof(DocumentImportBlock, charFlags) == 16);
static_assert(offsetof(DocumentImportBlock, fontSize) == 20);
static_assert(offsetof(DocumentImportBlock, faceName) == 22);
static_assert(offsetof(DocumentImportBlock, fontFamily) == 54);
static_assert(offsetof(DocumentImportBlock, colorIndex) == 58);
static_assert(offsetof(DocumentImportBlock, alignment) == 60);
static_assert(offsetof(DocumentImportBlock, paragraph) == 66);
static_assert(offsetof(DocumentImportBlock, tabs) == 70);
static_assert(offsetof(DocumentImportBlock, columnCount) == 75);
static_assert(offsetof(DocumentImportBlock, storyKind) == 76);
static_assert(offsetof(DocumentImportBlock, picture) == 78);
static_assert(offsetof(DocumentImportBlock, openSettingA) == 86);
static_assert(offsetof(DocumentImportBlock, marginTop) == 90);
static_assert(offsetof(DocumentImportBlock, marginBottom) == 94);
static_assert(offsetof(DocumentImportBlock, marginLeft) == 98);
static_assert(offsetof(DocumentImportBlock, marginRight) == 102);
static_assert(offsetof(DocumentImportBlock, columnGap) == 106);
static_assert(offsetof(DocumentImportBlock, firstPageNumber) == 110);
static_assert(offsetof(DocumentImportBlock, firstNoteNumber) == 112);
static_assert(offsetof(DocumentImportBlock, noteMark) == 114);
static_assert(offsetof(DocumentImportBlock, docSettings) == 118);
static_assert(offsetof(DocumentImportBlock, reserved150) == 150);
static_assert(offsetof(DocumentImportBlock, openSettingB) == 178);
static_assert(offsetof(DocumentImportBlock, docResolutionV) == 186);
static_assert(offsetof(DocumentImportBlock, docResolutionH) == 188);
static_assert(offsetof(DocumentImportBlock, documentPath) == 206);
static_assert(offsetof(DocumentImportBlock, reserved462) == 462);
static_assert(offsetof(DocumentImportBlock, translatorPath) == 636);
static_assert(offsetof(DocumentImportBlock, geometryValid) == 910);
static_assert(offsetof(DocumentImportBlock, resolutionV) == 914);
static_assert(offsetof(DocumentImportBlock, resolutionH) == 916);
static_assert(offsetof(DocumentImportBlock, pageRect) == 918);
static_assert(offsetof(DocumentImportBlock, paperRect) == 934);
static_assert(sizeof(DocumentImportBlock) == 950);

static_assert(offsetof(DocumentExportBlock, selector) == 0);
static_assert(offsetof(DocumentExportBlock, errorRef) == 4);
static_assert(offsetof(DocumentExportBlock, outputFileRef) == 8);
static_assert(offsetof(DocumentExportBlock, textLengthRef) == 12);
static_assert(offsetof(DocumentExportBlock, textRef) == 24);
static_assert(offsetof(DocumentExportBlock, charFlagsRef) == 28);
static_assert(offsetof(DocumentExportBlock, fontSizeRef) == 32);
static_assert(offsetof(DocumentExportBlock, faceNameRef) == 36);
static_assert(offsetof(DocumentExportBlock, fontFamilyRef) == 40);
static_assert(offsetof(DocumentExportBlock, colorIndexRef) == 44);
static_assert(offsetof(DocumentExportBlock, alignmentRef) == 48);
static_assert(offsetof(DocumentExportBlock, paragraphRef) == 52);
static_assert(offsetof(DocumentExportBlock, tabsRef) == 56);
static_assert(offsetof(DocumentExportBlock, hostValues60) == 60);
static_assert(offsetof(DocumentExportBlock, hostValue82) == 82);
static_assert(offsetof(DocumentExportBlock, storyKind) == 84);
static_assert(offsetof(DocumentExportBlock, columnCountOut) == 86);
static_assert(offsetof(DocumentExportBlock, marginTop) == 88);
static_assert(offsetof(DocumentExportBlock, marginBottom) == 92);
static_assert(offsetof(DocumentExportBlock, marginLeft) == 96);
static_assert(offsetof(DocumentExportBlock, marginRight) == 100);
static_assert(offsetof(DocumentExportBlock, columnGap) == 104);
static_assert(offsetof(DocumentExportBlock, noteRefPosition) == 112);
static_assert(offsetof(DocumentExportBlock, noteMark) == 116);
static_assert(offsetof(DocumentExportBlock, firstPageNumber) == 120);
static_assert(offsetof(DocumentExportBlock, firstNoteNumber) == 122);
static_assert(offsetof(DocumentExportBlock, docSettings) == 124);
static_assert(offsetof(DocumentExportBlock, hostValues160) == 160);
static_assert(offsetof(DocumentExportBlock, hostValues196) == 196);
static_assert(offsetof(DocumentExportBlock, reserved212) == 212);
static_assert(offsetof(DocumentExportBlock, geometryValid) == 916);
static_assert(offsetof(DocumentExportBlock, resolutionV) == 920);
static_assert(offsetof(DocumentExportBlock, resolutionH) == 922);
static_assert(offsetof(DocumentExportBlock, pageRect) == 924);
static_assert(offsetof(DocumentExportBlock, paperRect) == 940);
static_assert(sizeof(DocumentExportBlock) == 956);
