// filterhost's side of the tabular protocol, shared by import and export:
// the host callback, what it prints, and the names of the codes.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "host/shared/live_progress.h"
#include "host/table/table_description.h"
#include "hostif/tabular_blocks.h"

struct TableSession {
  bool showCalls = false;                 // print every callback
  TableRowReader* cells = nullptr;        // export: the cells handed out
  TableShape shape;                       // export: the table's size
  uint32_t total = 0;                     // the progress total, once sent
  unsigned percentShown = ~0u;            // the last percentage shown
  uint32_t cellsSeen = 0;
  bool wholeSource = true;                // import: no NUL ends the text early
  LiveProgress progress;                  // the line a person watching sees
};

// Runs the translator's entry with the host callback answering for
// `session`; returns the end code.
int16_t RunTableEntry(TabularEntryProc entry, TabularBlock* block, TableSession* session);

// The request in the block as one line, e.g. `TAB_SEL_CELL 0,1 "text"`.
std::string TableCallText(const TabularBlock& block, bool exporting);

// "<code> <NAME> (<meaning>)" for an end code of the run.
std::string TableEndCodeText(int16_t code, bool exporting);

// Fills the block's status name (length byte, then up to 255 characters).
void SetStatusName(TabularBlock* block, const std::string& name);
