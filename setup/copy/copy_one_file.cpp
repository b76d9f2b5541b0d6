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
int Skipped() {
  State().sourceMissingIgnored = 1;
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
  return COPY_FILE_OK;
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
  void CloseDest() {
    if (dest == HFILE_ERROR) return;
    if (append) {
      _lclose(dest);
    } else {
      LZClose(dest);
    }
    dest = HFILE_ERROR;
  }
  // A failed append given up leaves its target as it was, not with part
  // of the file after it.
  void CutAppendBack(LONG start) {
    if (append && dest != HFILE_ERROR && _llseek(dest, start, 0) == start)
      SetEndOfFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(dest)));
  }
  ~OpenFiles() {
    CloseDest();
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

  while (!FileExists(source)) {
    if (vital) {
      CopyMessage(IDS_REQUIRED_MISSING, MB_OK | MB_ICONSTOP, Upper(source).c_str());
      return COPY_ABORT;
    }
    switch (AskAboutFailure(IDS_SOURCE_MISSING, false, source.c_str())) {
      case FailureChoice::Ignore: return Skipped();
      case FailureChoice::Abort: return COPY_ABORT;
      case FailureChoice::Retry: RetryPause(); break;
    }
  }

  std::string dest = JoinPath(file.destDir, file.sourceName);
  // The name the file ends under: NEVER and OLDER look at that one.
  const std::string finalPath = InstalledPath(file);
  const bool append = file.appendTo[0] != '\0';
  if (append) {
    std::string target = JoinPath(file.destDir, file.appendTo);
    if (KeptFiles().count(Upper(target)) != 0) return COPY_FILE_OK;
    while (!FileExists(target)) {
      if (vital) {
        CopyMessage(IDS_APPEND_MISSING, MB_OK | MB_ICONSTOP, Upper(target).c_str());
        return COPY_ABORT;
      }
      switch (AskAboutFailure(IDS_CANNOT_APPEND, false, source.c_str(), target.c_str())) {
        case FailureChoice::Ignore: return Skipped();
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
    State().sourceMissingIgnored = 1;
    return COPY_FILE_NOT_OPENED;
  }

  LONG start = 0;
  for (;;) {
    if (append) {
      open.dest = OpenFile(dest.c_str(), &info, OF_WRITE);
      if (open.dest != HFILE_ERROR && (start = _llseek(open.dest, 0, 2)) < 0) open.CloseDest();
    } else {
      int handle = LZOpenFileA(dest.data(), &info, OF_CREATE | OF_WRITE);
      open.dest = handle < 0 ? HFILE_ERROR : handle;
    }
    if (open.dest != HFILE_ERROR) break;
    switch (AskAboutFailure(IDS_CANNOT_OPEN_DEST, vital, dest.c_str())) {
      case FailureChoice::Ignore: return Skipped();
      case FailureChoice::Abort: return COPY_ABORT;
      case FailureChoice::Retry: RetryPause(); break;
    }
  }

  for (;;) {
    LZSeek(open.source, 0, 0);
    LONG copied = append ? AppendCopy(open.source, open.dest) : LZCopy(open.source, open.dest);
    if (copied >= 0) break;
    switch (AskAboutFailure(IDS_CANNOT_EXPAND, vital, source.c_str(), dest.c_str())) {
      case FailureChoice::Ignore: open.CutAppendBack(start); return Skipped();
      case FailureChoice::Abort: open.CutAppendBack(start); return COPY_ABORT;
      case FailureChoice::Retry:
        RetryPause();
        // The copy starts the destination over (an append at its old end);
        // a full copy writes over everything a failed one left.
        _llseek(open.dest, start, 0);
        break;
    }
  }
  open.CloseDest();

  if (file.fileDate[0] != '\0') SetFileDate(dest.c_str(), file.fileDate);
  if (!append && file.renameTo[0] != '\0' && finalPath != dest) {
    for (;;) {
      OFSTRUCT deleted;
      bool cleared = !FileExists(finalPath) || OpenFile(finalPath.c_str(), &deleted, OF_DELETE) != HFILE_ERROR;
      if (cleared && MoveFileA(dest.c_str(), finalPath.c_str())) break;
      switch (AskAboutFailure(IDS_CANNOT_OPEN_DEST, vital, finalPath.c_str())) {
        case FailureChoice::Ignore: return Skipped();
        case FailureChoice::Abort: return COPY_ABORT;
        case FailureChoice::Retry: RetryPause(); break;
      }
    }
  }
  if (file.readOnly) SetFileAttributesA((append ? dest : finalPath).c_str(), FILE_ATTRIBUTE_READONLY);
  return COPY_FILE_OK;
}

}  // namespace setup
