// filterhost describe <library>: what the host learns from a translator's
// format descriptor, field by field, then the descriptor's bytes.
#include <stdio.h>

#include <string>

#include "host/host_commands.h"
#include "host/host_library.h"
#include "host/text_encoding.h"
#include "hostif/descriptor.h"

namespace {

struct KindName {
  uint8_t kind;
  const char* name;
  const char* meaning;
};

constexpr KindName kKindNames[] = {
    {DESC_KIND_WORDPROC, "WORDPROC", "word-processing documents"},
    {DESC_KIND_RASTER, "RASTER", "raster images"},
    {DESC_KIND_PICTURE, "PICTURE", "pictures"},
    {DESC_KIND_DRAWING, "DRAWING", "drawing objects"},
    {DESC_KIND_TABLE, "TABLE", "tabular text"},
};

// Matches the whole byte against the table, not single bits, so a value that combines two kinds is
// reported as unknown.
std::string KindText(uint8_t kind) {
  char text[80];
  for (const KindName& row : kKindNames) {
    if (row.kind == kind) {
      snprintf(text, sizeof text, "0x%02X %s (%s)", kind, row.name, row.meaning);
      return text;
    }
  }
  snprintf(text, sizeof text, "0x%02X (unknown kind)", kind);
  return text;
}

// Gives the raw byte first and then the names of its set bits, so nothing is lost when a bit has
// no name. With just the two known bits set the names read "import, export"; with no bits set the
// text is "0x00 none".
std::string DirectionsText(uint8_t directions) {
  char text[64];
  snprintf(text, sizeof text, "0x%02X", directions);
  std::string out = text;
  std::string names;
  if (directions & DESC_DIR_IMPORT) names += "import";
  if (directions & DESC_DIR_EXPORT) names += names.empty() ? "export" : ", export";
  uint8_t other = directions & ~(DESC_DIR_IMPORT | DESC_DIR_EXPORT);
  if (other != 0) {
    snprintf(text, sizeof text, "unknown bits 0x%02X", other);
    names += names.empty() ? text : std::string(", ") + text;
  }
  return out + " " + (names.empty() ? "none" : names);
}

// Prints 16 bytes to a row, with the offset before them and the characters after. A short last row
// is filled with three blanks per absent byte to keep the character column aligned: 20 bytes give
// rows 0000 and 0010, the second with 4 bytes and 12 blanks.
void PrintHexDump(std::span<const uint8_t> bytes) {
  for (size_t row = 0; row < bytes.size(); row += 16) {
    printf("  %04zX ", row);
    std::string ascii;
    for (size_t i = row; i < row + 16; ++i) {
      if (i < bytes.size()) {
        printf(" %02X", bytes[i]);
        // Only printable ASCII is shown as itself; a control or high byte could upset the terminal
        // and becomes a dot.
        ascii.push_back(bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.');
      } else {
        printf("   ");
      }
    }
    printf("  |%s|\n", ascii.c_str());
  }
}

// Call this only after ParseDescriptor has succeeded. The size is that of the whole resource,
// needed to tell whether bytes follow the last field.
void PrintFields(const DescriptorFields& fields, size_t size) {
  printf("version:      %u%s\n", fields.descriptorVersion,
         fields.descriptorVersion == kDescriptorVersion ? "" : " (translators carry 2)");
  printf("kind:         %s\n", KindText(fields.kindBits).c_str());
  printf("directions:   %s\n", DirectionsText(fields.directions).c_str());
  printf("flags:        0x%04X\n", fields.descriptorFlags);
  printf("description:  %s\n", Windows1252ForDisplay(fields.description).c_str());
  // Names are joined with single spaces and the count goes in front, so two extensions print as
  // "2: doc dot" and none as a bare "0".
  std::string extensions;
  for (std::string_view extension : fields.extensions)
    extensions += (extensions.empty() ? "" : " ") + Windows1252ForDisplay(extension);
  printf("extensions:   %zu%s%s\n", fields.extensions.size(), extensions.empty() ? "" : ": ",
         extensions.c_str());
  printf("signature:    ");
  if (fields.signature.empty()) {
    printf("none");
  } else {
    for (size_t i = 0; i < fields.signature.size(); ++i) printf(i == 0 ? "%02X" : " %02X", fields.signature[i]);
    printf(" (%zu byte%s)", fields.signature.size(), fields.signature.size() == 1 ? "" : "s");
  }
  printf(" at offset %u\n", fields.signatureOffset);
  // Bytes after the fields are reported, not treated as an error. With 40 bytes and fields ending
  // at 37 the line says "3 bytes that belong to no field"; a single one switches to "byte that
  // belongs".
  if (fields.fieldsLength < size) {
    size_t extra = size - fields.fieldsLength;
    printf("after fields: %zu byte%s that belong%s to no field\n", extra, extra == 1 ? "" : "s",
           extra == 1 ? "s" : "");
  }
}

}  // namespace

// argv starts at the command's own arguments, so argv[0] is the library and not the program.
int RunDescribeCommand(int argc, char** argv) {
  if (argc != 1) {
    fprintf(stderr, "%s: describe takes one library\nusage: %s describe <library>\n", kHostProgramName,
            kHostProgramName);
    return HOST_EXIT_USAGE;
  }
  const char* path = argv[0];
  // Declared before the span taken from its handle, so the library object outlives the use of
  // those bytes.
  LoadedLibrary library;
  if (!library.Load(path)) return HOST_EXIT_CANNOT_LOAD;

  std::span<const uint8_t> bytes;
  // A missing and an unreadable descriptor end with the same exit code; only the message tells
  // them apart.
  switch (FindDescriptorBytes(library.handle(), &bytes)) {
    case DESCRIPTOR_FOUND:
      break;
    case DESCRIPTOR_MISSING:
      fprintf(stderr, "%s: %s has no format descriptor (RCDATA resource %s)\n", kHostProgramName, path,
              DESC_RESOURCE_NAME);
      return HOST_EXIT_BAD_DESCRIPTOR;
    case DESCRIPTOR_UNREADABLE:
      fprintf(stderr, "%s: %s: the format descriptor %s cannot be read\n", kHostProgramName, path,
              DESC_RESOURCE_NAME);
      return HOST_EXIT_BAD_DESCRIPTOR;
  }

  DescriptorFields fields;
  // The result is acted on only after the dump, so the bytes of a malformed descriptor can still
  // be looked at. The fields are printed only when parsing succeeded.
  DescriptorParseResult parsed = ParseDescriptor(bytes.data(), bytes.size(), &fields);
  printf("library:      %s\n", path);
  printf("descriptor:   %s, %zu bytes\n", DESC_RESOURCE_NAME, bytes.size());
  if (parsed == DESC_PARSE_OK) PrintFields(fields, bytes.size());
  printf("bytes:\n");
  PrintHexDump(bytes);
  // Output is flushed before the error is written, so the dump comes first when both streams go to
  // the same place.
  fflush(stdout);
  if (parsed != DESC_PARSE_OK) {
    fprintf(stderr, "%s: %s: malformed format descriptor: %s\n", kHostProgramName, path,
            DescriptorParseResultText(parsed));
    return HOST_EXIT_BAD_DESCRIPTOR;
  }
  return HOST_EXIT_OK;
}
