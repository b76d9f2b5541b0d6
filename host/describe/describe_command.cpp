// filterhost describe [--bitmaps <dir>] <library>: what the host learns
// from a translator's format descriptor, field by field, then the
// descriptor's bytes. A resource library, which has no descriptor but texts
// and bitmaps (installres), shows its texts and its bitmaps' sizes; with
// --bitmaps it writes each bitmap as a BMP file into the directory named.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/output_file.h"
#include "host/shared/text_encoding.h"
#include "hostif/descriptor.h"
#include "module/module.h"
#include "common/byteorder.h"

namespace {

// One row of the kind table. The kind is a whole byte to be matched exactly, not a set of bits to
// be tested.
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

// A byte with no row is still reported by its number, so a new kind needs only a new table row.
// For example, 0x60 becomes "0x60 TABLE (tabular text)".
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

// Shows the raw byte first, then what its bits say: both known bits set read "import, export", and
// a zero byte reads "0x00 none".
std::string DirectionsText(uint8_t directions) {
  char text[64];
  snprintf(text, sizeof text, "0x%02X", directions);
  std::string out = text;
  std::string names;
  if (directions & DESC_DIR_IMPORT) names += "import";
  if (directions & DESC_DIR_EXPORT) names += names.empty() ? "export" : ", export";
  // Bits outside the two known ones are printed too, so nothing set in the byte goes unmentioned.
  uint8_t other = directions & ~(DESC_DIR_IMPORT | DESC_DIR_EXPORT);
  if (other != 0) {
    // The buffer can be reused here because `out` already holds its own copy of the hex text.
    snprintf(text, sizeof text, "unknown bits 0x%02X", other);
    names += names.empty() ? text : std::string(", ") + text;
  }
  return out + " " + (names.empty() ? "none" : names);
}

// Sixteen bytes a row, after the row's offset. 38 bytes give rows 0000, 0010 and 0020; the last
// has 6 bytes and 10 blank cells, which keep its text column under the others. An empty span
// prints nothing.
void PrintHexDump(std::span<const uint8_t> bytes) {
  for (size_t row = 0; row < bytes.size(); row += 16) {
    printf("  %04zX ", row);
    std::string ascii;
    for (size_t i = row; i < row + 16; ++i) {
      if (i < bytes.size()) {
        printf(" %02X", bytes[i]);
        ascii.push_back(bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.');
      } else {
        printf("   ");
      }
    }
    printf("  |%s|\n", ascii.c_str());
  }
}

// Must be called only with fields from a parse that returned DESC_PARSE_OK. `bytes` is the whole
// resource, so that its length can be compared with where the fields end.
void PrintFields(const DescriptorFields& fields, std::span<const uint8_t> bytes) {
  printf("version:      %u%s\n", fields.descriptorVersion,
         fields.descriptorVersion == kDescriptorVersion ? "" : " (translators carry 2)");
  printf("kind:         %s\n", KindText(fields.kindBits).c_str());
  printf("directions:   %s\n", DirectionsText(fields.directions).c_str());
  printf("flags:        0x%04X\n", fields.descriptorFlags);
  printf("description:  %s\n", Windows1252ForDisplay(fields.description).c_str());
  std::string extensions;
  for (std::string_view extension : fields.extensions) {
    if (!extensions.empty()) extensions += ' ';
    extensions += Windows1252ForDisplay(extension);
  }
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
  // This test also keeps the subtraction below from wrapping. With 38 bytes and fields ending at
  // 37, the line reports 1 zero byte as padding.
  if (fields.fieldsLength < bytes.size()) {
    // Bytes stored after the last field (word6trans carries one zero byte
    // there): part of the resource, read by no one.
    const size_t extra = bytes.size() - fields.fieldsLength;
    const bool zeros = std::all_of(bytes.begin() + fields.fieldsLength, bytes.end(), [](uint8_t b) { return b == 0; });
    printf("after fields: %zu %sbyte%s after the last field (%swhich the host does not read)\n", extra,
           zeros ? "zero " : "", extra == 1 ? "" : "s", zeros ? "padding, " : "");
  }
}

// ---- resource libraries ---------------------------------------------------

// The module's resource table, when it carries texts or bitmaps.
const ResourceTable* ResourceLibraryTable(HMODULE module) {
  // The table lies inside the module, so the returned pointer must not be used after the library
  // is unloaded.
  const auto* table = static_cast<const ResourceTable*>(GetProcAddress(module, MODULE_RESOURCES_SYMBOL));
  if (table == nullptr || table->entries == nullptr) return nullptr;
  for (UINT i = 0; i < table->count; ++i) {
    const LPCSTR type = table->entries[i].type;
    // Predefined types are small integers in pointer form, so comparing the pointers compares the
    // ids. A type named by a string is not matched.
    if (type == RT_STRING || type == RT_BITMAP) return table;
  }
  return nullptr;
}

// "17", or the name of a resource named by a string.
std::string ResourceName(LPCSTR name) {
  // An integer name is the id itself stored in the pointer, and reading it as a string would
  // fault.
  if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<uintptr_t>(name));
  return Windows1252ForDisplay(name);
}

// A packed DIB as a bitmap resource holds it: its size and colours, and
// where its pixels start after the info header and colour table.
struct DibForm {
  // The height keeps its sign: a negative one means the rows are stored from the top down.
  int32_t width = 0, height = 0;
  unsigned bits = 0;
  uint32_t colours = 0;
  uint32_t pixelOffset = 0;  // from the start of the DIB
};

// The form of the DIB, or a reason it is no bitmap a BMP file can carry.
const char* ReadDibForm(const uint8_t* dib, size_t size, DibForm* form) {
  // The size test comes first because the fields read below reach to byte 35. On a reason
  // returned, `form` may be partly filled and must not be used.
  if (dib == nullptr || size < 40) return "shorter than a bitmap info header";
  const uint32_t headerSize = GetLE32(dib);
  if (headerSize < 40 || headerSize > size) return "no bitmap info header";
  form->width = static_cast<int32_t>(GetLE32(dib + 4));
  form->height = static_cast<int32_t>(GetLE32(dib + 8));
  form->bits = GetLE16(dib + 14);
  const uint32_t compression = GetLE32(dib + 16);
  const uint32_t used = GetLE32(dib + 32);
  // A negative height is let through, since it is a valid row order; a negative width has no
  // meaning.
  if (form->width <= 0 || form->height == 0) return "no width or height";
  if (GetLE16(dib + 12) != 1) return "not one plane";
  if (form->bits != 1 && form->bits != 4 && form->bits != 8 && form->bits != 16 && form->bits != 24 && form->bits != 32)
    return "an unknown number of bits per pixel";
  // A 4-bit pixel can index 16 colours, so a count of 17 is refused. Testing the depth first also
  // keeps the shift within range.
  if (form->bits <= 8 && used > (1u << form->bits)) return "more colours than its pixels can index";
  // A count of zero means the full table for depths up to 8 bits, such as 16 entries at 4 bits,
  // and no table for deeper pixels.
  form->colours = used != 0 ? used : (form->bits <= 8 ? 1u << form->bits : 0);
  // Three 4-byte colour masks follow a 40-byte header in this compression; longer headers hold the
  // masks within themselves.
  const uint32_t masks = compression == 3 && headerSize == 40 ? 12 : 0;  // BI_BITFIELDS
  // Computed in 64 bits because the colour count of a deep bitmap is unchecked until here, and
  // four times it could wrap 32 bits and pass the test. A 4-bit bitmap with 16 colours gives 40 +
  // 0 + 64 = 104.
  const uint64_t offset = static_cast<uint64_t>(headerSize) + masks + 4ull * form->colours;
  if (offset > size) return "its colour table runs past its end";
  form->pixelOffset = static_cast<uint32_t>(offset);
  return nullptr;
}

// Writes the DIB behind a BMP file header, replacing the file only when
// whole. 0, or the errno of the failure.
int WriteBmpFile(const std::string& path, const uint8_t* dib, size_t size, const DibForm& form) {
  // The reserved bytes 6 to 9 stay zero. The fields are put in byte by byte because the 4-byte
  // ones sit at offsets 2 and 10, which a plain struct would pad.
  uint8_t header[14] = {'B', 'M'};
  PutLE32(header + 2, static_cast<uint32_t>(sizeof header + size));
  // The file counts the pixel offset from its own start, so 104 in the DIB becomes 118 here.
  PutLE32(header + 10, static_cast<uint32_t>(sizeof header + form.pixelOffset));
  ReplacingOutput output;
  if (!output.Create(path)) return errno;
  FILE* out = fopen(output.temporaryPath().c_str(), "wb");
  if (out == nullptr) return errno;
  int failure = 0;
  if (fwrite(header, 1, sizeof header, out) != sizeof header || fwrite(dib, 1, size, out) != size) failure = errno;
  // Closing flushes what is still buffered, so a full disk may show up only now. An earlier
  // failure keeps its own errno.
  if (fclose(out) != 0 && failure == 0) failure = errno;
  // The commit comes after the close, when all bytes have left the buffer; after any failure it is
  // skipped.
  if (failure == 0 && !output.Commit()) failure = errno;
  return failure;
}

// The library's file name without directory or extension, for the BMP names.
std::string LibraryStem(const char* path) {
  // "/lib/installres.so" gives "installres". A name whose last dot is its first character, such as
  // ".so", is kept whole, so that the stem is not empty.
  std::string name = path;
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// `bitmapDir` empty: the bitmaps are described, not written.
int DescribeResourceLibrary(const char* path, const ResourceTable& table, const std::string& bitmapDir) {
  // Both lists keep the table's order and point into it. Entries of other types are passed over.
  std::vector<const ResourceEntry*> strings, bitmaps;
  for (UINT i = 0; i < table.count; ++i) {
    if (table.entries[i].type == RT_STRING) strings.push_back(&table.entries[i]);
    if (table.entries[i].type == RT_BITMAP) bitmaps.push_back(&table.entries[i]);
  }
  printf("library:      %s\n", path);
  printf("descriptor:   none: a resource library, no translator\n");
  printf("strings:      %zu\n", strings.size());
  for (const ResourceEntry* entry : strings) {
    const char* text = static_cast<const char*>(entry->data);
    // A text ends at its first zero byte or at the resource's size, so one without a terminator is
    // not read past its end. Null data shows as an empty text.
    const size_t length = text != nullptr ? strnlen(text, entry->size) : 0;
    printf("  %-6s \"%s\"\n", ResourceName(entry->name).c_str(),
           Windows1252ForDisplay(std::string_view(text != nullptr ? text : "", length)).c_str());
  }
  printf("bitmaps:      %zu\n", bitmaps.size());
  // A bad bitmap does not stop the ones after it. The last failure sets the exit code.
  int exitCode = HOST_EXIT_OK;
  for (const ResourceEntry* entry : bitmaps) {
    const std::string name = ResourceName(entry->name);
    const auto* dib = static_cast<const uint8_t*>(entry->data);
    DibForm form;
    if (const char* why = ReadDibForm(dib, entry->size, &form)) {
      printf("  %-6s %u bytes, not written: %s\n", name.c_str(), entry->size, why);
      exitCode = HOST_EXIT_BAD_DESCRIPTOR;
      continue;
    }
    // Widened before the sign is turned, because the lowest 32-bit height has no positive
    // counterpart in 32 bits.
    const long long rows = form.height < 0 ? -static_cast<long long>(form.height) : form.height;
    // No newline yet: the outcome, whether described, written or not written, finishes this line.
    printf("  %-6s %d x %lld, %u bit%s per pixel, %u colours", name.c_str(), form.width, rows, form.bits,
           form.bits == 1 ? "" : "s", form.colours);
    if (bitmapDir.empty()) {
      printf(" (--bitmaps <dir> writes it)\n");
      continue;
    }
    std::string file = LibraryStem(path) + "-bitmap-" + name + ".bmp";
    // A resource named by a string may contain a slash, which would lead into another directory.
    // The directory is put in front afterwards, so its own slashes stay.
    for (char& c : file)
      if (c == '/') c = '_';
    const std::string target = bitmapDir + "/" + file;
    // What stands under the name (a directory, a dangling link) is said as
    // such; only a bitmap that was written is listed with its file.
    std::string why = RefusedOutputReason(target.c_str());
    if (why.empty()) {
      if (int failure = WriteBmpFile(target, dib, entry->size, form)) why = strerror(failure);
    }
    if (why.empty()) {
      printf(" -> %s\n", target.c_str());
      continue;
    }
    printf(", not written\n");
    // Flushed so that this line comes before the error message when both streams go to the same
    // place.
    fflush(stdout);
    fprintf(stderr, "%s: cannot write bitmap %s: %s\n", kHostProgramName, target.c_str(), why.c_str());
    exitCode = HOST_EXIT_FILE;
  }
  fflush(stdout);
  return exitCode;
}

int DescribeUsage(const char* why) { return UsageError("describe", "[--bitmaps <dir>] <library>", why); }

}  // namespace

int RunDescribeCommand(int argc, char** argv) {
  std::vector<char*> rest;
  const char* bitmaps = nullptr;
  std::string why;
  // This option is taken out first. What remains in `rest` may hold no options at all, so the
  // split below reports any it finds as unknown.
  if (!TakeValueOptions(argc, argv, {{"--bitmaps", "a directory", &bitmaps}}, &rest, &why))
    return DescribeUsage(why.c_str());
  // Empty stands for "not asked for". It cannot be confused with an empty directory given by the
  // user, which is refused as a missing value.
  const std::string bitmapDir = bitmaps != nullptr ? bitmaps : "";
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  if (!SplitCommandLine(static_cast<int>(rest.size()), rest.data(), {}, &positional, &unknown))
    return DescribeUsage((std::string("unknown option ") + unknown).c_str());
  if (positional.size() != 1) return DescribeUsage("describe takes one library");
  const char* path = positional[0];
  LoadedLibrary library;
  if (!library.Load(path)) return library.LoadFailureExit();

  std::span<const uint8_t> bytes;
  // The descriptor decides: a library that has one is described as a translator even if it also
  // carries texts or bitmaps, and --bitmaps then has no effect.
  switch (FindDescriptorBytes(library.handle(), &bytes)) {
    case DESCRIPTOR_FOUND:
      break;
    case DESCRIPTOR_MISSING:
      if (const ResourceTable* table = ResourceLibraryTable(library.handle()))
        return DescribeResourceLibrary(path, *table, bitmapDir);
      fprintf(stderr, "%s: %s has no format descriptor (RCDATA resource %s)\n", kHostProgramName, path,
              DESC_RESOURCE_NAME);
      return HOST_EXIT_BAD_DESCRIPTOR;
    case DESCRIPTOR_UNREADABLE:
      fprintf(stderr, "%s: %s: the format descriptor %s cannot be read\n", kHostProgramName, path,
              DESC_RESOURCE_NAME);
      return HOST_EXIT_BAD_DESCRIPTOR;
  }

  DescriptorFields fields;
  DescriptorParseResult parsed = ParseDescriptor(bytes.data(), bytes.size(), &fields);
  printf("library:      %s\n", path);
  printf("descriptor:   %s, %zu bytes\n", DESC_RESOURCE_NAME, bytes.size());
  // A malformed descriptor gets no field lines, but its bytes are still dumped so that the fault
  // can be looked up in them. The message and the failing exit code follow the dump.
  if (parsed == DESC_PARSE_OK) PrintFields(fields, bytes);
  printf("bytes:\n");
  PrintHexDump(bytes);
  fflush(stdout);
  if (parsed != DESC_PARSE_OK) {
    fprintf(stderr, "%s: %s: malformed format descriptor: %s\n", kHostProgramName, path,
            DescriptorParseResultText(parsed));
    return HOST_EXIT_BAD_DESCRIPTOR;
  }
  return HOST_EXIT_OK;
}
