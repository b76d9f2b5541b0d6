// Reading, changing and writing INI files line by line.
#include "kernel/ini_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "kernel/file_mode.h"
#include "kernel/kernel_internal.h"

namespace winkernel {
namespace {

// The result is a view into the caller's text, so it lives no longer than that text. Only spaces
// and tabs are stripped, and a blank line gives an empty view.
std::string_view Trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The name of a "[section]" line; nothing for other lines.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  // The first ']' ends the name and text after it is ignored, so "[ Fonts ] x" gives "Fonts".
  // Without a ']' the rest of the line is the name.
  size_t close = line.find(']');
  return Trim(close == std::string_view::npos ? line : line.substr(0, close));
}

// Both views point into the parsed line and dangle once that string is changed or destroyed.
struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// A "key=value" line; nothing for lines without '=' (comments, stray text).
std::optional<KeyLine> KeyOf(std::string_view line) {
  if (SectionOf(line)) return std::nullopt;
  // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c".
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// Positions in IniFile::lines, half-open. Inserting or erasing lines makes them stale, so each
// change looks its section up afresh.
struct Range {
  size_t header;  // the "[section]" line
  size_t end;     // the next section's line, or the end of the file
};

// The first section of that name wins. With lines "[a]", "x=1", "", "[b]", looking for "a" gives
// header 0 and end 3.
std::optional<Range> FindSection(const IniFile& ini, std::string_view section) {
  section = Trim(section);
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    auto name = SectionOf(ini.lines[i]);
    if (!name || !SameNameFolded(*name, section)) continue;
    size_t end = i + 1;
    while (end < ini.lines.size() && !SectionOf(ini.lines[end])) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

// Returns an index into all the lines, not one relative to the section; the first match wins.
std::optional<size_t> FindKey(const IniFile& ini, const Range& range, std::string_view key) {
  key = Trim(key);
  for (size_t i = range.header + 1; i < range.end; ++i) {
    auto line = KeyOf(ini.lines[i]);
    if (line && SameNameFolded(line->key, key)) return i;
  }
  return std::nullopt;
}

bool IsBlank(const std::string& line) { return Trim(line).empty(); }

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part of the text, so the next one resumes after the bytes already
    // accepted.
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

IniLoad LoadIniFile(const std::string& path, IniFile& ini) {
  // Cleared first, and filled only after the whole file is read, so Missing and Failed both leave
  // an empty IniFile.
  ini = IniFile{};
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? IniLoad::Missing : IniLoad::Failed;
  std::string text;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return IniLoad::Failed;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  close(fd);

  bool sawLine = false;
  bool crlf = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // Only the first line decides the line end, and saving then applies it to every line. A text
      // without '\n' keeps the default.
      if (!sawLine) crlf = true;
    }
    if (end < text.size()) sawLine = true;
    ini.lines.push_back(std::move(line));
    // A final '\n' adds no empty line: "a\nb\n" and "a\nb" both load as two lines.
    start = end + 1;
  }
  if (sawLine) ini.lineEnd = crlf ? "\r\n" : "\n";
  return IniLoad::Loaded;
}

bool SaveIniFile(const std::string& path, const IniFile& ini) {
  std::string text;
  for (const std::string& line : ini.lines) {
    text += line;
    text += ini.lineEnd;
  }

  // A link is written through to the file it names, as an in-place rewrite
  // would be.
  std::string target = path;
  // realpath fails for a file that does not exist yet, and the path is then used as given.
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    target = resolved;
    free(resolved);
  }
  // Written beside the file and renamed over it, new or not: a failure (a
  // full disk, a file-size limit) or a kill leaves the old file, or none.
  struct stat existing;
  const bool exists = stat(target.c_str(), &existing) == 0;

  size_t slash = target.rfind('/');
  // The scratch file shares the target's directory because rename cannot cross file systems.
  // "/a/b.ini" gives "/a/.ini-XXXXXX", whose X's mkostemp replaces in place.
  std::string scratch = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  scratch += ".ini-XXXXXX";
  int fd = mkostemp(scratch.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The data is synced before the rename, so the real name does not come to refer to contents
  // still unwritten.
  bool ok = WriteAll(fd, text) && TakeOverFileMode(fd, exists ? &existing : nullptr) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  // close comes first in the expression so that the descriptor is released even after a failed
  // write; errno was saved above because close may overwrite it.
  ok = close(fd) == 0 && ok;
  if (!ok && error == 0) error = errno;
  ok = ok && rename(scratch.c_str(), target.c_str()) == 0;
  if (!ok && error == 0) error = errno;
  if (!ok) {
    unlink(scratch.c_str());
    errno = error;  // the write's reason, for the caller
  }
  return ok;
}

std::optional<std::string> IniValue(const IniFile& ini, const std::string& section,
                                    const std::string& key) {
  auto range = FindSection(ini, section);
  if (!range) return std::nullopt;
  auto line = FindKey(ini, *range, key);
  if (!line) return std::nullopt;
  // FindKey returns only lines that KeyOf accepts, so the dereference holds.
  return std::string(KeyOf(ini.lines[*line])->value);
}

std::vector<std::string> IniSectionNames(const IniFile& ini) {
  std::vector<std::string> names;
  for (const std::string& line : ini.lines) {
    if (auto name = SectionOf(line)) names.emplace_back(*name);
  }
  return names;
}

// An unknown section and one without keys both give an empty list; repeated keys are listed each
// time.
std::vector<std::string> IniKeyNames(const IniFile& ini, const std::string& section) {
  std::vector<std::string> names;
  auto range = FindSection(ini, section);
  if (!range) return names;
  for (size_t i = range->header + 1; i < range->end; ++i) {
    if (auto line = KeyOf(ini.lines[i])) names.emplace_back(line->key);
  }
  return names;
}

bool IniSetValue(IniFile& ini, const std::string& section, const std::string& key,
                 const std::string& value) {
  std::string text = std::string(Trim(key)) + "=" + value;
  auto range = FindSection(ini, section);
  if (!range) {
    if (!ini.lines.empty() && !IsBlank(ini.lines.back())) ini.lines.emplace_back();
    ini.lines.push_back("[" + std::string(Trim(section)) + "]");
    ini.lines.push_back(std::move(text));
    return true;
  }
  if (auto line = FindKey(ini, *range, key)) {
    // The whole line is compared, so replacing "A = 1" with "a=1" counts as a change although the
    // value reads the same.
    if (ini.lines[*line] == text) return false;
    ini.lines[*line] = std::move(text);
    return true;
  }
  // After the section's last non-blank line, so blank separators stay last.
  size_t at = range->end;
  while (at > range->header + 1 && IsBlank(ini.lines[at - 1])) --at;
  // With "[a]", "x=1", "", "[b]", the position steps back from 3 to 2, and the new key lands
  // between "x=1" and the blank line.
  ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
  return true;
}

// Removes one line, the first match; a later duplicate of the key then becomes the one found.
bool IniDeleteKey(IniFile& ini, const std::string& section, const std::string& key) {
  auto range = FindSection(ini, section);
  if (!range) return false;
  auto line = FindKey(ini, *range, key);
  if (!line) return false;
  ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(*line));
  return true;
}

// Everything up to the next header goes, including comments and the blank lines before it.
bool IniDeleteSection(IniFile& ini, const std::string& section) {
  auto range = FindSection(ini, section);
  if (!range) return false;
  ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                  ini.lines.begin() + static_cast<std::ptrdiff_t>(range->end));
  return true;
}

}  // namespace winkernel
