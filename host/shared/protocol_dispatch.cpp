// filterhost import|export: the library's format descriptor says which kind
// of translator it is, and so which protocol the host drives it by. The
// library is loaded once to read the descriptor; the protocol loads it again,
// as the host does for each request.
#include <stdio.h>
#include <string.h>

#include <span>

#include "host/shared/host_commands.h"
#include "host/shared/host_library.h"
#include "host/shared/protocols.h"
#include "hostif/descriptor.h"

namespace {

// The options of any protocol that take a value, which may come as the
// next argument ("--code-page WINDOWS-1251").
struct OptionWithValue {
  const char* name;
  const char* needs;
};
constexpr OptionWithValue kOptionsWithValues[] = {{"--code-page", "a code page name"}};

// What the option needs, or null when `argument` is no option with a value.
const char* ValueNeeded(const char* argument) {
  for (const OptionWithValue& option : kOptionsWithValues)
    if (strcmp(argument, option.name) == 0) return option.needs;
  return nullptr;
}

bool TakesNextArgument(const char* argument) { return ValueNeeded(argument) != nullptr; }

// The first argument that is neither an option nor an option's value: the
// library, in every protocol.
const char* LibraryArgument(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "--", 2) != 0) return argv[i];
    if (TakesNextArgument(argv[i]) && i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) ++i;
  }
  return nullptr;
}

// A library given as an option's value: the value itself was left out, so
// the library took its place and the next argument took the library's.
int RefuseLibraryAsValue(int argc, char** argv) {
  for (int i = 0; i + 1 < argc; ++i) {
    if (TakesNextArgument(argv[i]) && StartsAsSharedLibrary(argv[i + 1])) {
      fprintf(stderr, "%s: %s needs %s, but %s is a library: is the value missing?\n", kHostProgramName, argv[i],
              ValueNeeded(argv[i]), argv[i + 1]);
      return HOST_EXIT_USAGE;
    }
  }
  return HOST_EXIT_OK;
}

// The protocol of the library's kind, or an exit code with the reason said.
int FindProtocol(const char* path, const HostProtocol** protocol) {
  LoadedLibrary library;
  if (!library.Load(path)) return library.LoadFailureExit();
  std::span<const uint8_t> bytes;
  if (FindDescriptorBytes(library.handle(), &bytes) != DESCRIPTOR_FOUND) {
    fprintf(stderr, "%s: %s has no readable format descriptor (%s), so its kind is unknown\n", kHostProgramName,
            path, DESC_RESOURCE_NAME);
    return HOST_EXIT_BAD_DESCRIPTOR;
  }
  DescriptorFields fields;
  const DescriptorParseResult parsed = ParseDescriptor(bytes.data(), bytes.size(), &fields);
  if (parsed != DESC_PARSE_OK) {
    fprintf(stderr, "%s: %s: malformed format descriptor: %s\n", kHostProgramName, path,
            DescriptorParseResultText(parsed));
    return HOST_EXIT_BAD_DESCRIPTOR;
  }
  for (int i = 0; i < kHostProtocolCount; ++i) {
    if (kHostProtocols[i].kindBits == fields.kindBits) {
      *protocol = &kHostProtocols[i];
      return HOST_EXIT_OK;
    }
  }
  fprintf(stderr, "%s: %s: unknown translator kind 0x%02X in its format descriptor\n", kHostProgramName, path,
          fields.kindBits);
  return HOST_EXIT_BAD_DESCRIPTOR;
}

int RunDirection(const char* command, bool import, int argc, char** argv) {
  const char* path = LibraryArgument(argc, argv);
  if (path == nullptr) {
    fprintf(stderr, "%s: %s takes a library first, then what its kind of translator needs\n"
            "usage: %s %s <library> ... (see %s --help)\n",
            kHostProgramName, command, kHostProgramName, command, kHostProgramName);
    return HOST_EXIT_USAGE;
  }
  if (int refused = RefuseLibraryAsValue(argc, argv)) return refused;
  const HostProtocol* protocol = nullptr;
  if (int failed = FindProtocol(path, &protocol)) return failed;
  int (*run)(int, char**) = import ? protocol->runImport : protocol->runExport;
  if (run == nullptr) {
    fprintf(stderr, "%s: %s is a %s translator, which has no %s\n", kHostProgramName, path, protocol->kindName,
            command);
    return HOST_EXIT_NO_ENTRY;
  }
  return run(argc, argv);
}

}  // namespace

int RunImportCommand(int argc, char** argv) { return RunDirection("import", true, argc, argv); }
int RunExportCommand(int argc, char** argv) { return RunDirection("export", false, argc, argv); }
