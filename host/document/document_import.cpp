// filterhost import [--listing | --code-page <name>] <library> <document> [output]: the
// word-processing import as the host drives it. The document is opened and
// matched, then opened by the translator; every header and footer story is
// asked for (each followed by its rewind request), then the main text, then
// the notes one by one, each read run by run; then the import is closed.
// What comes back is printed as it arrives, as plain text in UTF-8 from the
// code page named with --code-page, else the one each run's face names by
// its script suffix (the host receives the document's bytes as they are), or with --listing as a listing of runs with their formats,
// stories and page setup, its bytes as they are.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "host/document/compound_helper.h"
#include "host/document/document_code_page.h"
#include "host/document/document_listing.h"
#include "host/document/document_prefix_note.h"
#include "host/document/document_recording.h"
#include "host/document/document_failure_reason.h"
#include "host/shared/translator_messages.h"
#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/output_file.h"
#include "hostif/document_blocks.h"
#include "kernel/kernel.h"

namespace {

// Whether the translator's format descriptor knows its files by the
// WordPerfect id (FF "WPC"): a file without it is then said to have none.
bool ReadsWordPerfectFiles(HMODULE module) {
  static const uint8_t kId[4] = {0xFF, 'W', 'P', 'C'};
  std::span<const uint8_t> bytes;
  if (FindDescriptorBytes(module, &bytes) != DESCRIPTOR_FOUND) return false;
  return std::search(bytes.begin(), bytes.end(), kId, kId + sizeof kId) != bytes.end();
}

// Room for the longest run a translator hands over, and a margin.
constexpr size_t kTextBufferSize = 1024;
// A translator that never ends its story: no document gives more runs than
// twice its bytes, with room to spare for a small one.
constexpr uint64_t kRunsPerSourceByte = 2;
constexpr uint64_t kRunsToSpare = 1000000;

struct ImportArguments {
  const char* library = nullptr;
  const char* document = nullptr;
  const char* output = nullptr;
  bool listing = false;
  const char* codePage = nullptr;  // of the printed text; null: by each run's face
};

int UsageError(const char* why) {
  return ::UsageError("import", "[--listing | --code-page <name>] <library> <document> [output]", why);
}

bool ParseArguments(int argc, char** argv, ImportArguments* args, std::string* error) {
  std::vector<char*> rest;
  if (!TakeCodePageOption(argc, argv, &rest, &args->codePage, error)) return false;
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  if (!SplitCommandLine(static_cast<int>(rest.size()), rest.data(), {{"--listing", &args->listing}}, &positional,
                        &unknown)) {
    *error = std::string("unknown option ") + unknown;
    return false;
  }
  if (positional.size() != 2 && positional.size() != 3) {
    *error = "import takes a library, a document and an optional output";
    return false;
  }
  args->library = positional[0];
  args->document = positional[1];
  args->output = positional.size() == 3 ? positional[2] : nullptr;
  if (args->listing && args->codePage != nullptr) {
    *error = "--code-page sets how the text is printed; a listing keeps the document's bytes (\\xNN)";
    return false;
  }
  return true;
}

const char* ErrorName(int16_t code) {
  switch (code) {
    case DOC_ERR_NO_MEMORY: return "DOC_ERR_NO_MEMORY (out of memory)";
    case DOC_ERR_BAD_FILE: return "DOC_ERR_BAD_FILE (not a document of this format, protected, or damaged)";
    default: return "an unknown error code";
  }
}

// The document's length, also past 2 GiB; 0 when it cannot be had.
uint64_t SourceBytes(const char* path) {
  struct stat64 info {};
  return stat64(path, &info) == 0 && info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

// The host's side of one import: the block and the memory it points into.
struct HostSession {
  DocumentImportBlock block;
  char text[kTextBufferSize];
  ParagraphRecord paragraph;
  TabEntry tabs[kDocTabCount];
  uint8_t noteMark[256];
  DocumentImportProc import = nullptr;
  uint64_t sourceBytes = 0;  // of the document, for the guard on runs
  uint64_t runs = 0;         // read so far, over every story

  HostSession() {
    memset(&block, 0, sizeof block);
    memset(text, 0, sizeof text);
    memset(&paragraph, 0, sizeof paragraph);
    memset(tabs, 0, sizeof tabs);
    memset(noteMark, 0, sizeof noteMark);
    block.textBuffer = text;
    block.paragraph = &paragraph;
    block.tabs = tabs;
    block.noteMark = noteMark;
  }

  void Request(int16_t selector, int16_t storyKind) {
    block.selector = selector;
    block.storyKind = storyKind;
    block.errorCode = 0;  // the translators never clear it
    import(&block);
  }
};

// A picture handed over with a run belongs to the host: its size is noted
// and its memory freed.
int32_t TakePicture(DocumentImportBlock& block) {
  if (block.picture == 0) return -1;
  HGLOBAL recordHandle = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(block.picture));
  block.picture = 0;
  int32_t length = -1;
  if (auto* record = static_cast<PictureRecord*>(GlobalLock(recordHandle))) {
    length = record->bitsLength;
    if (record->bitsHandle != 0) GlobalFree(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(record->bitsHandle)));
    GlobalUnlock(recordHandle);
  }
  GlobalFree(recordHandle);
  return length;
}

// Where the printed text goes: standard output, or a temporary file beside
// the output that replaces it only when the whole import succeeded.
class ImportOutput {
 public:
  explicit ImportOutput(const char* path) : path_(path) {}
  ~ImportOutput() {
    if (file_ != nullptr && file_ != stdout) fclose(file_);
  }
  ImportOutput(const ImportOutput&) = delete;
  ImportOutput& operator=(const ImportOutput&) = delete;

  // False with the reason printed.
  bool Open() {
    if (path_ == nullptr) {
      file_ = stdout;
      return true;
    }
    if (replacing_.Create(path_)) file_ = fopen(replacing_.temporaryPath().c_str(), "wb");
    if (file_ != nullptr) return true;
    return Failed(errno);
  }
  FILE* file() const { return file_; }
  const ReplacingOutput& replacing() const { return replacing_; }

  // Writes out what the printer left pending and puts the output in place;
  // false with the reason printed.
  bool Finish(DocumentPrinter* printer) {
    int failure = FinishPrinting(printer) ? 0 : errno;
    if (path_ == nullptr) {
      // A failed write to standard output is told by the result alone.
      return failure == 0 && fflush(stdout) == 0;
    }
    if (fclose(file_) != 0 && failure == 0) failure = errno;
    file_ = nullptr;
    if (failure == 0 && !replacing_.Commit()) failure = errno;
    return failure == 0 || Failed(failure);
  }

 private:
  bool Failed(int failure) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, path_, strerror(failure));
    return false;
  }

  const char* path_;
  ReplacingOutput replacing_;
  FILE* file_ = nullptr;
};

// Reads the current story run by run, printing each as it comes. False
// when the translator broke the protocol (the message says how).
bool ReadStory(HostSession& session, int16_t storyKind, DocumentPrinter* printer, TranslatorMessages* messages) {
  PrintStoryStart(printer, storyKind);
  const uint64_t mostRuns = kRunsPerSourceByte * session.sourceBytes + kRunsToSpare;
  for (; session.runs < mostRuns; ++session.runs) {
    session.Request(DOC_IMPORT_READ_RUN, storyKind);
    DocumentImportBlock& block = session.block;
    if (block.errorCode != 0) {
      fprintf(stderr, "%s: warning: a run came with %s\n", kHostProgramName,
              FailureReason(block.errorCode, messages->Take(), ErrorName(block.errorCode)).c_str());
    }
    if (block.selector == DOC_SELECTOR_DONE) {
      TakePicture(block);
      PrintStoryEnd(printer);
      return true;
    }
    if (block.charCount < 0 || static_cast<size_t>(block.charCount) > kTextBufferSize) {
      fprintf(stderr, "%s: the translator reported %d characters in a run of at most %zu\n", kHostProgramName,
              block.charCount, kTextBufferSize);
      return false;
    }
    PrintRun(printer, block);
    TakePicture(block);
  }
  fprintf(stderr,
          "%s: stopped the import after %llu runs, more than a document of %llu bytes gives (2 x its bytes + "
          "%llu): the translator does not end its story\n",
          kHostProgramName, static_cast<unsigned long long>(session.runs),
          static_cast<unsigned long long>(session.sourceBytes), static_cast<unsigned long long>(kRunsToSpare));
  return false;
}

// Opens the story with `selector`; reads it when the translator has one.
bool ImportStory(HostSession& session, int16_t selector, int16_t storyKind, DocumentPrinter* printer, bool* exists,
                 TranslatorMessages* messages) {
  session.Request(selector, storyKind);
  *exists = session.block.selector == DOC_SELECTOR_DONE;
  if (!*exists) return true;
  return ReadStory(session, storyKind, printer, messages);
}

// The protocol, printing as it goes; the output is opened once the
// translator has opened the document. The exit code.
int RunProtocol(HostSession& session, DocumentPrintForm form, ImportOutput* output, DocumentPrinter* printer,
                TranslatorMessages* messages) {
  session.Request(DOC_IMPORT_OPEN, DOC_STORY_MAIN);
  const int16_t code = session.block.errorCode;
  if (code != 0) {
    fprintf(stderr, "%s: the translator cannot open the document: %s\n", kHostProgramName,
            FailureReason(code, messages->Take(), ErrorName(code)).c_str());
    return HOST_EXIT_IMPORT_FAILED;
  }
  if (!output->Open()) return HOST_EXIT_FILE;
  StartPrinting(printer, form, output->file());
  PrintPageSetup(printer, session.block);
  // Headers (requests 2-4, kinds 1-3) and footers (5-7, kinds 4-6), each
  // followed by its rewind request.
  for (int16_t selector = DOC_IMPORT_HEADER_FIRST; selector <= DOC_IMPORT_FOOTER_LAST; ++selector) {
    int16_t kind = static_cast<int16_t>(selector - 1);
    bool exists = false;
    if (!ImportStory(session, selector, kind, printer, &exists, messages)) return HOST_EXIT_IMPORT_FAILED;
    session.Request(static_cast<int16_t>(DOC_IMPORT_REWIND_FIRST + selector - DOC_IMPORT_HEADER_FIRST), kind);
  }
  session.Request(DOC_IMPORT_MAIN_TEXT, DOC_STORY_MAIN);
  if (const int16_t failed = session.block.errorCode; failed != 0) {
    fprintf(stderr, "%s: the translator cannot read the main text: %s\n", kHostProgramName,
            FailureReason(failed, messages->Take(), ErrorName(failed)).c_str());
    return HOST_EXIT_IMPORT_FAILED;
  }
  if (session.block.selector == DOC_SELECTOR_DONE && !ReadStory(session, DOC_STORY_MAIN, printer, messages)) {
    return HOST_EXIT_IMPORT_FAILED;
  }
  for (;;) {
    bool exists = false;
    if (!ImportStory(session, DOC_IMPORT_NEXT_NOTE, DOC_STORY_NOTE, printer, &exists, messages)) {
      return HOST_EXIT_IMPORT_FAILED;
    }
    if (!exists) break;
  }
  return HOST_EXIT_OK;
}

// The lines every command prints when it is done; on stderr when the text
// itself went to stdout, so a pipe gets the text alone.
void PrintSummary(const ImportArguments& args, const ImportOutput& output) {
  FILE* out = args.output != nullptr ? stdout : stderr;
  fprintf(out, "library:      %s\n", args.library);
  fprintf(out, "document:     %s\n", args.document);
  fprintf(out, "result:       OK\n");
  if (args.output != nullptr)
    fprintf(out, "output:       %s\n", OutputSummary(args.output, output.replacing()).c_str());
  else
    fprintf(out, "output:       standard output\n");
  fflush(out);
}

}  // namespace

int RunDocumentImport(int argc, char** argv) {
  ImportArguments args;
  std::string error;
  if (!ParseArguments(argc, argv, &args, &error)) return UsageError(error.c_str());
  if (int refused = CheckSourceAndOutput(args.document, args.output)) return refused;
  std::string text, why;
  // An unknown name is refused before the document is read.
  if (args.codePage != nullptr && !CodePageToUtf8("", args.codePage, &text, &why)) return UsageError(why.c_str());

  HostSession session;
  size_t documentLength = strlen(args.document);
  if (documentLength > 255) {
    fprintf(stderr, "%s: document path too long for the import block (at most 255 bytes): %s\n", kHostProgramName,
            args.document);
    return HOST_EXIT_FILE;
  }
  // The translator finds its helper programs beside itself.
  char libraryPath[PATH_MAX];
  if (realpath(args.library, libraryPath) == nullptr) {
    fprintf(stderr, "%s: cannot find library %s: %s\n", kHostProgramName, args.library, strerror(errno));
    return HOST_EXIT_CANNOT_LOAD;
  }
  if (strlen(libraryPath) >= sizeof session.block.translatorPath) {
    fprintf(stderr, "%s: library path too long for the import block: %s\n", kHostProgramName, libraryPath);
    return HOST_EXIT_CANNOT_LOAD;
  }

  LoadedLibrary library;
  if (!library.Load(args.library)) return HOST_EXIT_CANNOT_LOAD;
  auto match = library.Entry<DocumentMatchProc>("Match");
  if (match == nullptr) return HOST_EXIT_NO_ENTRY;
  session.import = library.Entry<DocumentImportProc>("Import");
  if (session.import == nullptr) return HOST_EXIT_NO_ENTRY;

  HFILE document = _lopen(args.document, OF_READ);
  if (document == HFILE_ERROR) {
    fprintf(stderr, "%s: cannot open document %s: %s\n", kHostProgramName, args.document, strerror(errno));
    return HOST_EXIT_FILE;
  }
  if (match(static_cast<uint32_t>(document), 0, 0) != 1) {
    _lclose(document);
    fprintf(stderr, "%s: %s is not a document %s reads%s%s\n", kHostProgramName, args.document, args.library,
            EmptyFileNote(args.document).c_str(),
            WordPerfectPrefixNote(args.document, ReadsWordPerfectFiles(library.handle())).c_str());
    return HOST_EXIT_IMPORT_FAILED;
  }
  session.sourceBytes = SourceBytes(args.document);
  session.block.fileHandle = static_cast<int16_t>(document);
  session.block.documentPath[0] = static_cast<uint8_t>(documentLength);
  memcpy(session.block.documentPath + 1, args.document, documentLength);
  strcpy(session.block.translatorPath, libraryPath);

  ImportOutput output(args.output);
  DocumentPrinter printer;
  printer.codePage = args.codePage;
  TranslatorMessages messages;
  int result = RunProtocol(session, args.listing ? PRINT_LISTING : PRINT_PLAIN_TEXT, &output, &printer, &messages);
  session.Request(DOC_IMPORT_CLOSE, DOC_STORY_MAIN);
  // Anything else the translator said is still told.
  const std::string said = messages.Take();
  if (!said.empty()) fprintf(stderr, "%s: the translator says: %s\n", kHostProgramName, said.c_str());
  // The translator may have closed the handle already (word6trans does at
  // close); closing it again is harmless.
  _lclose(document);
  if (result == HOST_EXIT_IMPORT_FAILED) ExplainMissingCompoundHelper(libraryPath, args.document);
  if (result != HOST_EXIT_OK) return result;
  if (!output.Finish(&printer)) return HOST_EXIT_FILE;
  PrintSummary(args, output);
  return HOST_EXIT_OK;
}
