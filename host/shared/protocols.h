// How filterhost drives each kind of translator. The kind comes from the
// translator's format descriptor; each protocol's import and export live in
// a file of their own (<kind>_import.cpp, <kind>_export.cpp). A protocol
// gets every argument after the command's name, options and library
// included, and returns the program's exit code.
#pragma once

#include <stdint.h>

struct HostProtocol {
  uint8_t kindBits;  // DESC_KIND_*
  const char* kindName;
  const char* importArguments;  // usage of `import` for this kind; null: no import
  const char* importSummary;
  int (*runImport)(int argc, char** argv);
  const char* exportArguments;  // usage of `export` for this kind; null: no export
  const char* exportSummary;
  int (*runExport)(int argc, char** argv);
};

// Every kind filterhost knows, in the order the help lists them.
extern const HostProtocol kHostProtocols[];
extern const int kHostProtocolCount;

int RunPictureImport(int argc, char** argv);   // wmffilter
int RunPictureExport(int argc, char** argv);
int RunRasterImport(int argc, char** argv);    // pcximport, bmpimport
int RunDrawingExport(int argc, char** argv);   // cgmexport
int RunDocumentImport(int argc, char** argv);  // word6trans, wp51trans
int RunDocumentExport(int argc, char** argv);
int RunTableImport(int argc, char** argv);     // texttrans
int RunTableExport(int argc, char** argv);
