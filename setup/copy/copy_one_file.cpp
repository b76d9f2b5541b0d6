// One file of the list: found, tested against what is installed, expanded
// or appended, dated, renamed and protected, with the user asked about
// every failure.
#include <set>
#include <string>

#include "copy/copy_engine.h"
#include "copy/copy_messages.h"
#include "filelist/file_list.h"
#include "flow/setup_state.h"
#include "flow/toolkit_wrappers.h"
#include "install/file_presence.h"
#include "install/join_path.h"
#include "lz/lz.h"
#include "machine/machine.h"
#include "progress/progress_window.h"

namespace setup {
namespace {

bool IsReadOnly(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A file the overwrite mode replaces loses its read-only attribute first.
void ClearReadOnly(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

std::string Upper(std::string text) {
  CharUpperA(text.data());
  return text;
}

// A file left out after a failure leaves the install incomplete.
int Skipped(const std::string& what, const char* why) {
  State().sourceMissingIgnored = 1;
  ReportNotInstalled(what, why);
  return COPY_FILE_OK;
}

// The installed files this copy left as they were (NEVER, OLDER, a
// protected file): nothing is appended to them either.
std::set<std::string>& KeptFiles() {
  static std::set<std::string> kept;
  return kept;
}

int Kept(const std::string& path) {
  KeptFiles().insert(Upper(path));
  ++State().report.kept;
  return COPY_FILE_OK;
}

bool SamePath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

bool RemoveFile(const std::string& path) {
  OFSTRUCT info;
  return !FileExists(path) || OpenFile(path.c_str(), &info, OF_DELETE) != HFILE_ERROR;
}

// Where a full copy is expanded until it is complete: beside its
// destination, the last letter of the extension a '$' (as the distribution
// marks its compressed files with an underscore), so that an older file
// keeps its name, and no half-written file ever has it.
std::string PartialPath(const std::string& destDir, const std::string& name) {
  std::string partial = MakeCompressedName(name);
  partial.back() = '$';
  if (SamePath(partial, name)) partial.back() = '#';
  return JoinPath(destDir, partial);
}

void RetryPause() {
  RefocusStatusWindow();
  PumpStatusMessages();
}

std::string SourceDirectory() {
  char sourceDir[kTextSize];
  GetSymbol("STF_SRCDIR", sourceDir, sizeof sourceDir);
  return sourceDir;
}

struct OpenFiles {
  int source = -1;
  HFILE dest = HFILE_ERROR;
  bool append = false;
  LONG start = 0;       // an append's target length before it
  std::string partial;  // a full copy's file until it takes its name
  void CloseDest() {
    if (dest == HFILE_ERROR) return;
    if (append) {
      _lclose(dest);
    } else {
      LZClose(dest);
    }
    dest = HFILE_ERROR;
  }
  // Gives up what the copy wrote: an append's target is cut back to its
  // old end, a full copy's partial file is removed.
  void Discard() {
    if (append && dest != HFILE_ERROR && _llseek(dest, start, 0) == start)
      SetEndOfFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(dest)));
    CloseDest();
    if (!partial.empty()) RemoveFile(partial);
  }
  ~OpenFiles() {
    Discard();
    if (source >= 0) LZClose(source);
  }
};

}  // namespace

void ForgetKeptFiles() { KeptFiles().clear(); }

std::string SourceFilePath(const std::string& sourceDir, const MediaRecord& media, const std::string& name) {
  std::string directory = sourceDir;
  char letter = static_cast<char>(toupper(static_cast<unsigned char>(directory.empty() ? 0 : directory[0])));
  if (letter != 'A' && letter != 'B') directory = JoinPath(directory, media.subDir);
  return JoinPath(directory, name);
}

std::string InstalledPath(const FileRecord& file) {
  return JoinPath(file.destDir, file.renameTo[0] != '\0' ? file.renameTo : file.sourceName);
}

int AppendCopy(int source, HFILE destination) {
  DWORD size = (GetVersion() & 0xFF) == 4 ? 32000 : 64000;
  HGLOBAL block = nullptr;
  while ((block = GlobalAlloc(GMEM_MOVEABLE, size)) == nullptr) {
    size /= 2;
    if (size < 1000) return -1;
  }
  char* buffer = static_cast<char*>(GlobalLock(block));
  if (buffer == nullptr) {
    GlobalFree(block);
    return -1;
  }
  int result = 0;
  for (;;) {
    int got = LZRead(source, buffer, static_cast<int>(size));
    if (got < 0) {  // an expansion error, never a count to write
      result = -1;
      break;
    }
    if (got > 0 && _lwrite(destination, buffer, static_cast<UINT>(got)) != static_cast<UINT>(got)) {
      result = -1;
      break;
    }
    if (static_cast<DWORD>(got) < size) break;
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return result;
}

int CopyOneFile(const MediaRecord& media, const FileRecord& file) {
  const bool vital = file.vital != 0;
  std::string source = SourceFilePath(SourceDirectory(), media, MakeCompressedName(file.sourceName));
  std::string dest = JoinPath(file.destDir, file.sourceName);
  // The name the file ends under: NEVER and OLDER look at that one.
  const std::string finalPath = InstalledPath(file);
  const bool append = file.appendTo[0] != '\0';
  const std::string target = append ? JoinPath(file.destDir, file.appendTo) : std::string();
  // How the summary names the file.
  const std::string shown = append ? std::string(file.sourceName) + " appended to " + target : finalPath;

  while (!FileExists(source)) {
    if (vital) {
      CopyMessage(IDS_REQUIRED_MISSING, MB_OK | MB_ICONSTOP, Upper(source).c_str());
      return COPY_ABORT;
    }
    switch (AskAboutFailure(IDS_SOURCE_MISSING, false, source.c_str())) {
      case FailureChoice::Ignore: return Skipped(shown, "its source is missing");
      case FailureChoice::Abort: return COPY_ABORT;
      case FailureChoice::Retry: RetryPause(); break;
    }
  }

  if (append) {
    if (KeptFiles().count(Upper(target)) != 0) return COPY_FILE_OK;
    while (!FileExists(target)) {
      if (vital) {
        CopyMessage(IDS_APPEND_MISSING, MB_OK | MB_ICONSTOP, Upper(target).c_str());
        return COPY_ABORT;
      }
      switch (AskAboutFailure(IDS_CANNOT_APPEND, false, source.c_str(), target.c_str())) {
        case FailureChoice::Ignore: return Skipped(shown, "the file it is appended to is missing");
        case FailureChoice::Abort: return COPY_ABORT;
        case FailureChoice::Retry: RetryPause(); break;
      }
    }
    dest = target;
  } else {
    bool exists = FileExists(finalPath);
    switch (file.overwriteMode) {
      case OVERWRITE_NEVER:
        if (exists) return Kept(finalPath);
        break;
      case OVERWRITE_OLDER:
        if (exists && CompareFileDates(source.c_str(), finalPath.c_str(), file.fileDate) != 0) return Kept(finalPath);
        break;
      case OVERWRITE_UNPROTECTED:
        if (exists && IsReadOnly(finalPath)) return Kept(finalPath);  // a protected file stays
        break;
      default:
        break;
    }
    if (file.overwriteMode != OVERWRITE_UNPROTECTED) {
      ClearReadOnly(finalPath);
      ClearReadOnly(dest);
    }
  }

  OpenFiles open;
  open.append = append;
  OFSTRUCT info;
  open.source = LZOpenFileA(source.data(), &info, OF_READ);
  if (open.source < 0) {
    CopyMessage(IDS_CANNOT_OPEN_SOURCE, MB_OK | MB_ICONSTOP, source.c_str());
    if (vital) return COPY_ABORT;
    Skipped(shown, "its source does not open for expansion");
    return COPY_FILE_NOT_OPENED;
  }

  // A full copy is expanded beside its destination and takes its name only
  // once it is complete; a failed copy is given up before the user is
  // asked, so no half-written file is left whatever the answer, and a
  // retry starts again from the source's first byte.
  if (!append) open.partial = PartialPath(file.destDir, file.sourceName);
  for (;;) {
    for (;;) {
      if (append) {
        open.dest = OpenFile(dest.c_str(), &info, OF_WRITE);
        if (open.dest != HFILE_ERROR && (open.start = _llseek(open.dest, 0, 2)) < 0) open.CloseDest();
      } else {
        int handle = LZOpenFileA(open.partial.data(), &info, OF_CREATE | OF_WRITE);
        open.dest = handle < 0 ? HFILE_ERROR : handle;
      }
      if (open.dest != HFILE_ERROR) break;
      switch (AskAboutFailure(IDS_CANNOT_OPEN_DEST, vital, dest.c_str())) {
        case FailureChoice::Ignore: return Skipped(shown, "its destination does not open");
        case FailureChoice::Abort: return COPY_ABORT;
        case FailureChoice::Retry: RetryPause(); break;
      }
    }
    LZSeek(open.source, 0, 0);
    LONG copied = append ? AppendCopy(open.source, open.dest) : LZCopy(open.source, open.dest);
    if (copied >= 0) break;
    open.Discard();
    switch (AskAboutFailure(IDS_CANNOT_EXPAND, vital, source.c_str(), dest.c_str())) {
      case FailureChoice::Ignore: return Skipped(shown, "it could not be expanded");
      case FailureChoice::Abort: return COPY_ABORT;
      case FailureChoice::Retry: RetryPause(); break;
    }
  }
  open.CloseDest();

  if (!append) {
    // The complete file replaces what had the destination's name.
    for (;;) {
      if (RemoveFile(dest) && MoveFileA(open.partial.c_str(), dest.c_str())) break;
      switch (AskAboutFailure(IDS_CANNOT_OPEN_DEST, vital, dest.c_str())) {
        case FailureChoice::Ignore: return Skipped(shown, "its destination could not be replaced");
        case FailureChoice::Abort: return COPY_ABORT;
        case FailureChoice::Retry: RetryPause(); break;
      }
    }
    open.partial.clear();
  }

  if (file.fileDate[0] != '\0') SetFileDate(dest.c_str(), file.fileDate);
  if (!append && file.renameTo[0] != '\0' && !SamePath(finalPath, dest)) {
    for (;;) {
      if (RemoveFile(finalPath) && MoveFileA(dest.c_str(), finalPath.c_str())) break;
      FailureChoice choice = AskAboutFailure(IDS_CANNOT_OPEN_DEST, vital, finalPath.c_str());
      if (choice == FailureChoice::Retry) {
        RetryPause();
        continue;
      }
      // The file never reached its name: nothing of it stays under the
      // source's name either.
      RemoveFile(dest);
      return choice == FailureChoice::Ignore ? Skipped(shown, "it could not be renamed") : COPY_ABORT;
    }
  }
  if (file.readOnly) SetFileAttributesA((append ? dest : finalPath).c_str(), FILE_ATTRIBUTE_READONLY);
  ++State().report.installed;
  return COPY_FILE_OK;
}

}  // namespace setup
