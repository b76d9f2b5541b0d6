// The file and media lists of an install attempt, built from SETUP.INF and
// the engine's view of SETUP.CFG.
#pragma once

#include <string>
#include <utility>

#include "filelist/copy_records.h"

namespace setup {

// Allocates the two lists (the old ones of an earlier attempt are freed
// first); 0 when either cannot be had.
int CreateCopyLists();
// Frees both lists; called after each install attempt.
void FreeCopyLists();
// Fills the media list from [Source Media Descriptions] and sorts it.
void ReadSourceMedia();
// Fills the file list from every selected component, then makes their
// directories and reports files whose disk the media list does not
// describe; a damaged SETUP.INF (see InfDamage) stops it before that.
void BuildFileList();
// What is wrong with SETUP.INF for the list just built: the entries it
// lacks and those whose lines end early; empty when nothing is.
std::string InfDamage();
// Reads a file's line and appends its record; 0 when the record was
// refused (a name that would leave its directory) or not stored.
int AddFileRecord(const char* section, const char* fileName, const char* sourceDir, const char* destDir);
// Sorts the file list by disk; files of one disk keep their SETUP.INF order.
void SortFilesByDisk();
// The number of files without a media record, each reported in a box
// (but for one without a line in SETUP.INF, reported as a missing entry).
int ReportFilesWithoutMedia();

// A SETUP.INF text that ends without a line end was cut inside its last
// line: that line's section and key when it is an entry ("KEY" = ...),
// else two empty strings.
std::pair<std::string, std::string> UnendedLastEntry(const std::string& text);

void StripQuotes(char* field);
// The distribution's name of a file: the last letter of its extension an
// underscore (the extension starts at the first dot).
std::string MakeCompressedName(const std::string& name);

}  // namespace setup
