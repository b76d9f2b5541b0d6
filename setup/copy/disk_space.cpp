// The disk-space check: every destination drive's free space against what
// the file list will take, in whole clusters.
#include <ctype.h>

#include <string>

#include "copy/copy_engine.h"
#include "filelist/file_list.h"
#include "flow/setup_state.h"
#include "flow/toolkit_wrappers.h"
#include "install/file_presence.h"
#include "machine/machine.h"
#include "records/record_array.h"

namespace setup {
namespace {

// A drive whose free space cannot be read counts as this roomy.
constexpr int64_t kUnknownFreeBytes = 4026531839LL;
constexpr int64_t kUnknownClusterBytes = 1024;

// One entry per letter, A to Z. The sizes are filled in only where `used` is set, and freeBytes
// then runs down as files are charged.
struct Drive {
  bool used = false;
  int64_t freeBytes = 0;
  int64_t clusterBytes = 0;
};

// The drive table's index of a path, or -1 for a path without a drive
// letter (it is never counted outside the table).
int DriveIndex(const char* path) {
  int letter = toupper(static_cast<unsigned char>(path[0]));
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}


bool FindMedia(const char* diskText, MediaRecord& out) {
  int list = State().mediaList;
  for (int i = 0; i < GetRecordCount(list); ++i)
    if (GetRecordAt(list, &out, i) && lstrcmpiA(out.diskText, diskText) == 0) return true;
  return false;
}

}  // namespace

// What replacing an installed file gives back, rounded as the new file is: 1000 bytes in 512-byte
// clusters give 512 * (1 + 1) = 1024. A file that does not open gives back 0.
int64_t ClusterRoundedSize(const char* path, int64_t clusterBytes) {
  HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return 0;
  LONG size = _llseek(file, 0, 2);
  _lclose(file);
  if (size < 0 || clusterBytes <= 0) return 0;
  return clusterBytes * (size / clusterBytes + 1);
}

// Returns 1 when a drive runs out, else 0. It marks the drives in use, reads their free space,
// then charges the files in list order. The balance is tested after each charge, so space a later
// file would give back does not help an earlier one.
int CheckDiskSpace() {
  SetupState& state = State();
  Drive drives[26];
  FileRecord file;
  int count = GetRecordCount(state.fileList);
  for (int i = 0; i < count; ++i) {
    if (!GetRecordAt(state.fileList, &file, i)) continue;
    int drive = DriveIndex(file.destDir);
    if (drive >= 0) drives[drive].used = true;
  }
  for (int d = 0; d < 26; ++d) {
    if (!drives[d].used) continue;
    char root[] = {static_cast<char>('A' + d), ':', '\\', '\0'};
    DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
    if (GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &total)) {
      // Widened before multiplying, since the product of two DWORDs could wrap on a large drive.
      drives[d].clusterBytes = static_cast<int64_t>(sectors) * bytes;
      drives[d].freeBytes = static_cast<int64_t>(freeClusters) * drives[d].clusterBytes;
    }
    // Catches a failed call and one that reports zero sizes alike; the rounding below divides by
    // clusterBytes, so it must not stay 0.
    if (drives[d].clusterBytes <= 0) {
      drives[d].freeBytes = kUnknownFreeBytes;
      drives[d].clusterBytes = kUnknownClusterBytes;
    }
  }

  char sourceDir[kTextSize];
  GetSymbol("STF_SRCDIR", sourceDir, sizeof sourceDir);
  for (int i = 0; i < count; ++i) {
    if (!GetRecordAt(state.fileList, &file, i)) continue;
    std::string path = InstalledPath(file);
    int d = DriveIndex(path.c_str());
    if (d < 0) continue;
    int64_t need;
    // chargedBytes counts only for a renamed file; otherwise the size is used, and an append is
    // charged nothing.
    if (file.chargedBytes != 0 && file.renameTo[0] != '\0') {
      need = file.chargedBytes;
    } else {
      if (file.appendTo[0] != '\0') continue;
      need = file.size;
    }
    Drive& drive = drives[d];
    // An exact multiple still takes one more cluster: with 512-byte clusters, 511 bytes cost 512
    // and 512 bytes cost 1024.
    int64_t rounded = (need / drive.clusterBytes + 1) * drive.clusterBytes;
    bool exists = FileExists(path);
    switch (file.overwriteMode) {
      case OVERWRITE_NEVER:
        if (exists) continue;
        drive.freeBytes -= rounded;
        break;
      case OVERWRITE_OLDER: {
        if (!exists) {
          drive.freeBytes -= rounded;
          break;
        }
        // The source the copy itself reads, by the same path rule.
        MediaRecord media{};
        FindMedia(file.diskText, media);
        std::string source = SourceFilePath(sourceDir, media, MakeCompressedName(file.sourceName));
        // Nonzero means the source is not newer, so the copy would keep the installed file and
        // nothing is charged.
        if (CompareFileDates(source.c_str(), path.c_str(), file.fileDate) != 0) continue;
        // Only the growth is charged, and a smaller new file raises the balance: 1536 replacing
        // 1024 takes 512.
        drive.freeBytes -= rounded - ClusterRoundedSize(path.c_str(), drive.clusterBytes);
        break;
      }
      case OVERWRITE_UNPROTECTED:
        continue;
      default:
        drive.freeBytes -= exists ? rounded - ClusterRoundedSize(path.c_str(), drive.clusterBytes) : rounded;
        break;
    }
    // A drive filled to exactly zero already counts as full.
    if (drive.freeBytes <= 0) return 1;
  }
  return 0;
}

}  // namespace setup
