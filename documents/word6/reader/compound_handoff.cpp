// A compound (OLE2) document is handed to the helper program quilmar, which
// writes its Word document stream to "__xls.$$$" in the current directory;
// the reader then reads that file in place of the host's.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/byteorder.h"
#include "kernel/interrupt_cleanup.h"
#include "user/user.h"
#include "documents/word6/properties/record_io.h"
#include "documents/word6/properties/translator_caption.h"
#include "documents/word6/reader/compound_handoff.h"
#include "documents/word6/reader/reader_state.h"

namespace {

constexpr char kHelperName[] = "quilmar.dll";
// How long an import waits for another one in the same directory to finish
// with the hand-off file.
constexpr int kHandoffWaitMilliseconds = 30000;
constexpr char kStreamSuffix[] = "|WordDocument";

// The directory part of the translator's path, up to and including its last
// separator ('\\' or '/', both taken for '/'); empty when it has none.
std::string HelperDirectory(const char* translatorPath) {
  size_t length = strnlen(translatorPath, sizeof DocumentImportBlock::translatorPath);
  std::string path(translatorPath, length);
  size_t last = path.find_last_of("\\/");
  if (last == std::string::npos) return std::string();
  path.resize(last + 1);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string CurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string("the current directory");
}

const char* StandingKind(mode_t mode) {
  if (S_ISREG(mode)) return "a file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

// Why the hand-off file could not be written in the current directory,
// tried with a file of the compound document's size (its stream is no
// larger), or "" when it could: then the helper failed on the document.
std::string HandoffWriteFailure(const std::string& document) {
  struct stat info;
  const off_t size = stat(document.c_str(), &info) == 0 && info.st_size > 0 ? info.st_size : 1;
  int failure = 0;
  {
    const interrupt_cleanup::SignalsHeld held;
    const int fd = open(kExtractedFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return strerror(errno);
    interrupt_cleanup::Track(kExtractedFileName);
    failure = posix_fallocate(fd, 0, size);
    // A file system that cannot reserve space says nothing of room.
    if (failure == EOPNOTSUPP || failure == EINVAL) failure = 0;
    close(fd);
  }
  unlink(kExtractedFileName);
  interrupt_cleanup::Untrack(kExtractedFileName);
  return failure != 0 ? strerror(failure) : std::string();
}

}  // namespace

bool IsRegularFileNoFollow(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

void PrepareDocumentFile(WordReader& reader) {
  DocumentImportBlock* block = reader.block;
  reader.document = static_cast<uint16_t>(block->fileHandle);
  reader.documentOpen = true;
  reader.extracted = false;
  uint8_t ident[2];
  if (!ReadWhole(reader.document, 0, ident, 2)) return;
  if (GetLE16(ident) != kCompoundIdent) return;

  _lclose(static_cast<HFILE>(reader.document));
  reader.documentOpen = false;
  std::string directory = HelperDirectory(block->translatorPath);
  if (directory.empty()) return;  // no helper to start: the open fails
  std::string helper = directory + kHelperName;
  std::string argument(reinterpret_cast<const char*>(block->documentPath + 1), block->documentPath[0]);
  argument += kStreamSuffix;
  // One import at a time owns the hand-off file of this directory: another
  // one would remove this one's file or leave its own document in its place.
  if (!reader.handoffLock.Acquire(kHandoffWaitMilliseconds)) {
    const bool busy = errno == EWOULDBLOCK;
    MessageBoxA(nullptr,
                busy ? "Another import in this directory is still using its compound-document file \"__xls.$$$\"; "
                       "try again when it has finished"
                     : "The current directory cannot be locked for the compound-document file \"__xls.$$$\"",
                kWord6Caption, MB_ICONINFORMATION);
    return;  // the open fails
  }
  // Whatever stands under the hand-off name was not made by this import (the
  // lock keeps the others out): it may be a person's own file, so it is
  // neither removed nor written over, and never read in place of the
  // document.
  struct stat standing;
  if (lstat(kExtractedFileName, &standing) == 0) {
    const std::string said = std::string("The compound-document file \"") + kExtractedFileName + "\" in " +
                             CurrentDirectory() + " was not made by this import (it is " +
                             StandingKind(standing.st_mode) +
                             "); the import writes the document there and does not replace it: move or remove "
                             "it, then try again";
    MessageBoxA(nullptr, said.c_str(), kWord6Caption, MB_ICONINFORMATION);
    return;  // the open fails
  }
  // The file the helper is about to write is this import's own from now
  // on: an interruption removes it.
  interrupt_cleanup::Track(kExtractedFileName);
  const char* const arguments[] = {helper.c_str(), argument.c_str(), nullptr};
  const bool helperDone = WinExec(arguments, SW_SHOW) > 31;
  // Only a helper that succeeded made the file (it never writes over one);
  // the close removes only that.
  reader.handoffMade = helperDone;
  if (!helperDone) {
    interrupt_cleanup::Untrack(kExtractedFileName);
    // The helper's failure is the document's unless the file could not
    // have been written here at all: then that is the reason given.
    const std::string why = HandoffWriteFailure(argument.substr(0, argument.size() - strlen(kStreamSuffix)));
    if (!why.empty()) {
      const std::string said = std::string("The compound-document file \"") + kExtractedFileName +
                               "\" cannot be written in " + CurrentDirectory() + ": " + why;
      MessageBoxA(nullptr, said.c_str(), kWord6Caption, MB_ICONINFORMATION);
    }
    return;  // the open fails
  }
  // The helper has exited; its file is complete. A link planted in its
  // place meanwhile is not followed.
  if (!IsRegularFileNoFollow(kExtractedFileName)) return;
  HFILE file = _lopen(kExtractedFileName, OF_READ);
  if (file == HFILE_ERROR) return;
  reader.document = static_cast<uint32_t>(file);
  reader.documentOpen = true;
  reader.extracted = true;
}

void CloseWordDocument(WordReader& reader) {
  FreeReaderTables(reader);
  reader.engine.styleSheet.Reset();
  if (reader.documentOpen) _lclose(static_cast<HFILE>(reader.document));
  reader.documentOpen = false;
  reader.extracted = false;
  // Only the file this import's helper made is deleted: any other one under
  // that name is another import's or a person's own.
  if (reader.handoffMade) {
    unlink(kExtractedFileName);
    interrupt_cleanup::Untrack(kExtractedFileName);
  }
  reader.handoffMade = false;
  reader.handoffLock.Release();
}
