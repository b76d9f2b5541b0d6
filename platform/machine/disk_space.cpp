// GetDiskFreeSpaceA with free space that tests set per drive.
#include <sys/statvfs.h>

#include <mutex>
#include <string>

#include "kernel/machine_paths.h"
#include "machine/machine.h"

namespace {

// Reports a drive's total and free space in clusters, taken from statvfs on the drive's host
// directory or from figures set for its letter. StandInSetDiskFreeSpace stores such figures in a
// table shared by the process, and GetDiskFreeSpaceA copies them out under the same lock. The host
// directory must exist even when set figures replace its own.
struct DriveSetting {
  bool set = false;
  LONGLONG freeBytes = 0;
  DWORD clusterBytes = 0;
};

struct DiskTable {
  std::mutex lock;
  DriveSetting drives[26];
};

DiskTable& Table() {
  static DiskTable* table = new DiskTable;  // used until exit
  return *table;
}

constexpr DWORD kBytesPerSector = 512;
constexpr LONGLONG kWindows95Limit = 0x7FFF8000;  // what the 16-bit era call reports at most

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

}  // namespace

extern "C" {

void StandInSetDiskFreeSpace(char drive, LONGLONG freeBytes, DWORD clusterBytes) {
  int index = DriveIndex(drive);
  if (index < 0) return;
  DiskTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  // A negative freeBytes switches the setting off, so the drive reports the host's figures again.
  table.drives[index] = DriveSetting{freeBytes >= 0, freeBytes, clusterBytes};
}

BOOL GetDiskFreeSpaceA(LPCSTR root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* freeClusters, DWORD* totalClusters) {
  if (root == nullptr || root[0] == '\0' || root[1] != ':') return FALSE;
  int index = DriveIndex(root[0]);
  if (index < 0) return FALSE;
  DriveSetting setting;
  {
    DiskTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    setting = table.drives[index];
  }
  // Only the letter and colon are kept, so "C:\WINDOWS" asks about "C:\".
  std::string host = winkernel::HostPath(std::string(root, 2).append("\\").c_str());
  struct statvfs info;
  if (host.empty() || statvfs(host.c_str(), &info) != 0) return FALSE;  // no such drive
  LONGLONG freeBytes, totalBytes;
  DWORD cluster;
  if (setting.set) {
    // This also keeps the cluster size in the divisions below from being zero.
    if (setting.clusterBytes < kBytesPerSector) return FALSE;  // a drive that cannot be read
    freeBytes = setting.freeBytes;
    cluster = setting.clusterBytes;
    totalBytes = freeBytes;
  } else {
    freeBytes = static_cast<LONGLONG>(info.f_bavail) * static_cast<LONGLONG>(info.f_frsize);
    totalBytes = static_cast<LONGLONG>(info.f_blocks) * static_cast<LONGLONG>(info.f_frsize);
    cluster = 4096;
  }
  // With 4096-byte clusters the cap comes to 524280 clusters.
  if (freeBytes > kWindows95Limit) freeBytes = kWindows95Limit;
  if (totalBytes > kWindows95Limit) totalBytes = kWindows95Limit;
  if (sectorsPerCluster != nullptr) *sectorsPerCluster = cluster / kBytesPerSector;
  if (bytesPerSector != nullptr) *bytesPerSector = kBytesPerSector;
  // Rounded down to whole sectors, so that it equals the product of the two values handed out:
  // 1000 bytes count as one sector of 512.
  DWORD clusterSize = (cluster / kBytesPerSector) * kBytesPerSector;
  if (freeClusters != nullptr) *freeClusters = static_cast<DWORD>(freeBytes / clusterSize);
  if (totalClusters != nullptr) *totalClusters = static_cast<DWORD>(totalBytes / clusterSize);
  return TRUE;
}

}  // extern "C"
