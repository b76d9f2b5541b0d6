// Closed memory metafiles: their handles, their bytes for the host
// (GetMetaFileBitsEx) and DeleteMetaFile.
#include <string.h>

#include <map>
#include <mutex>

#include "gdi/metafile_recording.h"

namespace wingdi {
namespace {

// Handles are numbers of their own range, never addresses: a stale handle
// cannot reach freed bytes.
struct MetafileTable {
  std::mutex lock;
  std::map<uintptr_t, MetafileBytes> metafiles;
  uintptr_t next = 0x00400000;
};

MetafileTable& Table() {
  static MetafileTable* table = new MetafileTable;  // lives as long as the process
  return *table;
}

}  // namespace

HMETAFILE RegisterMetafile(MetafileBytes bytes) {
  MetafileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const uintptr_t handle = table.next;
  try {
    table.metafiles.emplace(handle, std::move(bytes));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  table.next += 4;
  return reinterpret_cast<HMETAFILE>(handle);
}

}  // namespace wingdi

using namespace wingdi;

extern "C" {

BOOL DeleteMetaFile(HMETAFILE metafile) {
  MetafileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.metafiles.erase(reinterpret_cast<uintptr_t>(metafile)) != 0 ? TRUE : FALSE;
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer) {
  MetafileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.metafiles.find(reinterpret_cast<uintptr_t>(metafile));
  if (found == table.metafiles.end()) return 0;
  const MetafileBytes& bytes = found->second;
  if (buffer == nullptr) return static_cast<UINT>(bytes.size());
  if (size < bytes.size()) return 0;
  memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<UINT>(bytes.size());
}

int StandInLiveMetafiles(void) {
  MetafileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return static_cast<int>(table.metafiles.size());
}

}  // extern "C"
