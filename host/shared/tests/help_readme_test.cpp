// filterhost --help and the README say the same: the same exit codes with
// the same meanings, the same settings, the same options; the translators'
// reference pages under docs/ name no option the help does not list.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/corpus.h"
#include "testsupport/document_text.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;

namespace {

std::string CheckoutText(const char* name) { return ts::ReadTextFile(ts::CheckoutFile(name)); }

std::string Readme() { return CheckoutText("README.md"); }

// The text from the line `from` up to the line `to` (or the end).
std::string Section(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return "";
  const size_t end = to.empty() ? std::string::npos : text.find(to, start + from.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks as one space, no backticks, no blanks at either end.
std::string Plain(const std::string& text) {
  std::string plain;
  for (char c : text) {
    if (c == '`') continue;
    if (c == ' ' && (plain.empty() || plain.back() == ' ')) continue;
    plain += c;
  }
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}

// The README table's rows: first cell to the last cell.
std::map<std::string, std::string> TableRows(const std::string& section, size_t cells) {
  std::map<std::string, std::string> rows;
  const std::vector<std::string> lines = Lines(section);
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    const bool heading = at + 1 < lines.size() && lines[at + 1].rfind("|---", 0) == 0;
    if (line.rfind("| ", 0) != 0 || heading) continue;
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '|' && line[i - 1] != '\\') {
        fields.push_back(Plain(field));
        field.clear();
      } else {
        field += line[i];
      }
    }
    if (fields.size() == cells) rows[fields.front()] = fields.size() == 2 ? fields[1] : fields[1] + "\t" + fields[2];
  }
  return rows;
}

// The help's rows: a name at two columns, its meaning beside it and on the
// indented lines that follow.
std::map<std::string, std::string> HelpRows(const std::string& section) {
  std::map<std::string, std::string> rows;
  std::string name;
  for (const std::string& line : Lines(section)) {
    if (line.rfind("  ", 0) != 0) continue;
    if (line[2] != ' ') {
      const size_t gap = line.find("  ", 2);
      name = line.substr(2, gap - 2);
      rows[name] = Plain(line.substr(gap));
    } else if (!name.empty()) {
      rows[name] = Plain(rows[name] + " " + line);
    }
  }
  return rows;
}

std::set<std::string> Options(const std::string& text) {
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*");
  for (const std::string& line : Lines(text)) {
    // Other programs' options, and the example of an unknown one.
    if (line.find("soffice") != std::string::npos || line.find("unknown option") != std::string::npos) continue;
    for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) options.insert(it->str());
  }
  return options;
}

TEST(HelpAndReadme, ExitCodesMeanTheSame) {
  const std::string help = ts::RunFilterhost({"--help"}).out;
  const auto helpCodes = HelpRows(Section(help, "exit codes:", "\n\n"));
  const auto readmeCodes = TableRows(Section(Readme(), "Exit codes (", "###"), 2);
  EXPECT_EQ(helpCodes.size(), 8u) << help;
  EXPECT_EQ(helpCodes, readmeCodes);
}

TEST(HelpAndReadme, SettingsFilterhostReadsMeanTheSame) {
  const std::string help = ts::RunFilterhost({"--help"}).out;
  const auto helpSettings = HelpRows(Section(help, "settings (environment variables):", ""));
  std::map<std::string, std::string> readmeSettings;
  for (const auto& [name, row] : TableRows(Section(Readme(), "## Settings", "\n## "), 3)) {
    const size_t tab = row.find('\t');
    if (row.substr(0, tab).find("filterhost") != std::string::npos) readmeSettings[name] = row.substr(tab + 1);
  }
  EXPECT_EQ(helpSettings.size(), 3u) << help;
  EXPECT_EQ(helpSettings, readmeSettings);
}

TEST(HelpAndReadme, OptionsAreTheSame) {
  std::string help = ts::RunFilterhost({"--help"}).out;
  help = help.substr(0, help.find("\nexit codes:"));
  const std::string readme = Section(Readme(), "## Running it", "### The setup program");
  EXPECT_EQ(Options(help), Options(readme));
  EXPECT_TRUE(Options(help).count("--bitmaps") == 1 && Options(help).count("--listing") == 1) << help;
}

TEST(HelpAndReadme, ReferencePagesNameOnlyOptionsTheHelpLists) {
  std::string help = ts::RunFilterhost({"--help"}).out;
  help = help.substr(0, help.find("\nexit codes:"));
  const std::set<std::string> known = Options(help);
  for (const char* page : {"docs/pictures.md", "docs/cgm.md", "docs/raster.md", "docs/documents.md", "docs/tables.md"}) {
    SCOPED_TRACE(page);
    const std::string text = CheckoutText(page);
    ASSERT_NE(text, "");
    for (const std::string& option : Options(text)) EXPECT_EQ(known.count(option), 1u) << option;
  }
}

}  // namespace
