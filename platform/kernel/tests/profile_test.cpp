// Profile strings in INI files, in a Windows directory of the test's own.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "support/scratch.h"

namespace {

using kerneltest::EnvOverride;
using kerneltest::Exists;
using kerneltest::ReadFile;
using kerneltest::ScratchDir;
using kerneltest::WriteFile;

// Each test works in its own scratch directory, with WINDIR naming a subdirectory of it, so file
// names given without a directory land there and no test sees another's files.
class Profile : public ::testing::Test {
 protected:
  // The Windows directory does not exist until something is written.
  Profile() : windir_("WINDIR", (scratch_ / "windows").c_str()) {}

  std::string WinPath(const std::string& name) const { return scratch_ / ("windows/" + name); }

  // The default fallback is a text that no test stores, so getting it back means the section, key
  // or file was not found.
  std::string Get(const char* section, const char* key, const char* file,
                  const char* fallback = "<default>") {
    char buffer[256];
    GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file);
    return buffer;
  }

  // Must stay declared before windir_, whose initializer uses it. Destruction runs the other way:
  // WINDIR is restored first, then the directory is removed.
  ScratchDir scratch_;
  EnvOverride windir_;
};

TEST_F(Profile, WriteThenReadRoundTrip) {
  ASSERT_FALSE(Exists(scratch_ / "windows"));
  EXPECT_TRUE(WritePrivateProfileStringA("Varnok", "Varnok Directory", "/opt/varnok", "VARNOK.INI"));
  EXPECT_TRUE(Exists(WinPath("VARNOK.INI")));  // the directory made on demand
  EXPECT_TRUE(WritePrivateProfileStringA("Varnok", "Count", "42", "VARNOK.INI"));
  EXPECT_EQ(ReadFile(WinPath("VARNOK.INI")),
            "[Varnok]\r\nVarnok Directory=/opt/varnok\r\nCount=42\r\n");

  EXPECT_EQ(Get("varnok", "VARNOK DIRECTORY", "VARNOK.INI"), "/opt/varnok");
  EXPECT_EQ(GetPrivateProfileIntA("VARNOK", "count", 7, "VARNOK.INI"), 42u);
  EXPECT_EQ(GetPrivateProfileIntA("Varnok", "missing", 7, "VARNOK.INI"), 7u);
  EXPECT_EQ(Get("Other", "Count", "VARNOK.INI"), "<default>");
  EXPECT_EQ(Get("Varnok", "Count", "NOFILE.INI"), "<default>");

  // The key matches without regard to case, so this replaces Count=42 instead of adding a second
  // line beside it.
  EXPECT_TRUE(WritePrivateProfileStringA("Varnok", "count", "43", "VARNOK.INI"));
  EXPECT_EQ(GetPrivateProfileIntA("Varnok", "Count", 0, "VARNOK.INI"), 43u);
}

TEST_F(Profile, WritesKeepEveryOtherLine) {
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "1", "keep.ini"));  // makes the directory
  const std::string original =
      "; settings\n"
      "[First]\n"
      "alpha = one\n"
      "  beta=two  \n"
      "stray text\n"
      "\n"
      "[Second]\n"
      "gamma=three\n";
  WriteFile(WinPath("keep.ini"), original);

  // The whole line is replaced, so the indentation, trailing blanks and old spelling of beta go. A
  // new key such as delta goes after the section's last non-blank line, ahead of the blank line
  // that sets off the next section. A new section goes to the end, after a blank line of its own.
  // Added lines end in LF, as this file's lines do.
  EXPECT_TRUE(WritePrivateProfileStringA("first", "BETA", "2", "keep.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("First", "delta", "4", "keep.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("Third", "eps", "5", "keep.ini"));
  EXPECT_EQ(ReadFile(WinPath("keep.ini")),
            "; settings\n"
            "[First]\n"
            "alpha = one\n"
            "BETA=2\n"
            "stray text\n"
            "delta=4\n"
            "\n"
            "[Second]\n"
            "gamma=three\n"
            "\n"
            "[Third]\n"
            "eps=5\n");

  EXPECT_TRUE(WritePrivateProfileStringA("First", "alpha", nullptr, "keep.ini"));  // delete a key
  // A null key removes the section from its heading up to the next heading, including the blank
  // line before [Third], so one blank line remains between the two sections left.
  EXPECT_TRUE(WritePrivateProfileStringA("second", nullptr, nullptr, "keep.ini"));  // delete a section
  EXPECT_TRUE(WritePrivateProfileStringA("Nowhere", "k", nullptr, "keep.ini"));  // nothing to delete
  EXPECT_EQ(ReadFile(WinPath("keep.ini")),
            "; settings\n"
            "[First]\n"
            "BETA=2\n"
            "stray text\n"
            "delta=4\n"
            "\n"
            "[Third]\n"
            "eps=5\n");
  EXPECT_EQ(Get("First", "alpha", "keep.ini"), "<default>");
  EXPECT_EQ(Get("Second", "gamma", "keep.ini"), "<default>");
}

TEST_F(Profile, RefusesTextsThatWouldBreakTheFile) {
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "safe.ini"));
  const std::string before = ReadFile(WinPath("safe.ini"));
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Such texts would read back as something else: a=b would split at '=' into key a, the line
  // break in the value would start a section Evil, ']' would close the heading early, and a key
  // starting with '[' would look like a heading. A blank key or a null section names nothing.
  for (const Case& c : {Case{"S", "a=b", "v"}, Case{"S", "k", "v\r\n[Evil]"}, Case{"S]x", "k", "v"},
                        Case{"S\n", "k", "v"}, Case{"S", "[T]", "v"}, Case{"S", "  ", "v"},
                        Case{nullptr, "k", "v"}}) {
    EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, "safe.ini"));
  }
  EXPECT_EQ(ReadFile(WinPath("safe.ini")), before);
}

TEST_F(Profile, ReadsAreBoundedAndQuotesDropped) {
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "Value", "b.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("S", "quoted", "\"  spaced \"", "b.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("S", "\"FILE.DLL\"", "1,FILE.DL_", "b.ini"));
  char buffer[8];
  memset(buffer, '#', sizeof buffer);
  // The size counts the terminating NUL: 4 leaves room for 3 characters, the result is the 3
  // copied, and buffer[4] is the first byte that must stay '#'.
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, 4, "b.ini"), 3u);
  EXPECT_STREQ(buffer, "Val");
  EXPECT_EQ(buffer[4], '#');
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, 0, "b.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", nullptr, 8, "b.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileStringA("S", "none", nullptr, buffer, 8, "b.ini"), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetPrivateProfileStringA("S", "none", "dflt   ", buffer, 8, "b.ini"), 4u);
  EXPECT_STREQ(buffer, "dflt");

  // The enclosing quotes are taken off a value, which is how its outer blanks survive.
  EXPECT_EQ(Get("S", "quoted", "b.ini"), "  spaced ");
  EXPECT_EQ(Get("S", "\"file.dll\"", "b.ini"), "1,FILE.DL_");  // quotes belong to the key
  EXPECT_EQ(Get("S", "file.dll", "b.ini"), "<default>");
}

TEST_F(Profile, IntegersAsWindowsReadsThem) {
  struct Case {
    const char* text;
    UINT expected;
  };
  // Reading stops at the first character that is not a digit, so 12abc gives 12 and abc gives 0,
  // not the default, since the key is there. An empty value does give the default 77. -5 wraps
  // round to 4294967291.
  for (const Case& c : {Case{"12", 12}, Case{"-5", static_cast<UINT>(-5)}, Case{"+9", 9},
                        Case{"12abc", 12}, Case{"abc", 0}, Case{"", 77}, Case{"\"33\"", 33}}) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(WritePrivateProfileStringA("N", "v", c.text, "n.ini"));
    EXPECT_EQ(GetPrivateProfileIntA("N", "v", 77, "n.ini"), c.expected);
  }
}

TEST_F(Profile, EnumeratesSectionsAndKeys) {
  WritePrivateProfileStringA("One", "a", "1", "e.ini");
  WritePrivateProfileStringA("One", "bb", "2", "e.ini");
  WritePrivateProfileStringA("Two", "c", "3", "e.ini");
  char buffer[64];
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, "e.ini"), 8u);
  // Each name ends in a NUL and one more NUL ends the list. The count leaves that last one out:
  // One and Two take 4 bytes each, so 8 is returned and 9 bytes are compared.
  EXPECT_EQ(std::string(buffer, 9), std::string("One\0Two\0\0", 9));
  EXPECT_EQ(GetPrivateProfileStringA("one", nullptr, "", buffer, sizeof buffer, "e.ini"), 5u);
  EXPECT_EQ(std::string(buffer, 6), std::string("a\0bb\0\0", 6));
  // Too small: cut, still ending in two NULs.
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 6, "e.ini"), 4u);
  // Of 6 bytes, 2 are kept for the closing NULs, so 4 remain: One and its NUL fill them and
  // nothing of Two gets in.
  EXPECT_EQ(std::string(buffer, 6), std::string("One\0\0\0", 6));
  EXPECT_EQ(GetPrivateProfileStringA("None", nullptr, "", buffer, sizeof buffer, "e.ini"), 0u);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST_F(Profile, WinIniCallsAndFileNameCase) {
  EXPECT_EQ(GetProfileIntA("TrueType", "TTEnable", 0), 0u);
  // Written under one spelling of the name, read under another.
  EXPECT_TRUE(WritePrivateProfileStringA("TrueType", "TTEnable", "1", "win.ini"));
  EXPECT_EQ(GetProfileIntA("truetype", "ttenable", 0), 1u);
  EXPECT_TRUE(WriteProfileStringA("Extensions", "vdd", "/opt/app/app ^.VDD"));
  char buffer[64];
  EXPECT_EQ(GetProfileStringA("extensions", "VDD", "", buffer, sizeof buffer), 18u);
  EXPECT_STREQ(buffer, "/opt/app/app ^.VDD");
  EXPECT_TRUE(Exists(WinPath("win.ini")));
  // The existing win.ini is reused whatever case the caller writes; a second file differing only
  // in case would split the settings.
  EXPECT_FALSE(Exists(WinPath("WIN.INI")));

  // Latin-1 letters match without regard to case, as the ANSI code page does.
  EXPECT_TRUE(WriteProfileStringA("Dict", "Standardw\xF6rterbuch", "DEUTSCH.MSP"));
  EXPECT_EQ(Get("DICT", "STANDARDW\xD6RTERBUCH", "WIN.INI"), "DEUTSCH.MSP");
}

TEST_F(Profile, PathsWithADirectoryAreUsedAsGiven) {
  const std::string path = scratch_ / "SETUP.INF";
  WriteFile(path, "[Files]\r\n\"WMFFILTER.G32\" = 1,WMFFILTER.G3_,,,,1995-06-01\r\n");
  EXPECT_EQ(Get("files", "\"wmffilter.g32\"", path.c_str()), "1,WMFFILTER.G3_,,,,1995-06-01");
  EXPECT_FALSE(Exists(scratch_ / "windows"));  // reading makes nothing
  EXPECT_TRUE(WritePrivateProfileStringA("Files", "x", "y", path.c_str()));
  EXPECT_EQ(ReadFile(path),
            "[Files]\r\n\"WMFFILTER.G32\" = 1,WMFFILTER.G3_,,,,1995-06-01\r\nx=y\r\n");
}

TEST_F(Profile, ConfigParserReadsWhatWasWritten) {
  if (system("python3 -c 'import configparser' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not installed";
  ASSERT_TRUE(WritePrivateProfileStringA("Varnok", "Varnok Directory", "/opt/v", "o.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("Fonts", "Caf\xE9 Sans (TrueType)", "CAFE.FOT", "o.ini"));
  // ConfigParser lower-cases option names, hence the lower-case keys here. The doubled backslash
  // hands \xe9 to Python, which turns it into the character that latin-1 decoding makes of the
  // byte E9.
  std::string command = "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                        "c.read(sys.argv[1], encoding='latin-1'); "
                        "print(c['Varnok']['varnok directory'] + '|' + c['Fonts']['caf\\xe9 sans (truetype)'])\" " +
                        WinPath("o.ini");
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[128] = {};
  fgets(line, sizeof line, pipe);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_STREQ(line, "/opt/v|CAFE.FOT\n");
}

TEST_F(Profile, WindowsDirectory) {
  char buffer[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), (scratch_ / "windows").size());
  EXPECT_EQ(std::string(buffer), scratch_ / "windows");
  // With too small a buffer the result is the size needed, counting the NUL, hence one more than
  // the length returned on success.
  EXPECT_EQ(GetWindowsDirectoryA(buffer, 4), (scratch_ / "windows").size() + 1);

  // These nest inside the fixture's override and are undone before it. Without WINDIR the
  // directory is windows under TMPDIR, whose trailing slash is not doubled.
  EnvOverride noWindir("WINDIR", nullptr);
  EnvOverride tmpdir("TMPDIR", "/var/tmp/");
  EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), 16u);
  EXPECT_STREQ(buffer, "/var/tmp/windows");
}

}  // namespace
