// The printed text of an import, from the document's code page to UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "host/document/document_code_page.h"
#include "host/shared/text_encoding.h"

namespace {

std::string Converted(const std::string& bytes, const char* codePage) {
  std::string utf8, why;
  EXPECT_TRUE(CodePageToUtf8(bytes, codePage, &utf8, &why)) << why;
  return utf8;
}

// The default reads every byte as the translators' descriptions are read,
// the five bytes Windows-1252 leaves undefined kept as their own code points.
TEST(CodePageToUtf8, DefaultAgreesWithWindows1252OnEveryByteAndLosesNone) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  std::string expected;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string shown = Windows1252ToUtf8(one);
    expected += shown == "\xEF\xBF\xBD" ? std::string{static_cast<char>(0xC2), static_cast<char>(byte)} : shown;
  }
  EXPECT_EQ(Converted(all, kDefaultCodePage), expected);
}

TEST(CodePageToUtf8, OtherCodePagesAndUnknownNames) {
  EXPECT_EQ(Converted("\xCF\xF0\xE8\xE2\xE5\xF2 \x98", "WINDOWS-1251"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC2\x98");
  EXPECT_EQ(Converted("\x8A\x9E", "CP1250"), "\xC5\xA0\xC5\xBE");
  std::string utf8, why;
  EXPECT_FALSE(CodePageToUtf8("x", "NO-SUCH-PAGE", &utf8, &why));
  EXPECT_NE(why.find("unknown code page \"NO-SUCH-PAGE\""), std::string::npos) << why;
}

}  // namespace
