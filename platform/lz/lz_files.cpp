// LZOpenFileA, LZRead, LZSeek, LZCopy and LZClose. A compressed file keeps
// its kernel handle as its LZ handle, with an expansion state beside it; a
// plain file is read through its handle directly.
#include <limits.h>

#include <map>
#include <memory>
#include <mutex>

#include "lz/lz.h"
#include "lz/szdd_decoder.h"

namespace {

struct Expansion {
  HFILE file;
  // None for a file cut inside its header: every read of it fails.
  std::unique_ptr<winlz::SzddDecoder> decoder;
};

struct LzTable {
  std::mutex lock;
  std::map<int, std::shared_ptr<Expansion>> open;
};

LzTable& Table() {
  static LzTable* table = new LzTable;  // used until exit
  return *table;
}

std::shared_ptr<Expansion> Find(int file) {
  LzTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.open.find(file);
  return found == table.open.end() ? nullptr : found->second;
}

winlz::ByteSource SourceOf(HFILE file) {
  return [file](uint8_t* buffer, size_t count) -> long {
    UINT got = _lread(file, buffer, static_cast<UINT>(count));
    return got == static_cast<UINT>(-1) ? -1 : static_cast<long>(got);
  };
}

// Puts the expansion back at its first byte.
bool Rewind(Expansion& expansion) {
  if (_llseek(expansion.file, static_cast<LONG>(winlz::kSzddHeaderSize), 0) < 0) return false;
  expansion.decoder->Restart();
  return true;
}

}  // namespace

extern "C" {

int LZOpenFileA(LPSTR path, OFSTRUCT* info, WORD style) {
  OFSTRUCT local;
  HFILE file = OpenFile(path, info != nullptr ? info : &local, style);
  if (file == HFILE_ERROR) return LZERROR_BADINHANDLE;
  if ((style & 3) != OF_READ || (style & (OF_CREATE | OF_EXIST | OF_DELETE)) != 0) return file;

  uint8_t head[winlz::kSzddHeaderSize];
  UINT got = _lread(file, head, sizeof head);
  winlz::SzddHeader header;
  winlz::HeaderCheck check =
      got == static_cast<UINT>(-1) ? winlz::HeaderCheck::NotSzdd
                                   : winlz::ParseSzddHeader(head, got, header);
  if (check == winlz::HeaderCheck::UnknownAlgorithm) {
    _lclose(file);
    return LZERROR_UNKNOWNALG;
  }
  if (check == winlz::HeaderCheck::NotSzdd) {
    if (_llseek(file, 0, 0) != 0) {
      _lclose(file);
      return LZERROR_READ;
    }
    return file;  // plain bytes, read as they are
  }
  // A cut header opens like any damaged compressed file, so the copy
  // reports it as one when it reads, instead of installing the bytes.
  auto expansion = std::make_shared<Expansion>();
  expansion->file = file;
  if (check == winlz::HeaderCheck::Szdd)
    expansion->decoder = std::make_unique<winlz::SzddDecoder>(SourceOf(file), header.expandedLength);
  LzTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.open[file] = std::move(expansion);
  return file;
}

int LZRead(int file, char* buffer, int count) {
  if (count < 0 || (buffer == nullptr && count > 0)) return LZERROR_BADVALUE;
  std::shared_ptr<Expansion> expansion = Find(file);
  if (expansion == nullptr) {
    UINT got = _lread(file, buffer, static_cast<UINT>(count));
    return got == static_cast<UINT>(-1) ? LZERROR_BADINHANDLE : static_cast<int>(got);
  }
  if (expansion->decoder == nullptr) return LZERROR_READ;
  long got = expansion->decoder->Read(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(count));
  return got < 0 ? LZERROR_READ : static_cast<int>(got);
}

LONG LZSeek(int file, LONG offset, int origin) {
  std::shared_ptr<Expansion> expansion = Find(file);
  if (expansion == nullptr) {
    LONG at = _llseek(file, offset, origin);
    return at < 0 ? LZERROR_BADINHANDLE : at;
  }
  if (expansion->decoder == nullptr) return LZERROR_READ;
  winlz::SzddDecoder& decoder = *expansion->decoder;
  long long base = origin == 0 ? 0 : origin == 1 ? decoder.position() : origin == 2 ? decoder.length() : -1;
  if (base < 0) return LZERROR_BADVALUE;
  long long target = base + offset;
  if (target < 0 || target > decoder.length()) return LZERROR_BADVALUE;
  // Expanded bytes can only be reached from the start: back means again.
  if (target < decoder.position() && !Rewind(*expansion)) return LZERROR_READ;
  uint8_t skip[4096];
  while (decoder.position() < target) {
    long long left = target - decoder.position();
    long got = decoder.Read(skip, static_cast<size_t>(left < 4096 ? left : 4096));
    if (got <= 0) return LZERROR_READ;
  }
  return static_cast<LONG>(target);
}

LONG LZCopy(int source, int dest) {
  char buffer[4096];
  long long total = 0;
  for (;;) {
    int got = LZRead(source, buffer, sizeof buffer);
    if (got < 0) return got == LZERROR_BADVALUE ? LZERROR_READ : got;
    if (got == 0) break;
    if (_lwrite(dest, buffer, static_cast<UINT>(got)) != static_cast<UINT>(got)) return LZERROR_WRITE;
    total += got;
    if (total > LONG_MAX) return LZERROR_WRITE;
  }
  return static_cast<LONG>(total);
}

void LZClose(int file) {
  {
    LzTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.open.erase(file);
  }
  _lclose(file);
}

}  // extern "C"
