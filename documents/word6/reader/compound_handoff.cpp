// A compound (OLE2) document is handed to the helper program quilmar, which
// writes its Word document stream to "__xls.$$$" in the current directory;
// the reader then reads that file in place of the host's.
#include <errno.h>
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
  // A file left by an earlier conversion must never pass for this one.
  unlink(kExtractedFileName);
  // The file the helper is about to write is this import's own from now
  // on: an interruption removes it.
  interrupt_cleanup::Track(kExtractedFileName);
  const char* const arguments[] = {helper.c_str(), argument.c_str(), nullptr};
  WinExec(arguments, SW_SHOW);
  // The helper has exited; its file is complete, or not there at all. A
  // link planted in its place is not followed.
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
  // The hand-off file is deleted only under the directory's lock: while
  // another import holds it, the file there is that import's own.
  if (reader.handoffLock.held() || reader.handoffLock.Acquire(0)) {
    unlink(kExtractedFileName);
    interrupt_cleanup::Untrack(kExtractedFileName);
  }
  reader.handoffLock.Release();
}
