// One file of the list: found, tested against what is installed, expanded
// or appended, dated, renamed and protected, with the user asked about
// every failure.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "copy/copy_engine.h"
#include "copy/copy_messages.h"
#include "filelist/file_list.h"
#include "flow/interruption.h"
#include "flow/setup_state.h"
#include "flow/toolkit_wrappers.h"
#include "install/file_presence.h"
#include "kernel/interrupt_cleanup.h"
#include "kernel/machine_paths.h"
#include "records/record_array.h"
#include "install/join_path.h"
#include "lz/lz.h"
#include "lz/szdd_decoder.h"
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

// A vital failure stops the copy: the summary names the file and why.
int Aborted(const std::string& what, const std::string& why) {
  State().report.stopReason = what + ": " + why;
  return COPY_ABORT;
}

// A partial file is removed when a signal or an abort ends the setup.
struct TrackedFile {
  std::string host;
  explicit TrackedFile(const std::string& path) : host(winkernel::HostPath(path.c_str())) {
    if (!host.empty()) interrupt_cleanup::Track(host.c_str());
  }
  ~TrackedFile() {
    if (!host.empty()) interrupt_cleanup::Untrack(host.c_str());
  }
  TrackedFile(const TrackedFile&) = delete;
  TrackedFile& operator=(const TrackedFile&) = delete;
};

// A copied file that later files are appended to: it stays under its
// partial name until the last of them is in, then takes its name in one
// rename, so a stop at any point leaves the older file or none.
struct PendingFile {
  std::string partial;
  std::string shown;
  int appendsLeft = 0;
  bool readOnly = false;
  std::shared_ptr<TrackedFile> tracked;
};

std::map<std::string, PendingFile>& PendingFiles() {
  static std::map<std::string, PendingFile> pending;
  return pending;
}

// A pending file that will never be complete: removed, and reported as
// not installed.
void GiveUp(const PendingFile& file, const std::string& why) {
  RemoveFile(file.partial);
  Skipped(file.shown, why.c_str());
}

// Targets given up because an append into them failed: later appends to
// them are left out with them.
std::set<std::string>& DroppedFiles() {
  static std::set<std::string> dropped;
  return dropped;
}

// How many files of the list are appended to `path`.
int AppendsInto(const std::string& path) {
  int list = State().fileList;
  FileRecord other;
  int count = 0;
  for (int i = 0; i < GetRecordCount(list); ++i)
    if (GetRecordAt(list, &other, i) && other.appendTo[0] != '\0' &&
        SamePath(JoinPath(other.destDir, other.appendTo), path))
      ++count;
  return count;
}

// Replaces whatever has the name in one step.
bool Replace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

void RetryPause() {
  RefocusStatusWindow();
  PumpStatusMessages();
}

// Whether the source starts with the compressed format's signature (a file
// cut inside its header included); any other source is copied as it is.
bool IsCompressed(const std::string& source) {
  HFILE file = _lopen(source.c_str(), OF_READ);
  if (file == HFILE_ERROR) return false;
  uint8_t head[winlz::kSzddHeaderSize];
  UINT got = _lread(file, head, sizeof head);
  _lclose(file);
  winlz::SzddHeader header;
  return got != static_cast<UINT>(-1) && winlz::ParseSzddHeader(head, got, header) != winlz::HeaderCheck::NotSzdd;
}

// A source copied as it is carries no check of its own: one whose length is
// not the size its line gives (when the line gives one) is damaged, as a
// compressed file whose data disagrees with its header is.
std::string PlainSizeDamage(long long copied, int32_t size) {
  if (size <= 0 || copied == size) return "";
  return "the file is damaged: it is not compressed and holds " + std::to_string(copied) +
         " bytes where SETUP.INF gives " + std::to_string(size);
}

// TakeName's result when the file has its name.
constexpr int kNamed = -1;

// The complete file replaces what had its name, in one rename; else the
// copy's result (the partial file removed).
int TakeName(const std::string& partial, const std::string& finalPath, const std::string& shown, bool vital,
             bool readOnly) {
  for (;;) {
    errno = 0;
    if (Replace(partial, finalPath)) break;
    const std::string why = std::string("it could not take its name: ") + strerror(errno != 0 ? errno : EIO);
    FailureChoice choice = AskAboutFailure(IDS_CANNOT_OPEN_DEST, vital, finalPath.c_str());
    if (choice == FailureChoice::Retry) {
      RetryPause();
      continue;
    }
    RemoveFile(partial);
    return choice == FailureChoice::Ignore ? Skipped(shown, why.c_str()) : Aborted(finalPath, why);
  }
  if (readOnly) SetFileAttributesA(finalPath.c_str(), FILE_ATTRIBUTE_READONLY);
  return kNamed;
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
  // Closes the destination; false (errno set) when its last bytes could
  // not be written.
  bool CloseDest() {
    if (dest == HFILE_ERROR) return true;
    // A created destination is a plain handle: _lclose tells whether the
    // bytes it still gathered reached the disk.
    bool written = _lclose(dest) != HFILE_ERROR;
    dest = HFILE_ERROR;
    return written;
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

void ForgetKeptFiles() {
  KeptFiles().clear();
  DroppedFiles().clear();
  PendingFiles().clear();
}

void GiveUpPendingFiles() {
  for (auto& [name, file] : PendingFiles()) GiveUp(file, "not every file appended to it was installed");
  PendingFiles().clear();
}

std::string SourceFilePath(const std::string& sourceDir, const MediaRecord& media, const std::string& name) {
  std::string directory = sourceDir;
  char letter = static_cast<char>(toupper(static_cast<unsigned char>(directory.empty() ? 0 : directory[0])));
  if (letter != 'A' && letter != 'B') directory = JoinPath(directory, media.subDir);
  return JoinPath(directory, name);
}

std::string InstalledPath(const FileRecord& file) {
  return JoinPath(file.destDir, file.renameTo[0] != '\0' ? file.renameTo : file.sourceName);
}

namespace {

// AppendCopy, telling a damaged source (LZERROR_READ) from a failed write
// (LZERROR_WRITE, errno kept).
int AppendCopyFault(int source, HFILE destination, int& fault, long long& appended) {
  fault = 0;
  appended = 0;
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
  int error = 0;
  for (;;) {
    // A signal stops a long append between two chunks.
    if (PendingSignal() != 0) {
      result = -1;
      break;
    }
    int got = LZRead(source, buffer, static_cast<int>(size));
    if (got < 0) {  // an expansion error, never a count to write
      fault = LZERROR_READ;
      result = -1;
      break;
    }
    if (got > 0 && _lwrite(destination, buffer, static_cast<UINT>(got)) != static_cast<UINT>(got)) {
      error = errno;
      fault = LZERROR_WRITE;
      result = -1;
      break;
    }
    appended += got;
    if (static_cast<DWORD>(got) < size) break;
  }
  GlobalUnlock(block);
  GlobalFree(block);
  errno = error;
  return result;
}

}  // namespace

int AppendCopy(int source, HFILE destination) {
  int fault;
  long long appended;
  return AppendCopyFault(source, destination, fault, appended);
}

int CopyOneFile(const MediaRecord& media, const FileRecord& file) {
  const bool vital = file.vital != 0;
  std::string source = SourceFilePath(SourceDirectory(), media, MakeCompressedName(file.sourceName));
  // The name the file ends under: NEVER and OLDER look at that one.
  const std::string finalPath = InstalledPath(file);
  const bool append = file.appendTo[0] != '\0';
  const std::string target = append ? JoinPath(file.destDir, file.appendTo) : std::string();
  // How the summary names the file.
  const std::string shown = append ? std::string(file.sourceName) + " appended to " + target : finalPath;

  while (!FileExists(source)) {
    const char* const missing = "the file is missing from the distribution";
    if (vital) {
      CopyMessage(IDS_REQUIRED_MISSING, MB_OK | MB_ICONSTOP, Upper(source).c_str());
      return Aborted(source, missing);
    }
    switch (AskAboutFailure(IDS_SOURCE_MISSING, false, source.c_str())) {
      case FailureChoice::Ignore: return Skipped(shown, "its source is missing");
      case FailureChoice::Abort: return Aborted(source, missing);
      case FailureChoice::Retry: RetryPause(); break;
    }
  }
  // A source that is not a file (a FIFO, a device) is never opened: the
  // open could wait for ever, and its bytes are not the distribution's.
  const std::string kind = SpecialFileKind(source);
  if (!kind.empty()) {
    const std::string why = "its source is " + kind + ", not a file";
    fprintf(stderr, "setup: %s is %s, not a file; it is not opened\n", source.c_str(), kind.c_str());
    CopyMessage(IDS_CANNOT_OPEN_SOURCE, MB_OK | MB_ICONSTOP, source.c_str());
    if (vital) return Aborted(source, why);
    Skipped(shown, why.c_str());
    return COPY_FILE_NOT_OPENED;
  }

  // An append into a file copied by this setup goes into its partial file.
  PendingFile* pending = nullptr;
  // The file's name as the messages give it: a full copy is expanded under
  // its own name, an append goes into its target.
  std::string dest = JoinPath(file.destDir, file.sourceName);
  if (append) {
    if (KeptFiles().count(Upper(target)) != 0) return COPY_FILE_OK;
    if (DroppedFiles().count(Upper(target)) != 0) return Skipped(shown, "the file it is appended to was not installed");
    auto found = PendingFiles().find(Upper(target));
    if (found != PendingFiles().end()) {
      pending = &found->second;
      dest = pending->partial;
    } else {
      while (!FileExists(target)) {
        const std::string missing = "the file to append " + std::string(file.sourceName) + " to is missing";
        if (vital) {
          CopyMessage(IDS_APPEND_MISSING, MB_OK | MB_ICONSTOP, Upper(target).c_str());
          return Aborted(target, missing);
        }
        switch (AskAboutFailure(IDS_CANNOT_APPEND, false, source.c_str(), target.c_str())) {
          case FailureChoice::Ignore: return Skipped(shown, "the file it is appended to is missing");
          case FailureChoice::Abort: return Aborted(target, missing);
          case FailureChoice::Retry: RetryPause(); break;
        }
      }
      dest = target;
    }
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
    if (file.overwriteMode != OVERWRITE_UNPROTECTED) ClearReadOnly(finalPath);
  }

  OpenFiles open;
  open.append = append;
  OFSTRUCT info;
  const bool compressed = IsCompressed(source);
  open.source = LZOpenFileA(source.data(), &info, OF_READ);
  if (open.source < 0) {
    CopyMessage(IDS_CANNOT_OPEN_SOURCE, MB_OK | MB_ICONSTOP, source.c_str());
    const std::string why = open.source == LZERROR_UNKNOWNALG ? CopyFailureReason(open.source, 0, source)
                                                               : "its source does not open for expansion";
    if (vital) return Aborted(source, why);
    Skipped(shown, why.c_str());
    return COPY_FILE_NOT_OPENED;
  }

  // A full copy is expanded beside its destination and takes its name only
  // once it is complete (and once every file appended to it is in); a
  // failed copy is given up before the user is asked, so no half-written
  // file is left whatever the answer, and a retry starts again from the
  // source's first byte.
  std::shared_ptr<TrackedFile> tracked;
  if (!append) {
    open.partial = PartialPath(file.destDir, file.sourceName);
    tracked = std::make_shared<TrackedFile>(open.partial);
  }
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
      const std::string why = std::string("its destination does not open: ") + strerror(errno != 0 ? errno : EIO);
      switch (AskAboutFailure(IDS_CANNOT_OPEN_DEST, vital, (append ? target : dest).c_str())) {
        case FailureChoice::Ignore: return Skipped(shown, why.c_str());
        case FailureChoice::Abort: return Aborted(append ? target : finalPath, why);
        case FailureChoice::Retry: RetryPause(); break;
      }
    }
    LZSeek(open.source, 0, 0);
    int fault = 0;
    errno = 0;
    long long appended = 0;
    LONG copied = append ? AppendCopyFault(open.source, open.dest, fault, appended) : LZCopy(open.source, open.dest);
    int writeError = errno;
    if (!append) fault = copied < 0 ? static_cast<int>(copied) : 0;
    const long long length = append ? appended : copied;
    const std::string damage = copied >= 0 && !compressed ? PlainSizeDamage(length, file.size) : std::string();
    if (!damage.empty()) copied = -1;
    if (copied >= 0 && !open.CloseDest()) {
      copied = -1;
      fault = LZERROR_WRITE;
      writeError = errno;
    }
    if (copied >= 0) {
      // A stale size in SETUP.INF is no damage: the expanded file passed
      // its own checks. The summary notes the difference.
      if (file.size > 0 && length != file.size)
        State().report.notes.push_back(shown + ": expanded to " + std::to_string(length) + " bytes where SETUP.INF gives " +
                                       std::to_string(file.size));
      break;
    }
    open.Discard();
    if (PendingSignal() != 0) StopIfInterrupted();
    const std::string why =
        !damage.empty() ? damage : CopyFailureReason(fault, writeError, append ? target : finalPath);
    switch (AskAboutFailure(IDS_CANNOT_EXPAND, vital, source.c_str(), (append ? target : dest).c_str())) {
      case FailureChoice::Ignore:
        if (pending != nullptr) {
          // The file it goes into is never complete: it is not installed.
          GiveUp(*pending, "a file appended to it was not installed: " + why);
          DroppedFiles().insert(Upper(target));
          PendingFiles().erase(Upper(target));
        }
        return Skipped(shown, why.c_str());
      case FailureChoice::Abort: return Aborted(source, why);
      case FailureChoice::Retry: RetryPause(); break;
    }
  }

  if (file.fileDate[0] != '\0') SetFileDate((append ? dest : open.partial).c_str(), file.fileDate);
  if (!append) {
    const int appends = AppendsInto(finalPath);
    if (appends > 0) {
      // Waits for its appends under the partial name.
      PendingFile& waiting = PendingFiles()[Upper(finalPath)];
      waiting = PendingFile{open.partial, finalPath, appends, file.readOnly != 0, tracked};
      open.partial.clear();
      return COPY_FILE_OK;  // counted once it has its name
    }
    int named = TakeName(open.partial, finalPath, shown, vital, file.readOnly != 0);
    open.partial.clear();
    if (named != kNamed) return named;
    ++State().report.installed;
    return COPY_FILE_OK;
  }
  ++State().report.appended;
  if (pending != nullptr && --pending->appendsLeft == 0) {
    PendingFile done = *pending;
    PendingFiles().erase(Upper(target));
    int named = TakeName(done.partial, target, done.shown, vital, done.readOnly || file.readOnly);
    if (named != kNamed) return named;
    ++State().report.installed;
  }
  if (pending == nullptr && file.readOnly) SetFileAttributesA(dest.c_str(), FILE_ATTRIBUTE_READONLY);
  return COPY_FILE_OK;
}

}  // namespace setup
