/*
 * Serves the host's calls for instance setup, the format test, import and export. An import
 * request is copied into a packed view, routed by its selector through a table of handlers, and
 * copied back, so results reach the host in its own block. Export works on the host's block
 * directly, with the tab array packed only while the request runs.
 */
#include "documents/wp51/entry/entry_points.h"

#include "documents/support/support.h"
#include "documents/wp51/reader/document.h"
#include "documents/wp51/reader/text_loop.h"
#include "documents/wp51/writer/writer.h"

namespace {

HINSTANCE gInstance = nullptr;  // kept as the loader gives it; nothing reads it

void ReadRun(WpImportView* view) { view->charCount = ReadWpRun(view); }
void Close(WpImportView*) { FinishWpImport(); }

// The import selectors and what serves each; any other selector is ignored.
struct ImportRow {
  int16_t first;
  int16_t last;
  void (*handler)(WpImportView*);
};

const ImportRow kImportTable[] = {
    {DOC_IMPORT_OPEN, DOC_IMPORT_OPEN, OpenWpDocument},
    {DOC_IMPORT_HEADER_FIRST, DOC_IMPORT_FOOTER_LAST, OpenWpHeaderFooter},
    {DOC_IMPORT_MAIN_TEXT, DOC_IMPORT_MAIN_TEXT, StartWpMainText},
    {DOC_IMPORT_NEXT_NOTE, DOC_IMPORT_NEXT_NOTE, OpenNextWpNote},
    {DOC_IMPORT_READ_RUN, DOC_IMPORT_READ_RUN, ReadRun},
    {DOC_IMPORT_REWIND_FIRST, DOC_IMPORT_REWIND_LAST, RewindWpDocument},
    {DOC_IMPORT_CLOSE, DOC_IMPORT_CLOSE, Close},
};

}  // namespace

WP51_EXPORT BOOL DllMain(HINSTANCE instance, DWORD, void*) {
  gInstance = instance;
  return TRUE;
}

WP51_EXPORT int32_t Match(uint32_t file, uint32_t, uint32_t) {
  uint8_t prefix[16];
  // The count must still be 16 after the read, so a file shorter than the prefix is no match.
  int32_t count = sizeof(prefix);
  if (FileSeekSet(file, 0) != 0 || FileRead(file, &count, prefix) != 0 || count != sizeof(prefix)) return 0;
  return IsWpPrefix(prefix) ? 1 : 0;
}

WP51_EXPORT void Import(DocumentImportBlock* block) {
  WpImportView view;
  UnpackImportBlock(block, &view);
  for (const ImportRow& row : kImportTable) {
    if (view.selector >= row.first && view.selector <= row.last) {
      row.handler(&view);
      break;
    }
  }
  // Needed even when no row matched: unpacking also packed the host's tab array in place, and this
  // restores its 8-byte entries.
  PackImportBlock(&view, block);
}

WP51_EXPORT int32_t Export(DocumentExportBlock* block) {
  // Packing rewrites the caller's tabs in place, so all 160 bytes are kept here and put back
  // afterwards, pads included.
  TabEntry saved[kDocTabCount];
  uint8_t* tabs = reinterpret_cast<uint8_t*>(block->tabsRef);
  if (tabs != nullptr) {
    CopyBytes(saved, tabs, sizeof(saved));
    PackTabArray(tabs);
  }
  DispatchWpExport(block);
  if (tabs != nullptr) CopyBytes(tabs, saved, sizeof(saved));
  return 0;
}
