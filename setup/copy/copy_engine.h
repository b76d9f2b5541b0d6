// The setup's own copy engine: the distribution's files, disk by disk,
// expanded with the LZ calls (or appended to another file) under the status
// window, with the overwrite rules, dates, final names and read-only
// attributes; and the disk-space check before it.
#pragma once

#include <stdint.h>

#include <string>

#include "filelist/copy_records.h"
#include "kernel/kernel.h"

namespace setup {

constexpr int COPY_DONE = 1;
constexpr int COPY_CANCELLED = 6;
constexpr int COPY_ABORT = 7;
// CopyOneFile: copied, skipped or ignored; a source that does not open.
constexpr int COPY_FILE_OK = 0;
constexpr int COPY_FILE_NOT_OPENED = 1;

// COPY_DONE, or COPY_CANCELLED when the user quit or a failure aborted.
int CopyFiles();
// 1 when some file of the list is on the disk (its text, case-blind).
int IsDiskNeeded(const MediaRecord& media);
// 1 once the disk's tag file is there; 0 when the user cancels.
int PromptForDisk(const MediaRecord& media, const std::string& sourceDir);
int CopyOneFile(const MediaRecord& media, const FileRecord& file);
// Starts a copy's record of the installed files it left alone: a file is
// never appended to one of them.
void ForgetKeptFiles();
// After the copy: files still waiting for appends that never came are
// removed and reported as not installed.
void GiveUpPendingFiles();
// Appends the rest of an LZ source to a plain destination: 0, or -1.
int AppendCopy(int source, HFILE destination);
// 0 when the source is newer (copy), 1 same time, 2 older or unreadable.
int CompareFileDates(const char* sourcePath, const char* destPath, const char* fileDate);
// 1 when some destination drive runs out of space, else 0.
int CheckDiskSpace();
// cluster x (size / cluster + 1) for an existing file, 0 when it does not
// open.
int64_t ClusterRoundedSize(const char* path, int64_t clusterBytes);

// Where a file of a disk is read: the source directory, the disk's
// sub-folder unless the source is drive A or B, and the name.
std::string SourceFilePath(const std::string& sourceDir, const MediaRecord& media, const std::string& name);
// Where a file ends up: its destination directory and its final name (the
// new name when it has one, else its own).
std::string InstalledPath(const FileRecord& file);
// A file line's date ("YYYY-MM-DD") as a DOS date; false for no date or
// one DOS dates cannot hold.
bool ParseFileDate(const char* fileDate, WORD* dosDate);
// Gives an installed file that date at 19:00:00; false when it cannot.
bool SetFileDate(const char* path, const char* fileDate);

}  // namespace setup
