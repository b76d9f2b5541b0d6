// The fixed and small tables of a written document: the section's
// modifiers, the style sheet, the font table, the document properties and
// the associated strings.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"
#include "documents/word6/writer/export_fonts.h"
#include "documents/word6/writer/output_file.h"
#include "documents/word6/writer/run_sprms.h"

// The page Word gets when the host's geometry gives none (A4, in twips).
inline constexpr int32_t kDefaultPageWidth = 11905;
inline constexpr int32_t kDefaultPageHeight = 16837;

// The page's width and height in twips from the finishing call's paper.
void PageSizeTwips(const DocumentExportBlock& block, int32_t* width, int32_t* height);

// The section's modifiers, from the host's block of the finishing call;
// `headerPresence` is the header and footer presence byte (0 without).
void BuildSepx(const DocumentExportBlock& block, uint8_t headerPresence, SprmList* out);

// Each writes its table at the current position and returns its length.
int32_t WriteSepx(OutputFile* out, const SprmList& sepx);
int32_t WriteStyleSheet(OutputFile* out);
int32_t WriteFontTable(OutputFile* out, const ExportFontTable& fonts);
int32_t WriteDop(OutputFile* out, const DocumentExportBlock& block);
int32_t WriteAssociatedStrings(OutputFile* out);

inline constexpr int32_t kStyleSheetLength = 112;
inline constexpr int32_t kDopLength = 84;
inline constexpr int32_t kAssociatedStringsLength = 55;
