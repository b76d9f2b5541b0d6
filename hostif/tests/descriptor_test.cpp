// The seven translators' format descriptors, restated here from their table
// of fields, checked against the resources of the built libraries, and the
// field reader run over them whole and cut short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hostif/descriptor.h"
#include "module/module.h"

namespace {

// Rebuilds each library's descriptor from a hand-written row of field values and uses those bytes
// as the reference for every test. The rows are first checked against their own stated lengths,
// then compared with the resource in each built library, and then fed to ParseDescriptor whole,
// cut short and beside hand-made malformed inputs. A change to a translator's descriptor therefore
// needs its row here changed too, length included.
struct Golden {
  const char* library;
  size_t length;
  uint8_t kindBits;
  uint8_t directions;
  uint16_t flags;
  std::string description;  // Windows-1252
  std::vector<std::string> extensions;
  std::vector<uint8_t> signature;
  size_t bytesAfterFields;
};

// Row order matters: NamesWhereTheBytesEnd takes the last row, index 6, and its cut sizes fit that
// descriptor alone. Each length counts the bytes after the fields as well, so word6trans has 47
// bytes of fields in its 48.
const Golden kGolden[] = {
    {"wmffilter", 47, 0x08, 0x03, 0, "WMF-Filter f\xFCr Win32 (*.wmf)", {"WMF"}, {}, 0},
    {"cgmexport", 52, 0x10, 0x02, 0, "Computer Graphics Metafile(*.cgm)", {"cgm"}, {}, 0},
    {"word6trans", 48, 0x01, 0x03, 0, "Word f\xFCr Windows 6.x (*.doc)", {"DOC"}, {}, 1},
    {"wp51trans", 53, 0x01, 0x03, 0, "WordPerfect 5.1 filter (*.doc)", {"DOC"}, {0xFF, 0x57, 0x50, 0x43}, 0},
    {"texttrans", 38, 0x60, 0x03, 4, "Texte ASCII (*.txt)", {"TXT"}, {}, 0},
    {"pcximport", 73, 0x02, 0x01, 0, "ZSoft\xAE PCX-Dateiformat Importfilter (*.pcx,*.pcc)", {"PCX", "PCC"}, {0x0A}, 0},
    {"bmpimport", 66, 0x02, 0x01, 0, "DIB-bitmap datieb (*.dib,*.bmp,*.rle)", {"DIB", "BMP", "RLE"}, {0x42, 0x4D}, 0},
};

// Low byte first, so 0x0102 goes out as 02 01; bits above the sixteenth are dropped.
void PutU16(std::vector<uint8_t>* out, unsigned value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

// An empty text still adds its terminating zero.
void PutText(std::vector<uint8_t>* out, const std::string& text) {
  out->insert(out->end(), text.begin(), text.end());
  out->push_back(0);
}

// The descriptor's bytes, laid out from the fields: version 2 and a
// signature offset of 0 in every translator.
std::vector<uint8_t> BytesOf(const Golden& g) {
  std::vector<uint8_t> out;
  PutU16(&out, 2);
  out.push_back(g.kindBits);
  out.push_back(g.directions);
  PutU16(&out, g.flags);
  PutText(&out, g.description);
  PutU16(&out, static_cast<unsigned>(g.extensions.size()));
  for (const std::string& extension : g.extensions) PutText(&out, extension);
  PutU16(&out, static_cast<unsigned>(g.signature.size()));
  // The signature offset is four bytes wide, written as two zero halves between the signature's
  // length and its bytes.
  PutU16(&out, 0);
  PutU16(&out, 0);
  out.insert(out.end(), g.signature.begin(), g.signature.end());
  out.insert(out.end(), g.bytesAfterFields, 0);
  return out;
}

// Without BUILD_DIR the libraries are looked for under the working directory, as in
// ./lib/wmffilter.so.
std::string LibraryPath(const char* name) {
  const char* dir = std::getenv("BUILD_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/lib/" + name + ".so";
}

// The length is entered separately from the fields, so a slip in either shows up here. For
// wmffilter: header 6, description 28 + 1, extension count 2, "WMF" 3 + 1, signature length 2 and
// offset 4 make 47.
TEST(TranslatorDescriptors, GoldenBytesHaveTheTablesLengths) {
  for (const Golden& g : kGolden) EXPECT_EQ(BytesOf(g).size(), g.length) << g.library;
}

TEST(TranslatorDescriptors, EachLibraryCarriesItsDescriptorByteForByte) {
  for (const Golden& g : kGolden) {
    SCOPED_TRACE(g.library);
    HMODULE module = LoadLibraryA(LibraryPath(g.library).c_str());
    ASSERT_NE(module, nullptr) << StandInLastLoadError();
    HRSRC resource = FindResourceA(module, DESC_RESOURCE_NAME, RT_RCDATA);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->language, DESC_RESOURCE_LANGUAGE);
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    ASSERT_NE(data, nullptr);
    // Copied at the size the resource reports, so a missing or extra byte fails the comparison
    // just as a wrong one does.
    std::vector<uint8_t> stored(data, data + SizeofResource(module, resource));
    EXPECT_EQ(stored, BytesOf(g));
    FreeLibrary(module);
  }
}

TEST(ParseDescriptor, ReadsEveryFieldOfTheSevenDescriptors) {
  for (const Golden& g : kGolden) {
    SCOPED_TRACE(g.library);
    std::vector<uint8_t> bytes = BytesOf(g);
    DescriptorFields fields;
    ASSERT_EQ(ParseDescriptor(bytes.data(), bytes.size(), &fields), DESC_PARSE_OK);
    EXPECT_EQ(fields.descriptorVersion, 2);
    EXPECT_EQ(fields.kindBits, g.kindBits);
    EXPECT_EQ(fields.directions, g.directions);
    EXPECT_EQ(fields.descriptorFlags, g.flags);
    EXPECT_EQ(fields.description, g.description);
    // Asserted, not merely expected, because the loop below indexes the parsed list by the row's
    // count.
    ASSERT_EQ(fields.extensions.size(), g.extensions.size());
    for (size_t i = 0; i < g.extensions.size(); ++i) EXPECT_EQ(fields.extensions[i], g.extensions[i]);
    EXPECT_EQ(fields.signatureOffset, 0u);
    EXPECT_EQ(std::vector<uint8_t>(fields.signature.begin(), fields.signature.end()), g.signature);
    // word6trans's extra zero is left over, not taken as a field.
    EXPECT_EQ(fields.fieldsLength, g.length - g.bytesAfterFields);
  }
}

TEST(ParseDescriptor, EveryShortenedDescriptorFailsWithoutReadingPastIt) {
  for (const Golden& g : kGolden) {
    std::vector<uint8_t> whole = BytesOf(g);
    // Stops one byte short of the fields' end, not of the whole length: word6trans cut to 47 loses
    // only its extra zero and still parses.
    for (size_t size = 0; size < g.length - g.bytesAfterFields; ++size) {
      // Exactly `size` bytes on the heap, so a read past them is caught.
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
      DescriptorFields fields;
      EXPECT_NE(ParseDescriptor(cut.data(), cut.size(), &fields), DESC_PARSE_OK) << g.library << " cut to " << size;
      // A failed parse must leave no partial result, even when the cut comes late: bmpimport cut
      // to 58 bytes still holds all three extensions, yet the list has to be empty.
      EXPECT_EQ(fields.fieldsLength, 0u);
      EXPECT_TRUE(fields.extensions.empty());
    }
  }
}

TEST(ParseDescriptor, NamesWhereTheBytesEnd) {
  // bmpimport: header 0-5, description 6-43, count 44-45, extensions 46-57,
  // signature length 58-59, offset 60-63, signature 64-65.
  std::vector<uint8_t> bmp = BytesOf(kGolden[6]);
  struct Case {
    size_t size;
    DescriptorParseResult expected;
  };
  // Each result is tried at both edges of its field: with none of the field's bytes present, and
  // with only the last one missing. The description, for example, runs from 6 to 43, so cuts to 6
  // and to 43 both leave it unterminated, while 44 moves the failure on to the count.
  const Case cases[] = {
      {0, DESC_PARSE_SHORT_HEADER},
      {5, DESC_PARSE_SHORT_HEADER},
      {6, DESC_PARSE_UNTERMINATED_DESCRIPTION},
      {43, DESC_PARSE_UNTERMINATED_DESCRIPTION},
      {44, DESC_PARSE_SHORT_EXTENSION_COUNT},
      {45, DESC_PARSE_SHORT_EXTENSION_COUNT},
      {46, DESC_PARSE_UNTERMINATED_EXTENSION},
      {57, DESC_PARSE_UNTERMINATED_EXTENSION},
      {58, DESC_PARSE_SHORT_SIGNATURE_HEADER},
      {63, DESC_PARSE_SHORT_SIGNATURE_HEADER},
      {64, DESC_PARSE_SHORT_SIGNATURE},
      {65, DESC_PARSE_SHORT_SIGNATURE},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> cut(bmp.begin(), bmp.begin() + static_cast<long>(c.size));
    DescriptorFields fields;
    EXPECT_EQ(ParseDescriptor(cut.data(), cut.size(), &fields), c.expected) << "cut to " << c.size;
  }
  DescriptorFields fields;
  // A null pointer must be refused even though the stated size of 10 would cover the header.
  EXPECT_EQ(ParseDescriptor(nullptr, 10, &fields), DESC_PARSE_SHORT_HEADER);
}

TEST(ParseDescriptor, CountsLargerThanTheBytesFailCleanly) {
  // The count claims 65535 extensions but only "A" follows, so the parse has to fail on the
  // second.
  std::vector<uint8_t> many = {2, 0, 8, 3, 0, 0, 'x', 0, 0xFF, 0xFF, 'A', 0};
  // One record serves all three parses, so the empty description expected at the end also shows
  // that no "x" from the earlier inputs is left in it.
  DescriptorFields fields;
  EXPECT_EQ(ParseDescriptor(many.data(), many.size(), &fields), DESC_PARSE_UNTERMINATED_EXTENSION);

  // No extensions, then a signature length of 65535 with a single byte behind the offset.
  std::vector<uint8_t> longSignature = {2, 0, 8, 3, 0, 0, 'x', 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0x42};
  EXPECT_EQ(ParseDescriptor(longSignature.data(), longSignature.size(), &fields), DESC_PARSE_SHORT_SIGNATURE);

  // The smallest well-formed descriptor: empty description, no extensions.
  std::vector<uint8_t> smallest = {2, 0, 8, 3, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0};
  ASSERT_EQ(ParseDescriptor(smallest.data(), smallest.size(), &fields), DESC_PARSE_OK);
  EXPECT_TRUE(fields.description.empty());
  // The other descriptors parsed successfully here hold offset 0; this one shows that the stored
  // value is really read, and accepted although 16 lies beyond the descriptor's 15 bytes.
  EXPECT_EQ(fields.signatureOffset, 0x10u);
  EXPECT_EQ(fields.fieldsLength, smallest.size());
}

}  // namespace
