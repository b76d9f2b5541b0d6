// The copy loop: each disk that holds needed files, in disk order, asked
// for and copied from, with the user free to cancel between any two steps.
#include <stdio.h>

#include <string>

#include "copy/copy_engine.h"
#include "copy/copy_messages.h"
#include "filelist/file_list.h"
#include "flow/interruption.h"
#include "flow/setup_state.h"
#include "flow/toolkit_wrappers.h"
#include "install/file_presence.h"
#include "kernel/machine_paths.h"
#include "progress/progress_window.h"
#include "records/record_array.h"

namespace setup {
namespace {

// False when the user pressed Cancel and confirmed the exit; No goes on
// (with the status window refocused, unless `refocus` is false).
bool CancelCheck(bool refocus = true) {
  if (PumpStatusMessages()) return true;
  if (CopyMessage(IDS_CONFIRM_EXIT, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDNO) return false;
  ClearStatusCancel();
  if (refocus) RefocusStatusWindow();
  return true;
}


bool MediaHasDisk(const char* diskText) {
  MediaRecord media;
  int list = State().mediaList;
  for (int i = 0; i < GetRecordCount(list); ++i)
    if (GetRecordAt(list, &media, i) && lstrcmpiA(media.diskText, diskText) == 0) return true;
  return false;
}

}  // namespace

int IsDiskNeeded(const MediaRecord& media) {
  FileRecord file;
  int list = State().fileList;
  for (int i = 0; i < GetRecordCount(list); ++i)
    if (GetRecordAt(list, &file, i) && lstrcmpiA(file.diskText, media.diskText) == 0) return 1;
  return 0;
}

int PromptForDisk(const MediaRecord& media, const std::string& sourceDir) {
  std::string tag = SourceFilePath(sourceDir, media, media.tagFile);
  // The box names the disk only: where the setup looks is said here.
  std::string where = tag;
  std::string host = winkernel::HostPath(tag.c_str());
  if (!host.empty() && host != tag) where += " (" + host + ")";
  while (!FileExists(tag)) {
    fprintf(stderr, "setup: disk \"%s\": %s is not there\n", media.label, where.c_str());
    if (CopyMessage(IDS_INSERT_DISK, MB_OKCANCEL | MB_ICONINFORMATION, media.label) != IDOK) {
      State().report.stopReason = "the disk labeled \"" + std::string(media.label) + "\" was not found: " + where +
                                  " is not there";
      return 0;
    }
    RefocusStatusWindow();
  }
  return 1;
}

int CopyFiles() {
  SetupState& state = State();
  state.sourceMissingIgnored = 0;
  ForgetKeptFiles();
  int files = state.fileList;
  int count = GetRecordCount(files);
  FileRecord file;
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    if (!GetRecordAt(files, &file, i)) continue;
    total += static_cast<uint32_t>(file.size);
    // A file no disk holds is never copied: the install is incomplete.
    if (!MediaHasDisk(file.diskText)) {
      state.sourceMissingIgnored = 1;
      ReportNotInstalled(InstalledPath(file), "no source media line describes its disk");
    }
  }
  // So is one whose entry was refused when the list was built.
  if (state.filesRefused > 0) state.sourceMissingIgnored = 1;
  uint64_t range = total / 10;
  SetProgressRange(0, range > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(range));

  char sourceDir[kTextSize];
  GetSymbol("STF_SRCDIR", sourceDir, sizeof sourceDir);
  SortFilesByDisk();

  uint64_t done = 0;
  MediaRecord media;
  for (int m = 0; m < GetRecordCount(state.mediaList); ++m) {
    if (!GetRecordAt(state.mediaList, &media, m)) continue;
    if (!CancelCheck()) return COPY_CANCELLED;
    if (!IsDiskNeeded(media)) continue;
    if (!CancelCheck(false)) return COPY_CANCELLED;
    if (!PromptForDisk(media, sourceDir)) return COPY_CANCELLED;
    if (!CancelCheck()) return COPY_CANCELLED;
    SetWindowTextA(StatusWindow(), media.label);
    // Every file of this disk, in the sorted order; files are matched to
    // their disk by its text, so none of another disk can stop them.
    for (int i = 0; i < count; ++i) {
      if (!GetRecordAt(files, &file, i) || lstrcmpiA(file.diskText, media.diskText) != 0) continue;
      if (!CancelCheck()) return COPY_CANCELLED;
      std::string shown = InstalledPath(file);
      SetDlgItemTextA(StatusWindow(), IDC_STATUS_FILE, shown.c_str());
      if (!CancelCheck()) return COPY_CANCELLED;
      done += static_cast<uint32_t>(file.size);
      uint64_t position = done / 10;
      SetProgressPos(position > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(position));
      if (CopyOneFile(media, file) == COPY_ABORT) return COPY_CANCELLED;
      StopIfInterrupted();
    }
  }
  GiveUpPendingFiles();
  return COPY_DONE;
}

}  // namespace setup
