// The file list: a record per file of each selected component, read from
// the component's section of SETUP.INF.
#include "filelist/file_list.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "flow/setup_state.h"
#include "flow/toolkit_wrappers.h"
#include "kernel/machine_paths.h"
#include "machine/machine.h"
#include "nx/nx.h"
#include "records/record_array.h"
#include "setupkit/setupkit.h"

namespace setup {
namespace {

// Builds the list of files to install from the selected components and the entries of SETUP.INF.
// CreateCopyLists must run first, since AddFileRecord appends to the list whose handle it leaves
// in the shared state. BuildFileList walks the components and calls AddFileRecord for their files,
// then makes the target directories and looks each record's disk up in the media list, which must
// be filled by then. Missing, cut and refused entries are noted in the state, from which InfDamage
// words the damage. SortFilesByDisk orders the finished list.
constexpr int kGrowStep = 10;
constexpr int kConfigNamesSize = 30000;

bool SameText(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

// The format may use at most three %s, filled from a, b and c in that order; text beyond 1023
// characters is cut. The box holds up the caller until it is dismissed.
void ShowError(const char* format, const char* a, const char* b, const char* c) {
  char text[1024];
  snprintf(text, sizeof text, format, a, b, c);
  MessageBoxA(HwndFrame(), text, "Error", MB_OK);
}

// A name from SETUP.INF or SETUP.CFG must stay inside the directory it is
// joined to.
bool IsPlainName(const char* name) {
  // The dot names hold no separator, so they need their own test. The colon is refused because
  // "C:X" would name another drive. An empty name passes, as a record may have no appendTo or
  // renameTo.
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return strpbrk(name, "\\/:") == nullptr;
}

int32_t OverwriteMode(const char* word) {
  static const struct {
    const char* word;
    int32_t mode;
  } kModes[] = {{"ALWAYS", OVERWRITE_ALWAYS},
                {"NEVER", OVERWRITE_NEVER},
                {"OLDER", OVERWRITE_OLDER},
                {"UNPROTECTED", OVERWRITE_UNPROTECTED}};
  // An empty or unknown word falls through to OVERWRITE_ALWAYS, which is also what a missing entry
  // gets.
  for (const auto& entry : kModes)
    if (SameText(word, entry.word)) return entry.mode;
  return OVERWRITE_ALWAYS;
}

// A size field as bytes: digits only count, and a negative or absurd size
// counts as 0 so that totals and progress stay sound.
int32_t SizeOf(const char* text) {
  // Reading stops at the first character that is no digit, so "120KB" gives 120; "-5" and
  // 2147483648 both give 0.
  long long size = strtoll(text, nullptr, 10);
  return size < 0 || size > 0x7FFFFFFF ? 0 : static_cast<int32_t>(size);
}

void Field(const char* line, int number, char* out, int width) { NXGetField(line, number, out, width); }

// The last field read of a file line is its size (field 16); the fields
// after it are optional (a line that is not vital may end at its size).
constexpr int kFieldsRead = 16;

// Commas inside quotes do not separate, so 1,"A,B",C has three fields. An empty line counts as one
// field, and a quote left open hides the commas after it, which lowers the count.
int FieldCount(const char* line) {
  int fields = 1;
  bool quoted = false;
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == '"') quoted = !quoted;
    if (*p == ',' && !quoted) ++fields;
  }
  return fields;
}

// The carriage return is stripped too, because lines are split at the line feed alone and would
// otherwise keep it.
std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Reads the raw bytes, since the profile calls do not tell whether the last line has its line end.
// A file that cannot be opened gives empty text and so an empty pair. The file is read anew at
// each call.
std::pair<std::string, std::string> UnendedLastEntryOfFile(const char* infPath) {
  std::string host = winkernel::HostPath(infPath);
  std::string text;
  if (FILE* file = host.empty() ? nullptr : fopen(host.c_str(), "rb")) {
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    fclose(file);
  }
  return UnendedLastEntry(text);
}

}  // namespace

// Returns the section and key of a last line that has no line feed, the sign that the file may
// have been cut there. For the two lines [FILTERS] and "A.FLT"=1,2 with nothing after the 2 it
// gives FILTERS and "A.FLT", quotes kept. The pair is empty if the text is empty or ends in a line
// feed, or if the last line has no equals sign.
std::pair<std::string, std::string> UnendedLastEntry(const std::string& text) {
  if (text.empty() || text.back() == '\n') return {};
  size_t start = text.rfind('\n');
  std::string last = text.substr(start == std::string::npos ? 0 : start + 1);
  size_t equals = last.find('=');
  if (equals == std::string::npos) return {};
  std::string section;
  // Climbs line by line from the last entry, so the nearest header above it wins. The test for at
  // > 0 matters when the text begins with a line feed: at - 1 would wrap round and the search
  // would start again from the end.
  for (size_t at = start; at != std::string::npos && at > 0;) {
    size_t begin = text.rfind('\n', at - 1);
    std::string line = Trimmed(text.substr(begin == std::string::npos ? 0 : begin + 1,
                                           at - (begin == std::string::npos ? 0 : begin + 1)));
    if (!line.empty() && line[0] == '[') {
      section = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      break;
    }
    at = begin;
  }
  return {Trimmed(section), Trimmed(last.substr(0, equals))};
}

namespace {

// Makes each level of a directory, ignoring failures: the part up to and
// with the first backslash, then up to each further one, then the whole.
void CreateDirectoryLevels(const std::string& dir) {
  // For C:\APP\BIN this makes C:\, C:\APP and C:\APP\BIN in turn. The first part keeps its
  // backslash so that it names the drive's root.
  size_t first = dir.find('\\');
  if (first == std::string::npos) {
    CreateDirectoryA(dir.c_str(), nullptr);
    return;
  }
  CreateDirectoryA(dir.substr(0, first + 1).c_str(), nullptr);
  for (size_t at = dir.find('\\', first + 1); at != std::string::npos; at = dir.find('\\', at + 1))
    CreateDirectoryA(dir.substr(0, at).c_str(), nullptr);
  CreateDirectoryA(dir.c_str(), nullptr);
}

// The case-blind comparison is needed here, because BuildFileList passes the name upper-cased.
bool IsCompoundTrigger(const char* file) {
  return SameText(file, "word6trans6.g32") || SameText(file, "sheet5trans.g32");
}

// Compares field 2 of the entries, not the key the file is listed under.
bool ListHasSourceName(const char* name) {
  FileRecord record;
  for (int i = 0; i < GetRecordCount(State().fileList); ++i)
    if (GetRecordAt(State().fileList, &record, i) && SameText(record.sourceName, name)) return true;
  return false;
}

// Compares the text and not the number, so "1" and "01" are different disks.
bool MediaHasDisk(const char* diskText) {
  MediaRecord media;
  for (int i = 0; i < GetRecordCount(State().mediaList); ++i)
    if (GetRecordAt(State().mediaList, &media, i) && SameText(media.diskText, diskText)) return true;
  return false;
}

}  // namespace

// Returns 1 with both lists empty, or 0 with neither. Lists from an earlier call are freed first,
// so their records and damage notes are lost.
int CreateCopyLists() {
  SetupState& state = State();
  FreeCopyLists();
  state.fileList = AllocRecordArray();
  if (state.fileList == 0 || !InitRecordArray(state.fileList, sizeof(FileRecord), kGrowStep)) {
    FreeCopyLists();
    return 0;
  }
  state.mediaList = AllocRecordArray();
  if (state.mediaList == 0 || !InitRecordArray(state.mediaList, sizeof(MediaRecord), kGrowStep)) {
    FreeCopyLists();
    return 0;
  }
  return 1;
}

// Clears the counts and damage notes along with the lists they describe; BuildFileList does not
// reset them itself.
void FreeCopyLists() {
  SetupState& state = State();
  FreeRecordArray(state.fileList);
  FreeRecordArray(state.mediaList);
  state.fileList = 0;
  state.mediaList = 0;
  state.filesWithoutMedia = 0;
  state.filesRefused = 0;
  state.infEntriesMissing.clear();
  state.infEntriesCut.clear();
}

// Reads one entry into a record and appends it. A missing or cut entry is noted but still appended
// with whatever fields it has; a refused name returns 0 and leaves the list as it was.
int AddFileRecord(const char* section, const char* fileName, const char* sourceDir, const char* destDir) {
  SetupState& state = State();
  FileRecord record{};
  lstrcpynA(record.section, section, sizeof record.section);
  lstrcpynA(record.fileName, fileName, sizeof record.fileName);
  lstrcpynA(record.sourceDir, sourceDir, sizeof record.sourceDir);
  lstrcpynA(record.destDir, destDir, sizeof record.destDir);

  // Keys stand in quotes in SETUP.INF, and the quoted form is also what UnendedLastEntry returns,
  // so the two can be compared directly.
  std::string key = std::string("\"") + fileName + "\"";
  char line[255];
  GetPrivateProfileStringA(section, key.c_str(), "", line, sizeof line, state.infPath);
  const std::string entry = "[" + std::string(section) + "] " + key;
  if (line[0] == '\0') {
    ShowError("Missing Entry:  Section %s - Key %s - File %s", section, key.c_str(), state.infPath);
    state.infEntriesMissing.push_back(entry);
  } else {
    // A line cut short loses the fields that say how to install the file
    // (a vital file would go in as one that is not): the distribution is
    // damaged.
    const auto unended = UnendedLastEntryOfFile(state.infPath);
    // Too few fields shows a cut by itself. The second test catches a last line that reached field
    // 16 but may have lost the end of its size or the optional fields after it, such as VITAL in
    // field 21.
    if (FieldCount(line) < kFieldsRead ||
        (SameText(unended.first.c_str(), section) && SameText(unended.second.c_str(), key.c_str()))) {
      ShowError("Damaged Entry:  Section %s - Key %s - File %s (its line is cut short)", section, key.c_str(),
                state.infPath);
      state.infEntriesCut.push_back(entry);
    }
  }

  Field(line, 1, record.diskText, sizeof record.diskText);
  Field(line, 2, record.sourceName, sizeof record.sourceName);
  Field(line, 3, record.appendTo, sizeof record.appendTo);
  Field(line, 6, record.fileDate, sizeof record.fileDate);
  // The number serves the sort, while the text is what is matched to the media; text without
  // leading digits gives 0.
  record.diskNumber = atoi(record.diskText);
  if (SameText(record.fileDate, "SOURCE")) record.fileDate[0] = '\0';
  char word[255];
  Field(line, 9, word, sizeof word);
  record.overwriteMode = OverwriteMode(word);
  Field(line, 10, word, sizeof word);
  record.readOnly = SameText(word, "READONLY") ? 1 : 0;
  Field(line, 15, word, sizeof word);
  record.shared = SameText(word, "SHARED") ? 1 : 0;
  Field(line, 21, word, sizeof word);
  record.vital = SameText(word, "VITAL") ? 1 : 0;
  Field(line, 12, record.renameTo, sizeof record.renameTo);
  Field(line, 16, word, sizeof word);
  record.size = SizeOf(word);

  for (const char* name : {record.fileName, record.sourceName, record.appendTo, record.renameTo}) {
    if (!IsPlainName(name)) {
      ShowError("Invalid Entry:  Section %s - Key %s - File %s", section, key.c_str(), state.infPath);
      // Left out of the list, the file still counts as one the install lacks.
      ++state.filesRefused;
      ReportNotInstalled(std::string(section) + " " + key, "a name in its entry would leave its directory");
      return 0;
    }
  }

  if (record.appendTo[0] != '\0') {
    // The target is looked for only among the records added before this one.
    CharUpperA(record.appendTo);
    FileRecord target;
    for (int i = 0; i < GetRecordCount(state.fileList); ++i) {
      if (!GetRecordAt(state.fileList, &target, i)) continue;
      // Only the copy is upper-cased here, but when it matches it is written back, so the stored
      // renameTo becomes upper case too.
      CharUpperA(target.renameTo);
      if (strcmp(target.renameTo, record.appendTo) != 0) continue;
      // With a target of 1000 bytes and an appended file of 400, the target is charged 1400 and
      // the appended record keeps its initial 0, so no byte is counted twice.
      target.chargedBytes += record.size;
      // ReplaceRecord takes no index, so the cursor must be put on the target first.
      SetRecordCursor(state.fileList, i);
      ReplaceRecord(state.fileList, &target);
      break;
    }
  } else {
    record.chargedBytes = record.size;
  }
  return AppendRecord(state.fileList, &record);
}

// Running it twice without CreateCopyLists between would add the records a second time.
void BuildFileList() {
  SetupState& state = State();
  char sharedDir[MAX_PATH];
  NXGetSharedDir(sharedDir, sizeof sharedDir);
  char sourceDir[kTextSize];
  GetSymbol("STF_SRCDIR", sourceDir, sizeof sourceDir);
  char windowsDir[MAX_PATH];
  GetWindowsDirectoryA(windowsDir, sizeof windowsDir);
  std::string systemDir = std::string(windowsDir) + "\\SYSTEM";

  std::vector<char> nameList(kConfigNamesSize);
  NXGetConfigNames("", nameList.data(), kConfigNamesSize, state.cfgPath);
  const char* names = nameList.data();
  // The compound-document files are added, and charged, once however many
  // filters need them.
  bool compoundFilesAdded = false;
  // Made once every entry was read: a damaged SETUP.INF makes none.
  std::vector<std::string> directories;
  // The names lie one after another, each ended by NUL, and an empty name ends the list.
  for (const char* name = names; *name != '\0'; name += strlen(name) + 1) {
    if (SameText(name, "LOGNAME") || SameText(name, "VARNOKDIR") || SameText(name, "APPDIR")) continue;
    if (NXIsSelected(name) != NX_SELECTED) continue;
    char destDir[255];
    NXGetDestDir(name, destDir, sizeof destDir);
    int count = NXGetFileCount(name);
    // Noted before the files are looked at, so a component's directory is made even if none of its
    // files is selected.
    if (count != 0) directories.push_back(destDir);
    for (int i = 1; i <= count; ++i) {
      char file[255];
      if (NXGetFileName(name, file, sizeof file, i) != NX_SELECTED) continue;
      CharUpperA(file);
      AddFileRecord(name, file, sourceDir, destDir);
      // The three libraries are looked up in the section of the first component that brings a
      // trigger file, so that section must hold their entries.
      if (IsCompoundTrigger(file) && !compoundFilesAdded) {
        compoundFilesAdded = true;
        AddFileRecord(name, "STORAGE.DLL", sourceDir, systemDir.c_str());
        AddFileRecord(name, "COMPOBJ.DLL", sourceDir, systemDir.c_str());
        AddFileRecord(name, "QUILMAR.DLL", sourceDir, sharedDir);
      }
    }
  }
  if (NXIsSelected("APPLICATION") == NX_SELECTED && !ListHasSourceName("WMFFILTER.G32"))
    AddFileRecord("FILTERS", "WMFFILTER.G32", sourceDir, sharedDir);
  // On damage the records stay in the list, but no directory is made and the media are not
  // checked; InfDamage then returns a text that is not empty.
  if (!state.infEntriesMissing.empty() || !state.infEntriesCut.empty()) return;
  for (const std::string& directory : directories) CreateDirectoryLevels(directory);
  state.filesWithoutMedia = ReportFilesWithoutMedia();
}

// Returns an empty string when no entry is missing or cut. Otherwise missing entries come first
// and cut ones follow after a semicolon.
std::string InfDamage() {
  const SetupState& state = State();
  auto list = [](const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) text += (text.empty() ? "" : ", ") + entry;
    return text;
  };
  std::string damage;
  if (!state.infEntriesMissing.empty()) damage = "it lacks the entries " + list(state.infEntriesMissing);
  if (!state.infEntriesCut.empty())
    damage += (damage.empty() ? "" : "; ") + std::string("its lines end before their fields in ") +
              list(state.infEntriesCut);
  if (damage.empty()) return "";
  return "the distribution is damaged: SETUP.INF " + std::string(state.infPath) + ": " + damage;
}

// The count includes records with an empty disk text, for which no box is shown.
int ReportFilesWithoutMedia() {
  SetupState& state = State();
  int missing = 0;
  FileRecord record;
  for (int i = 0; i < GetRecordCount(state.fileList); ++i) {
    if (!GetRecordAt(state.fileList, &record, i) || MediaHasDisk(record.diskText)) continue;
    ++missing;
    if (record.diskText[0] == '\0') continue;  // its missing line was reported already
    ShowError("File %s of section %s is on disk \"%s\", which no source media line describes; it is not installed.",
              record.fileName, record.section, record.diskText);
  }
  return missing;
}

// The key is unsigned and 16 bits wide, so disk 65537 sorts as 1 and -1 as 65535, after the usual
// numbers.
void SortFilesByDisk() {
  int list = State().fileList;
  ClearRecordSortKey(list);
  SetRecordSortKey(list, 0, 2, 0, KEY_TYPE_U16, 50);
  // Stable, so that an appended file stays after the file it is appended to.
  SortRecordsByU16Stable(list);
}

}  // namespace setup
